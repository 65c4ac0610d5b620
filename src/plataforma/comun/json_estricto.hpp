#pragma once
// Strict reading of JSON records, on top of nlohmann/json: a record's members are all required, a member
// given twice is an error, members of other names are ignored, and a record may also be written as an
// array of its values in order. Messages follow the reader's usual wording ("missing field `x`").

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

using Json = nlohmann::json;
// Everything we write: member order is part of every format.
using JsonOrdenado = nlohmann::ordered_json;

// Copying, converting and writing a value recurse once per level: deeper text is refused before it is
// parsed, so no outside document can exhaust the stack.
inline constexpr std::size_t profundidad_maxima_json = 512;

// "JSON nested deeper than 512 levels" when arrays and objects in `texto` nest deeper than the limit.
Hecho comprobar_profundidad(std::string_view texto);

// What a string escape of an unpaired UTF-16 surrogate ("\ud83d" alone, as JSON.stringify writes a string
// cut inside an emoji) does to a document: the whole text is refused, or the text is read with each such
// escape as U+FFFD and the strings that held one are marked, so that only the member that holds one fails.
enum class SustitutosSueltos { rechazados, marcados };

// A parsed value and, beside it, the names each of its objects held more than once and the strings that
// held an unpaired surrogate. The facts stay outside the value, so no member a sender writes can pass for one.
class DocumentoJson {
 public:
  const Json& valor() const { return valor_; }
  // Takes the value out. Its objects are still judged here as long as they are neither copied nor changed.
  Json soltar() && { return std::move(valor_); }
  // Whether the object `objeto` (inside this document) held a member `nombre` twice.
  bool repetido(const Json& objeto, std::string_view nombre) const;
  // For a string (inside this document) written with an unpaired surrogate, the reader's message:
  // "unpaired surrogate `\ud83d` in a string"; null otherwise.
  const std::string* sustituto_suelto(const Json& cadena) const;

 private:
  friend Resultado<DocumentoJson> analizar_json(std::string_view texto, SustitutosSueltos sustitutos);
  Json valor_;
  // Keyed by each object's storage, which stays put while the value is moved around.
  std::map<const Json::object_t*, std::set<std::string, std::less<>>> repetidos_;
  // Keyed by each string's storage, likewise.
  std::map<const Json::string_t*, std::string> sustitutos_;
};

// Parses exactly one JSON value, surrounded only by space, tab, CR or LF (a byte-order mark is not white
// space), nested no deeper than the limit.
Resultado<DocumentoJson> analizar_json(std::string_view texto, SustitutosSueltos sustitutos = SustitutosSueltos::rechazados);

// The text with each escape of an unpaired surrogate written as the escape of U+FFFD (same length, so
// every other byte keeps its place); absent when it has none.
std::optional<std::string> sin_sustitutos_sueltos(std::string_view texto);

// The same rules for text whose member order is kept (what is passed on as it came). Duplicated members
// keep the first one's place and the last one's value.
Resultado<JsonOrdenado> analizar_json_ordenado(std::string_view texto);

// The members `campos` of the record `valor` (inside `documento`), in that order (pointers into `valor`).
Resultado<std::vector<const Json*>> leer_registro(const DocumentoJson& documento, const Json& valor,
                                                  std::span<const std::string_view> campos);

// Typed reads with the reader's messages ("invalid type: null, expected a string").
Resultado<std::string> leer_texto(const Json& valor);
// The same, and a string the document marked is refused with its message.
Resultado<std::string> leer_texto(const DocumentoJson& documento, const Json& valor);
Resultado<bool> leer_booleano(const Json& valor);

// "null", "boolean `true`", "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string describir(const Json& valor);

}  // namespace brevantix
