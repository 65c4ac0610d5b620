#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "dobles/carpetas_doble.hpp"
#include "plataforma/archivos.hpp"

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
  EXPECT_EQ(leer_archivo(ruta, 100), std::string(100, 'x'));
  EXPECT_FALSE(leer_archivo(ruta, 99));
  EXPECT_EQ(leer_archivo(ruta, 0).error(), ruta.string() + " is longer than 0 bytes");
  ASSERT_TRUE(escribir_archivo_atomico(ruta, ""));
  EXPECT_EQ(leer_archivo(ruta, 0), "");
  ASSERT_TRUE(escribir_archivo_atomico(ruta, std::string(tamano_maximo_de_archivo_propio + 1, ' ')));
  EXPECT_FALSE(leer_archivo(ruta));

  // Opening a FIFO with no writer would wait for ever; it is refused at once.
  const auto fifo = c.raiz / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto leido = std::async(std::launch::async, [&] { return leer_archivo(fifo); });
  if (leido.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Unblock the reader so that the test can end.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    FAIL() << "reading a FIFO waited for a writer";
  }
  EXPECT_EQ(leido.get().error(), fifo.string() + " is not a regular file");
  EXPECT_EQ(leer_archivo(c.raiz).error(), c.raiz.string() + " is not a regular file");
  EXPECT_FALSE(leer_archivo("/dev/zero"));
}

}  // namespace
}  // namespace brevantix
