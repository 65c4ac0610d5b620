// Kill-during-save trials: a program saving atajos.json, salida.json or a report for Downloads is killed
// with SIGKILL at random moments. The file is always the old or the new content, never empty or torn, and
// no temporary file outlives the next start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "atajos/almacen.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/llavero_en_memoria.hpp"
#include "herramientas/guardados_de_prueba.hpp"
#include "plataforma/comun/archivos.hpp"
#include "plataforma/comun/directorios.hpp"
#include "salida/recordado.hpp"

// Each trial empties a folder, starts a separate saver program with posix_spawn, kills it after a
// random delay and then inspects what is on disk. cortar does the starting and killing and reports
// whether the trial really interrupted a running saver. The fixture's probar_archivo_propio
// repeats this for a file that is replaced in place, comparing it with the full texts of versions
// 0 and 1, while the Downloads test has its own loop because there new files appear instead.
// Results gather in a Cuentas, which is printed before the checks so that the numbers show even
// when a check fails.
extern char** environ;

namespace brevantix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 300 trials per file in the test run, about a minute; BREVANTIX_CORTES=1000 gives the full trials whose
// results are in bench/RESULTS.md.
int pruebas_por_archivo() {
  const char* n = std::getenv("BREVANTIX_CORTES");
  return n ? std::atoi(n) : 300;
}

// The two temporales fields count trials, not files: a trial that leaves three temporary files
// adds 1. In the Downloads test rotos counts files, since one trial may leave several reports.
struct Cuentas {
  int pruebas = 0, rotos = 0, temporales_tras_el_corte = 0, temporales_tras_arrancar = 0;
};

// A leading dot is what marks a temporary file here. With the error_code overload a folder that
// can't be opened gives an empty list instead of an exception.
std::vector<fs::path> temporales(const fs::path& carpeta) {
  std::vector<fs::path> t;
  std::error_code e;
  for (const auto& entrada : fs::directory_iterator(carpeta, e)) {
    if (entrada.path().filename().string().starts_with(".")) t.push_back(entrada.path());
  }
  return t;
}

