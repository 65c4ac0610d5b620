#include "salida/recordado.hpp"

#include <array>

#include "plataforma/comun/archivos.hpp"
#include "plataforma/comun/directorios.hpp"
#include "plataforma/comun/json_estricto.hpp"

namespace brevantix {
namespace {

constexpr std::array<std::string_view, 2> miembros = {"sitio", "al_fondo"};

}  // namespace

std::string texto_de_recordado(const Recordado& r) {
  JsonOrdenado j = JsonOrdenado::object();
  j["sitio"] = r.sitio ? JsonOrdenado(std::string(nombre_de_sitio(*r.sitio))) : JsonOrdenado(nullptr);
  j["al_fondo"] = r.al_fondo ? JsonOrdenado(*r.al_fondo) : JsonOrdenado(nullptr);
  return j.dump(2);
}

Recordado analizar_recordado(std::string_view texto) {
  // Invalid UTF-8 is refused by the parser itself.
  auto valor = analizar_json(texto);
  if (!valor) return {};
  auto registro = leer_registro(*valor, valor->valor(), miembros);
  if (!registro) return {};
  const Json& sitio = *(*registro)[0];
  const Json& al_fondo = *(*registro)[1];

  Recordado r;
  if (!sitio.is_null()) {
    auto nombre = leer_texto(sitio);
    if (!nombre) return {};
    r.sitio = sitio_por_nombre(*nombre);
    if (!r.sitio) return {};
  }
  if (!al_fondo.is_null()) {
    auto valor_al_fondo = leer_booleano(al_fondo);
    if (!valor_al_fondo) return {};
    r.al_fondo = *valor_al_fondo;
  }
  return r;
}

Recordado leer_recordado(Carpetas& carpetas) {
  auto carpeta = directorio_de_datos(carpetas);
  if (!carpeta) return {};
  auto texto = leer_archivo(*carpeta / archivo_de_salida);
  if (!texto) return {};
  return analizar_recordado(*texto);
}

void guardar_recordado(Carpetas& carpetas, const Recordado& r) {
  auto carpeta = directorio_de_datos(carpetas);
  if (!carpeta) return;
  std::error_code e;
  std::filesystem::create_directories(*carpeta, e);
  (void)escribir_archivo_atomico(*carpeta / archivo_de_salida, texto_de_recordado(r));
}

}  // namespace brevantix
