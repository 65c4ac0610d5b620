/*
 * Checks and parses JSON text, then hands out record members with readable failures. Text passes
 * the byte-order mark and depth checks before the parser sees it. `analizar_json` then watches the
 * parser's events and records, beside the value, which objects repeated a name and which strings
 * held an unpaired surrogate. Both records are keyed by storage address, so `leer_registro` and
 * `leer_texto` must be given values from inside the same document. The ordered variant shares the
 * first checks but records neither fact.
 */
#include "plataforma/comun/json_estricto.hpp"

namespace brevantix {
namespace {

std::string con_comillas_invertidas(std::string_view s) { return "`" + std::string(s) + "`"; }

// Invalid UTF-8 is replaced instead of throwing, so describing a bad value in a failure message
// does not itself fail on it.
std::string como_json(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Only space, tab, CR and LF may surround the value; the parser itself would skip a UTF-8 byte-order mark.
Hecho comprobar_texto(std::string_view texto) {
  if (texto.starts_with("\xEF\xBB\xBF")) return fallo("unexpected byte-order mark before the JSON value");
  return comprobar_profundidad(texto);
}

int hexadecimal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-16 code unit of the escape "\uXXXX" at `i`, or -1.
int unidad_en(std::string_view texto, std::size_t i) {
  if (i + 6 > texto.size() || texto[i] != '\\' || texto[i + 1] != 'u') return -1;
  int n = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    const int h = hexadecimal(texto[k]);
    if (h < 0) return -1;
    n = n * 16 + h;
  }
  return n;
}

bool es_alto(int u) { return u >= 0xD800 && u <= 0xDBFF; }
bool es_bajo(int u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Where the text's unpaired surrogate escapes stand: for each string token (keys and values, in the order
// they are written) that holds one, the first such escape as written.
struct Sustitutos {
  std::string texto;                                // with each of them written as \ufffd
  std::map<std::size_t, std::string> por_cadena;    // string token number -> its first unpaired escape
};

Sustitutos buscar_sustitutos(std::string_view texto) {
  Sustitutos r;
  std::size_t cadena = 0;
  bool en_cadena = false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (!en_cadena) {
      if (c == '"') en_cadena = true;
      continue;
    }
    if (c == '"') {
      en_cadena = false;
      ++cadena;
      continue;
    }
    if (c != '\\') continue;
    const int u = unidad_en(texto, i);
    if (u < 0) {
      ++i;  // another escape: its second character is not the string's end
      continue;
    }
    // A high unit directly followed by a low one is a valid pair of 12 characters: 11 are skipped
    // here and the loop adds the last.
    if (es_alto(u) && es_bajo(unidad_en(texto, i + 6))) {
      i += 11;
      continue;
    }
    if (es_alto(u) || es_bajo(u)) {
      // The copy is made only at the first find. Each replacement keeps the length, so i fits both
      // texts, and the scan goes on over the unchanged original.
      if (r.texto.empty()) r.texto = std::string(texto);
      r.texto.replace(i + 2, 4, "fffd");
      r.por_cadena.try_emplace(cadena, std::string(texto.substr(i, 6)));
    }
    i += 5;
  }
  return r;
}

}  // namespace

std::optional<std::string> sin_sustitutos_sueltos(std::string_view texto) {
  auto s = buscar_sustitutos(texto);
  if (s.por_cadena.empty()) return std::nullopt;
  return std::move(s.texto);
}

// Counts open brackets outside strings without checking that they match, which is left to the
// parser. Level 512 passes and a 513th fails; ["["] reaches only 1.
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

// Looks the object up by the address of its storage, so an equal copy is not found and gives
// false, as does a value that is not an object.
bool DocumentoJson::repetido(const Json& objeto, std::string_view nombre) const {
  const auto* miembros = objeto.get_ptr<const Json::object_t*>();
  if (!miembros) return false;
  const auto it = repetidos_.find(miembros);
  return it != repetidos_.end() && it->second.contains(nombre);
}

const std::string* DocumentoJson::sustituto_suelto(const Json& cadena) const {
  const auto* texto = cadena.get_ptr<const Json::string_t*>();
  if (!texto) return nullptr;
  const auto it = sustitutos_.find(texto);
  return it == sustitutos_.end() ? nullptr : &it->second;
}

Resultado<DocumentoJson> analizar_json(std::string_view texto, SustitutosSueltos modo) {
  if (auto bien = comprobar_texto(texto); !bien) return fallo(bien.error());
  DocumentoJson documento;
  Sustitutos sustitutos;
  if (modo == SustitutosSueltos::marcados) {
    sustitutos = buscar_sustitutos(texto);
    // From here `texto` points into `sustitutos`, which must outlive the parse. In the
    // `rechazados` mode it stays empty and the parser itself refuses the unpaired escape.
    if (!sustitutos.por_cadena.empty()) texto = sustitutos.texto;
  }
  std::size_t cadena = 0;  // string tokens seen so far, as `buscar_sustitutos` counts them
  std::vector<std::set<std::string, std::less<>>> claves;
  std::vector<std::set<std::string, std::less<>>> repetidas;
  auto anotar = [&](int, Json::parse_event_t evento, Json& valor) {
    switch (evento) {
      case Json::parse_event_t::value:
        // Storage of a string dropped for a repeated member may come back for a later one: every string
        // is settled as it is read.
        if (const auto* t = valor.get_ptr<const Json::string_t*>()) {
          if (const auto it = sustitutos.por_cadena.find(cadena++); it != sustitutos.por_cadena.end()) {
            documento.sustitutos_[t] = "unpaired surrogate `" + it->second + "` in a string";
          } else {
            documento.sustitutos_.erase(t);
          }
        }
        break;
      case Json::parse_event_t::object_start:
        claves.emplace_back();
        repetidas.emplace_back();
        break;
      case Json::parse_event_t::key:
        // Keys count as tokens too, to stay in step with `buscar_sustitutos`, but are not looked
        // up: an unpaired escape in a key reads as U+FFFD, unmarked.
        ++cadena;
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
    // Keeping every value matters: the parser skips events inside discarded ones, and the token
    // count would fall out of step.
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
  // With exceptions off, a syntax error comes back as a discarded value.
  JsonOrdenado valor = JsonOrdenado::parse(texto.begin(), texto.end(), nullptr, false);
  if (valor.is_discarded()) return fallo("invalid JSON text");
  return valor;
}

// The returned pointers stay good only while `valor` is neither changed nor destroyed. Repeats are
// sought for all of `campos` before absences: with fields a and b, {"a":1,"a":2} fails as a
// duplicate a, not as a missing b.
Resultado<std::vector<const Json*>> leer_registro(const DocumentoJson& documento, const Json& valor,
                                                  std::span<const std::string_view> campos) {
  std::vector<const Json*> miembros;
  if (valor.is_array()) {
    // An array must have exactly as many elements as there are fields, since position is all that
    // ties a value to its field.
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

Resultado<std::string> leer_texto(const DocumentoJson& documento, const Json& valor) {
  // The mark is checked first because the string itself, holding U+FFFD, would read as ordinary
  // text.
  if (const auto* mensaje = documento.sustituto_suelto(valor)) return fallo(*mensaje);
  return leer_texto(valor);
}

Resultado<bool> leer_booleano(const Json& valor) {
  const auto* booleano = valor.get_ptr<const bool*>();
  if (!booleano) return fallo("invalid type: " + describir(valor) + ", expected a boolean");
  return *booleano;
}

}  // namespace brevantix
