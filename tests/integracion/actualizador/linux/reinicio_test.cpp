// The restart replaces the process with the program at the given path, same arguments, nothing inherited.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "plataforma/posix/reinicio_linux.hpp"

namespace brevantix {
namespace {

TEST(Reinicio, ReemplazaElProcesoConLosMismosArgumentosYSinDescriptoresHeredados) {
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);  // without close-on-exec, as a library might leave one
  // The new program exits 0 only when it got the arguments and none of the old descriptors.
  const std::string guion = "[ \"$0\" = brevantix ] && [ \"$1\" = --a ] && [ ! -e /proc/self/fd/" + std::to_string(tubo[0]) +
                            " ] && [ ! -e /proc/self/fd/" + std::to_string(tubo[1]) + " ] && exit 7; exit 1";
  linux_gtk::ReinicioLinux reinicio(std::filesystem::path("/bin/sh"), {"sh", "-c", guion, "brevantix", "--a"});
  EXPECT_FALSE(reinicio.pedido());
  reinicio.pedir();
  EXPECT_TRUE(reinicio.pedido());

  const pid_t hijo = ::fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    (void)reinicio.reiniciar();
    ::_exit(99);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
  ::close(tubo[0]);
  ::close(tubo[1]);
  ASSERT_TRUE(WIFEXITED(estado));
  EXPECT_EQ(WEXITSTATUS(estado), 7);

  linux_gtk::ReinicioLinux sin_programa(std::filesystem::path("/no/such/brevantix"), {"brevantix"});
  EXPECT_EQ(sin_programa.reiniciar(), "could not restart /no/such/brevantix: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace brevantix
