/*
 * Turns the status and body of an update check into a release, nothing, or a failure text. The
 * version and the optional texts are read first, then the version is compared with the running
 * one, and a newer release alone goes on to have its address and signature chosen. A reply
 * announcing an old version can therefore omit those two, but its notes and date must still be
 * well typed.
 */
#include "actualizador/lanzamiento.hpp"

#include "actualizador/direccion.hpp"

namespace brevantix::actualizador {
namespace {

std::unexpected<std::string> invalido() { return fallo(std::string(texto_sin_lanzamiento_valido)); }

// An optional text member: absent and null both mean none; any other type makes the reply invalid.
Resultado<std::optional<std::string>> texto_opcional(const JsonOrdenado& objeto, const char* nombre) {
  const auto it = objeto.find(nombre);
  if (it == objeto.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return invalido();
  return std::optional<std::string>(it->get<std::string>());
}

struct Descargable {
  std::string direccion, firma;
};

// "url" and "signature", both text, from one object.
Resultado<Descargable> descargable(const JsonOrdenado& objeto) {
  const auto url = objeto.find("url"), firma = objeto.find("signature");
  if (url == objeto.end() || !url->is_string() || firma == objeto.end() || !firma->is_string()) return invalido();
  return Descargable{url->get<std::string>(), firma->get<std::string>()};
}

Resultado<Descargable> elegir_descargable(const JsonOrdenado& json, std::string_view plataforma) {
  const auto plataformas = json.find("platforms");
  // A null "platforms" counts as absent and leads to the top-level members.
  if (plataformas != json.end() && !plataformas->is_null()) {
    if (!plataformas->is_object()) return invalido();
    const auto propia = plataformas->find(std::string(plataforma));
    if (propia != plataformas->end()) {
      // Once this platform has an entry, that entry decides: a malformed one fails the reply and
      // does not fall back to the top level.
      if (!propia->is_object()) return invalido();
      return descargable(*propia);
    }
    // A map without this platform is tolerated when a top-level "url" exists. The failure that
    // names the platform is for replies offering neither.
    if (!json.contains("url")) {
      return fallo("the platform `" + std::string(plataforma) + "` was not found on the response `platforms` object");
    }
  }
  return descargable(json);
}

}  // namespace

Resultado<std::optional<Lanzamiento>> leer_lanzamiento(long estado, std::string_view cuerpo,
                                                       const VersionSemantica& actual, std::string_view plataforma) {
  if (estado == 204) return std::optional<Lanzamiento>();
  if (estado != 200) return invalido();
  auto leido = analizar_json_ordenado(cuerpo);
  if (!leido || !leido->is_object()) return invalido();
  JsonOrdenado& json = *leido;

  const auto version = json.find("version");
  if (version == json.end() || !version->is_string()) return invalido();
  const auto nueva = leer_version(version->get<std::string>());
  if (!nueva) return invalido();
  auto notas = texto_opcional(json, "notes");
  if (!notas) return fallo(notas.error());
  auto fecha = texto_opcional(json, "pub_date");
  if (!fecha) return fallo(fecha.error());

  // With 1.4.0 running, a reply of 1.4.0, 1.4.0+7 or 1.4.0-beta ends here as nothing new, since
  // build metadata does not count and a pre-release ranks below its release.
  if (precedencia(*nueva, actual) != std::strong_ordering::greater) return std::optional<Lanzamiento>();

  auto d = elegir_descargable(json, plataforma);
  if (!d) return fallo(d.error());
  if (!es_https(d->direccion)) return fallo("the update's download address is not https: " + d->direccion);
  // `version` is an iterator into `json`, so its text must be copied before `json` is moved.
  // Braced initialisation evaluates from left to right, which makes the order of these members
  // matter.
  return Lanzamiento{version->get<std::string>(), std::move(*notas), std::move(*fecha), std::move(d->direccion),
                     std::move(d->firma), std::move(json)};
}

}  // namespace brevantix::actualizador
