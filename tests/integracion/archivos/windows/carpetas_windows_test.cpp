// The known folders of the user running the tests (Wine's prefix makes the same layout as Windows).
#include <gtest/gtest.h>

#include "plataforma/windows/carpetas_windows.hpp"

namespace brevantix::windows {
namespace {

// Windows file names ignore case, so both sides are lowered before comparing. The text is taken by
// value and the caller's string stays as it was.
std::wstring minusculas(std::wstring texto) {
  for (auto& c : texto) c = static_cast<wchar_t>(towlower(c));
  return texto;
}

TEST(CarpetasWindows, LasCuatroCarpetasConocidasDelUsuario) {
  CarpetasWindows carpetas;
  const auto perfil = carpetas.perfil();
  const auto datos = carpetas.datos();
  const auto locales = carpetas.datos_locales();
  const auto descargas = carpetas.descargas();
  // Each result may hold an error instead of a path, so all four are checked before they are
  // dereferenced below.
  ASSERT_TRUE(perfil && datos && locales && descargas);
  for (const auto* ruta : {&*perfil, &*datos, &*locales, &*descargas}) {
    EXPECT_TRUE(ruta->is_absolute()) << ruta->string();
    EXPECT_TRUE(std::filesystem::is_directory(*ruta)) << ruta->string();
  }
  // Expects the default layout under the profile: for C:\Users\x, the data folder is
  // C:\Users\x\AppData\Roaming. A user who has moved one of these folders would fail here.
  EXPECT_EQ(minusculas(datos->native()), minusculas((*perfil / L"AppData\\Roaming").native()));
  EXPECT_EQ(minusculas(locales->native()), minusculas((*perfil / L"AppData\\Local").native()));
  EXPECT_EQ(minusculas(descargas->native()), minusculas((*perfil / L"Downloads").native()));
}

}  // namespace
}  // namespace brevantix::windows
