// brevantix-equipo on this machine, and the whole report from the real sources.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "dobles/carpetas_doble.hpp"
#include "maquina/datos_de_la_maquina.hpp"
#include "maquina/identificador.hpp"
#include "plataforma/linux/sistema_linux.hpp"
#include "plataforma/posix/ejecutable_propio_linux.hpp"
#include "plataforma/posix/procesos_linux.hpp"

namespace brevantix {
namespace {

using linux_gtk::ProcesosLinux;
using linux_gtk::SistemaLinux;

namespace fs = std::filesystem;

// Splits at each newline. A final newline adds no empty line, so "G:A\nM:5\n" gives two elements
// and empty text gives none, which is also what a failed query yields.
std::vector<std::string> lineas(const std::string& texto) {
  std::vector<std::string> v;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Display controllers as sysfs lists them, independently of libpci.
std::size_t controladores_de_pantalla() {
  std::size_t n = 0;
  // With an error code, a missing directory gives an empty loop and a count of zero instead of an
  // exception.
  std::error_code e;
  for (const auto& d : fs::directory_iterator("/sys/bus/pci/devices", e)) {
    // Starts at zero so that an unreadable class file counts as no display.
    unsigned clase = 0;
    std::ifstream(d.path() / "class") >> std::hex >> clase;
    // Drops the low byte, the programming interface: 0x030000 becomes 0x0300.
    clase >>= 8;
    // Class 0x03 is display, but only these three subclasses count; 0x0301 does not. The helper
    // has to select the same set, or the comparison of totals fails on a machine that has one of
    // the others.
    if (clase == 0x0300 || clase == 0x0302 || clase == 0x0380) ++n;
  }
  return n;
}

TEST(EquipoReal, ElAyudanteEstaJuntoAlProgramaYDiceLoQueHay) {
  EXPECT_TRUE(fs::exists(fs::path(BREVANTIX_PROGRAMA).parent_path() / "brevantix-equipo"));

  ProcesosLinux procesos;
  // A helper that fails to run gives an empty string, which the check for exactly one memory line
  // then catches.
  const auto salida = ejecutar_consulta(procesos, {BREVANTIX_EQUIPO, {}});
  std::size_t graficas = 0, memorias = 0;
  for (const auto& l : lineas(salida)) {
    if (l.starts_with("G:")) {
      ++graficas;
      EXPECT_GT(l.size(), 2u);
    } else if (l.starts_with("M:")) {
      ++memorias;
      std::error_code e;
      fs::directory_iterator dmi("/sys/firmware/dmi/entries", e);
      // The memory line carries a figure exactly when the firmware entries can be listed;
      // otherwise it is a bare "M:".
      EXPECT_EQ(l.size() > 2, !e) << l;
    } else {
      ADD_FAILURE() << "unexpected line: " << l;
    }
  }
  // The memory line comes once even when it has no figure.
  EXPECT_EQ(memorias, 1u);
  EXPECT_EQ(graficas, controladores_de_pantalla());
}

TEST(EquipoReal, InformeDeEstaMaquina) {
  SistemaLinux sistema;
  ProcesosLinux procesos;
  const auto d = datos_de_la_maquina(sistema, procesos, {BREVANTIX_EQUIPO, {}});
  EXPECT_EQ(d.hilos, static_cast<std::uint32_t>(::sysconf(_SC_NPROCESSORS_ONLN)));
  EXPECT_GE(d.nucleos, 1u);
  // Threads that share a core can make the core count smaller than the thread count, never larger.
  EXPECT_LE(d.nucleos, d.hilos);
  EXPECT_GT(d.memoriaGb, 0.0);
  EXPECT_FALSE(d.sistema.empty());
  std::ifstream cpuinfo("/proc/cpuinfo");
  const std::string texto{std::istreambuf_iterator<char>(cpuinfo), {}};
  // Some architectures have no "model name" in cpuinfo, so a processor name is demanded only where
  // the kernel gives one.
  if (texto.find("model name") != std::string::npos) {
    EXPECT_FALSE(d.procesador.empty());
  }
}

// Beside the program in the build tree, under <prefix>/lib/brevantix once installed; never on PATH.
TEST(EquipoReal, ElAyudanteSeBuscaDesdeLaRutaDelPrograma) {
  dobles::CarpetasDoble carpeta;
  const fs::path bin = carpeta.raiz / "usr" / "bin", lib = carpeta.raiz / "usr" / "lib" / "brevantix";
  const fs::path programa = bin / "brevantix", junto = bin / "brevantix-equipo", instalado = lib / "brevantix-equipo";
  fs::create_directories(bin);
  fs::create_directories(lib);
  // The mode is set after writing because a file created by a stream has no execute permission.
  const auto poner = [](const fs::path& ruta, fs::perms modo) {
    std::ofstream(ruta) << "#!/bin/sh\n";
    fs::permissions(ruta, modo);
  };
  struct Caso {
    bool con_junto, con_instalado;
    fs::perms modo;
    std::optional<fs::path> esperado;
  };
  // The third case fixes the precedence: with both present, the helper beside the program wins.
  // The fourth shows that a file without execute permission counts as absent.
  const std::vector<Caso> casos = {
      {true, false, fs::perms(0755), junto},
      {false, true, fs::perms(0755), instalado},
      {true, true, fs::perms(0755), junto},
      {false, true, fs::perms(0644), std::nullopt},  // not executable
      {false, false, fs::perms(0755), std::nullopt},
  };
  for (const auto& c : casos) {
    // Clears what the previous case left; removing a file that is not there is no error.
    fs::remove(junto);
    fs::remove(instalado);
    if (c.con_junto) poner(junto, c.modo);
    if (c.con_instalado) poner(instalado, c.modo);
    const auto r = linux_gtk::ruta_del_ayudante(programa, "brevantix-equipo");
    if (c.esperado) {
      EXPECT_EQ(r, *c.esperado) << c.con_junto << c.con_instalado;
    } else {
      // The message names the program and the resolved library folder: for usr/bin/brevantix that
      // is usr/lib/brevantix, with no ".." left in it.
      EXPECT_EQ(r, std::unexpected("brevantix-equipo is neither beside " + programa.string() + " nor in " + lib.string()));
    }
  }
  // A program of that name on PATH is not taken.
  fs::create_directories(carpeta.raiz / "ruta");
  poner(carpeta.raiz / "ruta" / "brevantix-equipo", fs::perms(0755));
  // Copied into a string because the pointer from getenv may stop being valid once setenv runs.
  const std::string ruta_antes = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (carpeta.raiz / "ruta").c_str(), 1);
  // Nothing exists under "otro", so only a search of PATH could find a helper here.
  const auto r = linux_gtk::ruta_del_ayudante(carpeta.raiz / "otro" / "bin" / "brevantix", "brevantix-equipo");
  ::setenv("PATH", ruta_antes.c_str(), 1);
  EXPECT_FALSE(r);
}

}  // namespace
}  // namespace brevantix
