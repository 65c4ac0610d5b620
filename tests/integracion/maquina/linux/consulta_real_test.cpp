// The hardware query with real child processes: output, discarded streams, the deadline and the kill.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "dobles/carpetas_doble.hpp"
#include "dobles/sistema_doble.hpp"
#include "maquina/datos_de_la_maquina.hpp"
#include "plataforma/posix/procesos_linux.hpp"

namespace brevantix {
namespace {

using linux_gtk::ProcesosLinux;

using namespace std::chrono_literals;
namespace fs = std::filesystem;

ConsultaDelEquipo sh(std::string guion, std::chrono::milliseconds plazo = 6s) { return {"/bin/sh", {"-c", std::move(guion)}, plazo}; }

int leer_pid(const fs::path& archivo) {
  for (int i = 0; i < 200 && !fs::exists(archivo); ++i) std::this_thread::sleep_for(10ms);
  int pid = 0;
  std::ifstream(archivo) >> pid;
  return pid;
}

// Gone, or a zombie left to an init that does not reap (as in some containers): either way not running.
bool sigue_vivo(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  std::string linea;
  std::getline(stat, linea);
  const auto cierre = linea.rfind(')');
  return cierre != std::string::npos && linea.size() > cierre + 2 && linea[cierre + 2] != 'Z';
}

TEST(ConsultaReal, SalidaCompletaConEntradaYErroresDescartados) {
  ProcesosLinux procesos;
  EXPECT_EQ(ejecutar_consulta(procesos, sh("printf 'G:A\\r\\nM:5\\n'; echo ruido >&2")), "G:A\r\nM:5\n");
  EXPECT_EQ(ejecutar_consulta(procesos, sh("cat; echo fin")), "fin\n");  // input is the null device
  EXPECT_EQ(ejecutar_consulta(procesos, {"/no/existe/brevantix-equipo", {}}), "");
  // Never looked up on PATH.
  EXPECT_EQ(ejecutar_consulta(procesos, {"sh", {"-c", "echo en el PATH"}}), "");
  EXPECT_EQ(procesos.lanzar("sh", {}).error(), "not an absolute path: sh");

  auto lanzado = procesos.lanzar("/no/existe", {});
  ASSERT_FALSE(lanzado);
  EXPECT_EQ(lanzado.error(), "No such file or directory (os error 2)");
}

TEST(ConsultaReal, ElHijoNoHeredaMasQueSusTuberias) {
  ProcesosLinux procesos;
  dobles::CarpetasDoble temporal;
  // A descriptor some library opened without close-on-exec, as a Downloads file being written would be.
  const int abierto = ::open((temporal.raiz / "descarga.csv").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(abierto, 3);
  // Every descriptor above standard error the child holds, probed without opening anything.
  const std::string descriptores = ejecutar_consulta(
      procesos, sh("n=3; while [ $n -le " + std::to_string(abierto + 8) + " ]; do [ -e /proc/$$/fd/$n ] && echo $n; n=$((n+1)); done; echo fin"));
  ::close(abierto);
  EXPECT_EQ(descriptores, "fin\n");
}

TEST(ConsultaReal, LaQueNoTerminaSeMataYSeRecogeAlVencerElPlazo) {
  ProcesosLinux procesos;
  dobles::CarpetasDoble temporal;
  const auto padre = temporal.raiz / "padre";
  const auto nieto = temporal.raiz / "nieto";
  const auto guion = "sleep 1000 & echo $! > '" + nieto.string() + "'; echo $$ > '" + padre.string() +
                     "'; echo G:parcial; wait";

  // The script waits for a child that sleeps 1000 s: only the deadline ends this call.
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(ejecutar_consulta(procesos, sh(guion, 2s)), "");
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, 1900ms);

  const int pid_padre = leer_pid(padre);
  ASSERT_GT(pid_padre, 0);
  EXPECT_EQ(::kill(pid_padre, 0), -1) << "the child was reaped";
  // The child's own children go with it, so none keeps the output open.
  const int pid_nieto = leer_pid(nieto);
  ASSERT_GT(pid_nieto, 0);
  for (int i = 0; i < 2000 && sigue_vivo(pid_nieto); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(sigue_vivo(pid_nieto));
}

TEST(ConsultaReal, ElInformeLlegaAunqueLaConsultaNoTermine) {
  ProcesosLinux procesos;
  dobles::SistemaDoble sistema;
  sistema.datos.procesadores = {"CPU"};
  sistema.datos.memoria_total = 8'497'336'320;
  const auto d = datos_de_la_maquina(sistema, procesos, {"/bin/sleep", {"1000"}, 300ms});
  EXPECT_EQ(a_json(d).dump(),
            R"({"memoriaGb":7.9,"procesador":"CPU","nucleos":0,"hilos":1,"grafica":"","sistema":""})");
}

}  // namespace
}  // namespace brevantix
