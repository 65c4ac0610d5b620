// What only Windows has: pipes and devices in a file's place, the system's own error texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "dobles/carpetas_doble.hpp"
#include "plataforma/comun/archivos.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix {
namespace {

std::string utf8(const std::filesystem::path& ruta) {
  const auto u8 = ruta.u8string();
  return std::string(u8.begin(), u8.end());
}

TEST(ArchivosWindows, UnaTuberiaOUnDispositivoNoSeLeenYNadaEspera) {
  const std::wstring nombre = L"\\\\.\\pipe\\brevantix-prueba-" + std::to_wstring(GetCurrentProcessId());
  HANDLE servidor = CreateNamedPipeW(nombre.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
  ASSERT_NE(servidor, INVALID_HANDLE_VALUE) << windows::texto_de_error(GetLastError());
  // Nobody ever writes to the pipe: reading it would wait for ever.
  auto leido = std::async(std::launch::async, [&] { return leer_archivo(std::filesystem::path(nombre)); });
  const bool a_tiempo = leido.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  if (!a_tiempo) DisconnectNamedPipe(servidor);
  CloseHandle(servidor);
  ASSERT_TRUE(a_tiempo) << "reading a pipe waited for a writer";
  EXPECT_EQ(leido.get(), fallo(windows::a_utf8(nombre) + " is not a regular file"));

  EXPECT_EQ(leer_archivo("NUL"), fallo("NUL is not a regular file"));
  dobles::CarpetasDoble c;
  EXPECT_EQ(leer_archivo(c.raiz), fallo(utf8(c.raiz) + " is not a regular file"));
}

TEST(ArchivosWindows, LosErroresDanElTextoDelSistemaYSuNumero) {
  dobles::CarpetasDoble c;
  const auto carpeta = c.raiz / std::filesystem::path(u8"no está");
  const auto error = escribir_archivo_atomico(carpeta / "x.json", "x").error();
  EXPECT_TRUE(error.starts_with(utf8(carpeta) + ": ")) << error;
  EXPECT_TRUE(error.ends_with(". (os error 3)")) << error;  // ERROR_PATH_NOT_FOUND, the line break dropped

  EXPECT_EQ(windows::texto_de_error(0x2FFFFFFF), "Unknown error (os error 805306367)");
}

TEST(ArchivosWindows, ConversionesEnElBorde) {
  EXPECT_EQ(windows::a_utf16("ñandú 日本 🎉"), L"ñandú 日本 🎉");
  EXPECT_EQ(windows::a_utf8(L"ñandú 日本 🎉"), "ñandú 日本 🎉");
  EXPECT_EQ(windows::a_utf16("a\xFF" "b"), L"a\uFFFDb");
  EXPECT_EQ(windows::a_utf8(std::wstring(L"a") + wchar_t(0xD800) + L"b"), "a\xEF\xBF\xBD" "b");
}

}  // namespace
}  // namespace brevantix
