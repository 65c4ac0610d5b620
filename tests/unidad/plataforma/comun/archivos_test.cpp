/*
 * Exercises the atomic write and the size-limited read of files inside a directory that a test
 * double supplies. The tests write through escribir_archivo_atomico and read the same path back
 * through leer_archivo, so each function is checked by way of the other.
 */
#include <gtest/gtest.h>

#include "dobles/carpetas_doble.hpp"
#include "plataforma/comun/archivos.hpp"

namespace brevantix {
namespace {

TEST(ArchivoAtomico, ReemplazaSinDejarTemporalesYLeeLoEscrito) {
  dobles::CarpetasDoble c;
  const auto ruta = c.raiz / "atajos.json";
  ASSERT_TRUE(escribir_archivo_atomico(ruta, "uno"));
  ASSERT_TRUE(escribir_archivo_atomico(ruta, "{\n  \"dos\": \"ñ\"\n}"));
  EXPECT_EQ(leer_archivo(ruta), "{\n  \"dos\": \"ñ\"\n}");
  for (const auto& e : std::filesystem::directory_iterator(c.raiz)) {
    EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "temporary file left: " << e.path();
  }

  EXPECT_FALSE(escribir_archivo_atomico(c.raiz / "no-existe" / "x.json", "x"));
  EXPECT_FALSE(leer_archivo(c.raiz / "no-existe.json"));
}

TEST(ArchivoPropio, SoloArchivosRegularesYHastaElLimite) {
  dobles::CarpetasDoble c;
  const auto ruta = c.raiz / "atajos.json";
  ASSERT_TRUE(escribir_archivo_atomico(ruta, std::string(100, 'x')));
  // The limit is inclusive: 100 bytes pass with a limit of 100 and fail with 99. A limit of 0
  // still admits an empty file.
  EXPECT_EQ(leer_archivo(ruta, 100), std::string(100, 'x'));
  EXPECT_FALSE(leer_archivo(ruta, 99));
  EXPECT_EQ(leer_archivo(ruta, 0).error(), ruta.string() + " is longer than 0 bytes");
  ASSERT_TRUE(escribir_archivo_atomico(ruta, ""));
  EXPECT_EQ(leer_archivo(ruta, 0), "");
  // The write takes a file one byte over the default limit; the read refuses it.
  ASSERT_TRUE(escribir_archivo_atomico(ruta, std::string(tamano_maximo_de_archivo_propio + 1, ' ')));
  EXPECT_FALSE(leer_archivo(ruta));

  EXPECT_EQ(leer_archivo(c.raiz).error(), c.raiz.string() + " is not a regular file");
}

}  // namespace
}  // namespace brevantix
