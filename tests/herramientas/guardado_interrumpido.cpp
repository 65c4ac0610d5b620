// The subject of the kill-during-save trials: saves one of our files over and over, through the program's
// own save, until it is killed. Writes one byte to standard output once the first save is done.
//   guardado_interrumpido atajos|salida|descarga FOLDER
// atajos and salida alternate between the two contents of guardados_de_prueba.hpp; descarga saves the
// same report again and again, each under a new numbered name.

#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "atajos/almacen.hpp"
#include "descargas/guardar.hpp"
#include "dobles/gestor_de_archivos_doble.hpp"
#include "dobles/llavero_en_memoria.hpp"
#include "herramientas/guardados_de_prueba.hpp"
#include "salida/recordado.hpp"

int main(int argc, char** argv) {
  using namespace brevantix;
  if (argc != 3) {
    std::fprintf(stderr, "usage: guardado_interrumpido atajos|salida|descarga FOLDER\n");
    return 2;
  }
  const std::string_view tipo = argv[1];
  prueba::CarpetasFijas carpetas(argv[2]);
  dobles::LlaveroEnMemoria llavero;
  dobles::GestorDeArchivosDoble gestor;
  AlmacenDeAtajos almacen(carpetas, llavero);
  const auto contenido = prueba::informe_de_prueba();

  for (unsigned long i = 0;; ++i) {
    if (tipo == "atajos") {
      almacen.guardar(prueba::configuracion_de_prueba(i % 2));
    } else if (tipo == "salida") {
      guardar_recordado(carpetas, prueba::recordado_de_prueba(i % 2));
    } else if (tipo == "descarga") {
      if (!guardar_en_descargas(carpetas, gestor, "informe.csv", contenido)) return 3;
    } else {
      return 2;
    }
    if (i == 0 && ::write(STDOUT_FILENO, "x", 1) != 1) return 4;
  }
}
