#include "plataforma/json_estricto.hpp"

namespace brevantix {
namespace {

std::string con_comillas_invertidas(std::string_view s) { return "`" + std::string(s) + "`"; }

std::string como_json(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Only space, tab, CR and LF may surround the value; the parser itself would skip a UTF-8 byte-order mark.
Hecho comprobar_texto(std::string_view texto) {
  if (texto.starts_with("\xEF\xBB\xBF")) return fallo("unexpected byte-order mark before the JSON value");
  return comprobar_profundidad(texto);
}

}  // namespace

Hecho comprobar_profundidad(std::string_view texto) {
  std::size_t profundidad = 0;
  bool en_cadena = false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (en_cadena) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        en_cadena = false;
      }
      continue;
    }
    if (c == '"') {
      en_cadena = true;
    } else if (c == '[' || c == '{') {
      if (++profundidad > profundidad_maxima_json) {
        return fallo("JSON nested deeper than " + std::to_string(profundidad_maxima_json) + " levels");
      }
    } else if ((c == ']' || c == '}') && profundidad > 0) {
      --profundidad;
    }
  }
  return {};
}

std::string describir(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean `" + std::string(*v.get_ptr<const bool*>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + como_json(v) + "`";
    case Json::value_t::number_float:
      return "floating point `" + como_json(v) + "`";
    case Json::value_t::string:
      return "string " + como_json(v);
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

bool DocumentoJson::repetido(const Json& objeto, std::string_view nombre) const {
  const auto* miembros = objeto.get_ptr<const Json::object_t*>();
  if (!miembros) return false;
  const auto it = repetidos_.find(miembros);
  return it != repetidos_.end() && it->second.contains(nombre);
}

Resultado<DocumentoJson> analizar_json(std::string_view texto) {
  if (auto bien = comprobar_texto(texto); !bien) return fallo(bien.error());
  DocumentoJson documento;
  std::vector<std::set<std::string, std::less<>>> claves;
  std::vector<std::set<std::string, std::less<>>> repetidas;
  auto anotar = [&](int, Json::parse_event_t evento, Json& valor) {
    switch (evento) {
      case Json::parse_event_t::object_start:
        claves.emplace_back();
        repetidas.emplace_back();
        break;
      case Json::parse_event_t::key:
        if (const auto* clave = valor.get_ptr<const std::string*>(); clave && !claves.back().insert(*clave).second) {
          repetidas.back().insert(*clave);
        }
        break;
      case Json::parse_event_t::object_end:
        // Storage freed by a replaced member may come back for a later object: every object's entry is
        // settled at its own end.
        if (const auto* miembros = valor.get_ptr<const Json::object_t*>()) {
          if (repetidas.back().empty()) {
            documento.repetidos_.erase(miembros);
          } else {
            documento.repetidos_[miembros] = std::move(repetidas.back());
          }
        }
        claves.pop_back();
        repetidas.pop_back();
        break;
      default:
        break;
    }
    return true;
  };
  // The parser reports a syntax error only by throwing; nothing else in here throws on the text.
  try {
    documento.valor_ = Json::parse(texto.begin(), texto.end(), anotar);
  } catch (const Json::exception& e) {
    return fallo(e.what());
  }
  return documento;
}

Resultado<JsonOrdenado> analizar_json_ordenado(std::string_view texto) {
  if (auto bien = comprobar_texto(texto); !bien) return fallo(bien.error());
  JsonOrdenado valor = JsonOrdenado::parse(texto.begin(), texto.end(), nullptr, false);
  if (valor.is_discarded()) return fallo("invalid JSON text");
  return valor;
}

Resultado<std::vector<const Json*>> leer_registro(const DocumentoJson& documento, const Json& valor,
                                                  std::span<const std::string_view> campos) {
  std::vector<const Json*> miembros;
  if (valor.is_array()) {
    if (valor.size() != campos.size()) {
      return fallo("invalid length " + std::to_string(valor.size()) + ", expected " +
                   std::to_string(campos.size()) + " elements");
    }
    for (const auto& e : valor) miembros.push_back(&e);
    return miembros;
  }
  if (!valor.is_object()) return fallo("invalid type: " + describir(valor) + ", expected a record");
  for (auto c : campos) {
    if (documento.repetido(valor, c)) return fallo("duplicate field " + con_comillas_invertidas(c));
  }
  for (auto c : campos) {
    auto it = valor.find(std::string(c));
    if (it == valor.end()) return fallo("missing field " + con_comillas_invertidas(c));
    miembros.push_back(&*it);
  }
  return miembros;
}

Resultado<std::string> leer_texto(const Json& valor) {
  const auto* texto = valor.get_ptr<const std::string*>();
  if (!texto) return fallo("invalid type: " + describir(valor) + ", expected a string");
  return *texto;
}

Resultado<bool> leer_booleano(const Json& valor) {
  const auto* booleano = valor.get_ptr<const bool*>();
  if (!booleano) return fallo("invalid type: " + describir(valor) + ", expected a boolean");
  return *booleano;
}

}  // namespace brevantix