// Starts the saver, waits until its first save is done, lets it save on for `espera` and kills it.
bool cortar(const std::string& tipo, const fs::path& raiz, std::chrono::microseconds espera) {
  int tubo[2];
  // With O_CLOEXEC the saver does not inherit the two pipe ends themselves; just the copy that
  // dup2 puts on its standard output survives the exec.
  if (::pipe2(tubo, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
  const std::string programa = BREVANTIX_GUARDADO_INTERRUMPIDO, carpeta = raiz.string();
  char* argv[] = {const_cast<char*>(programa.c_str()), const_cast<char*>(tipo.c_str()), const_cast<char*>(carpeta.c_str()), nullptr};
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, programa.c_str(), &acciones, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&acciones);
  ::close(tubo[1]);
  if (error != 0) {
    ::close(tubo[0]);
    return false;
  }
  pollfd listo{tubo[0], POLLIN, 0};
  char byte = 0;
  // The saver's first byte on standard output says that a save is done. Since the parent has
  // closed its own write end, a saver that dies early gives end of file: read returns 0 and
  // empezado is false, without using up the 10 seconds.
  const bool empezado = ::poll(&listo, 1, 10000) == 1 && ::read(tubo[0], &byte, 1) == 1;
  ::close(tubo[0]);
  std::this_thread::sleep_for(espera);
  ::kill(pid, SIGKILL);
  int estado = 0;
  ::waitpid(pid, &estado, 0);
  // WIFSIGNALED is false when the saver had already exited by itself, so such a trial is reported
  // as failed and not taken for an interrupted save. The waitpid before it also reaps the child,
  // so hundreds of trials leave no zombies.
  return empezado && WIFSIGNALED(estado);
}

class GuardadoInterrumpido : public ::testing::Test {
 protected:
  dobles::CarpetasDoble temporal;
  std::mt19937 azar{std::random_device{}()};

  // A subfolder of the test's temporary folder, so that a trial can delete the whole tree and
  // start again.
  fs::path raiz() { return temporal.raiz / "prueba"; }
  prueba::CarpetasFijas carpetas() { return prueba::CarpetasFijas(raiz()); }

  void informar(const char* que, const Cuentas& c) {
    std::printf("kill trials, %s: %d trials, %d torn, %d with a temporary file after the kill, %d after the next start\n",
                que, c.pruebas, c.rotos, c.temporales_tras_el_corte, c.temporales_tras_arrancar);
    RecordProperty(std::string(que) + "_rotos", c.rotos);
  }

  // Our own files: replaced whole. Before each trial the file holds version 0; the saver alternates.
  Cuentas probar_archivo_propio(const std::string& tipo, const fs::path& archivo, const std::set<std::string>& validos,
                                const std::function<void()>& preparar) {
    Cuentas c;
    // Delays from 0 to 4 ms, in microseconds, spread the kills over different points of the save.
    std::uniform_int_distribution<int> micros(0, 4000);
    for (int i = 0; i < pruebas_por_archivo(); ++i) {
      // The order matters: wipe, create the folder, write version 0, then cut. Without the wipe,
      // temporary files or content from one trial would be counted in the next.
      fs::remove_all(raiz());
      fs::create_directories(archivo.parent_path());
      preparar();
      EXPECT_TRUE(cortar(tipo, raiz(), std::chrono::microseconds(micros(azar)))) << "trial " << i;
      ++c.pruebas;
      const auto leido = leer_archivo(archivo);
      // A file that can't be read counts as torn, just like one whose text is neither version.
      if (!leido || !validos.contains(*leido)) ++c.rotos;
      c.temporales_tras_el_corte += !temporales(archivo.parent_path()).empty();
      // What the next start does before anything else.
      quitar_temporales(archivo);
      // Counted after the cleaning, so what is left here is something that quitar_temporales did
      // not recognise or could not delete.
      c.temporales_tras_arrancar += !temporales(archivo.parent_path()).empty();
    }
    return c;
  }
};

TEST_F(GuardadoInterrumpido, AtajosJsonEsSiempreElViejoOElNuevo) {
  auto cs = carpetas();
  const fs::path archivo = *directorio_de_datos(cs) / archivo_de_atajos;
  std::set<std::string> validos;
  // Both texts come from the program's own serialiser and are compared whole, so a file cut short
  // by even one byte counts as torn.
  for (int v : {0, 1}) validos.insert(escribir_configuracion(prueba::configuracion_de_prueba(v)));
  dobles::LlaveroEnMemoria llavero;
  // The preparation runs inside the loop after the wipe, so it builds its folders object and store
  // anew in each trial.
  const Cuentas c = probar_archivo_propio("atajos", archivo, validos, [&] {
    auto otras = carpetas();
    AlmacenDeAtajos(otras, llavero).guardar(prueba::configuracion_de_prueba(0));
  });
  informar("atajos.json", c);
  EXPECT_EQ(c.rotos, 0);
  EXPECT_EQ(c.temporales_tras_arrancar, 0);
}

TEST_F(GuardadoInterrumpido, SalidaJsonEsSiempreElViejoOElNuevo) {
  auto cs = carpetas();
  const fs::path archivo = *directorio_de_datos(cs) / archivo_de_salida;
  const std::set<std::string> validos = {texto_de_recordado(prueba::recordado_de_prueba(0)),
                                         texto_de_recordado(prueba::recordado_de_prueba(1))};
  const Cuentas c = probar_archivo_propio("salida", archivo, validos, [&] {
    auto otras = carpetas();
    guardar_recordado(otras, prueba::recordado_de_prueba(0));
  });
  informar("salida.json", c);
  EXPECT_EQ(c.rotos, 0);
  EXPECT_EQ(c.temporales_tras_arrancar, 0);
}

TEST_F(GuardadoInterrumpido, UnInformeEnDescargasEstaEnteroONoEsta) {
  const auto informe = prueba::informe_de_prueba();
  // The report's bytes as a string, to compare directly with what leer_archivo returns.
  const std::string entero(informe.begin(), informe.end());
  Cuentas c;
  int guardados = 0;
  // A wider range than for the other two files: up to 20 ms.
  std::uniform_int_distribution<int> micros(0, 20000);
  for (int i = 0; i < pruebas_por_archivo(); ++i) {
    fs::remove_all(raiz());
    fs::create_directories(raiz() / "descargas");
    EXPECT_TRUE(cortar("descarga", raiz(), std::chrono::microseconds(micros(azar)))) << "trial " << i;
    ++c.pruebas;
    for (const auto& entrada : fs::directory_iterator(raiz() / "descargas")) {
      // Temporary files are not reports; they are counted separately after this loop. An empty
      // folder adds nothing to rotos, since a report may be absent but not partial.
      if (entrada.path().filename().string().starts_with(".")) continue;
      ++guardados;
      // The limit is one byte over the expected size, so a file longer than the report can't come
      // out equal to it.
      if (leer_archivo(entrada.path(), entero.size() + 1) != entero) ++c.rotos;
    }
    c.temporales_tras_el_corte += !temporales(raiz() / "descargas").empty();
    // Nothing cleans Downloads between these two counts, so the final check demands that the kill
    // itself leaves no temporary file behind.
    c.temporales_tras_arrancar += !temporales(raiz() / "descargas").empty();
  }
  informar("Downloads", c);
  std::printf("  %d complete reports found in Downloads\n", guardados);
  EXPECT_EQ(c.rotos, 0);
  EXPECT_EQ(c.temporales_tras_arrancar, 0);
}

}  // namespace
}  // namespace brevantix
