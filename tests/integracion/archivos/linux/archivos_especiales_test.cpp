// A FIFO or a device in a file's place (Linux): refused at once, reading never waits on a writer. The
// Windows twin (a pipe, NUL) is in tests/integracion/archivos/windows/.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "dobles/carpetas_doble.hpp"
#include "plataforma/comun/archivos.hpp"

namespace brevantix {
namespace {

TEST(ArchivosEspeciales, UnaFifoOUnDispositivoNoSeLeenYNadaEspera) {
  dobles::CarpetasDoble c;
  // Opening a FIFO with no writer would wait for ever; it is refused at once.
  const auto fifo = c.raiz / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto leido = std::async(std::launch::async, [&] { return leer_archivo(fifo); });
  if (leido.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    // Unblock the reader so that the test can end.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    FAIL() << "reading a FIFO waited for a writer";
  }
  EXPECT_EQ(leido.get().error(), fifo.string() + " is not a regular file");
  EXPECT_FALSE(leer_archivo("/dev/zero"));
}

}  // namespace
}  // namespace brevantix
