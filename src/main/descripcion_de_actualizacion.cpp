#include "main/descripcion_de_actualizacion.hpp"

namespace brevantix {
namespace {

JsonOrdenado texto_o_nulo(const std::optional<std::string>& t) { return t ? JsonOrdenado(*t) : JsonOrdenado(nullptr); }

}  // namespace

JsonOrdenado descripcion_de_actualizacion(std::string_view version_actual, const actualizador::Lanzamiento& l) {
  return {{"currentVersion", std::string(version_actual)},
          {"version", l.version},
          {"date", texto_o_nulo(l.fecha)},
          {"body", texto_o_nulo(l.notas)},
          {"rawJson", l.json}};
}

}  // namespace brevantix
