#pragma once
// Web addresses as browsers read them (the WHATWG URL Standard): parsing with an optional base,
// serialisation, the components a page sees through `URL`, and replacing path, query and fragment.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/resultado.hpp"

namespace brevantix {

namespace url_detalle {
struct Analizador;
class Maquina;
}

class Url {
 public:
  // The whole address, serialised.
  std::string href() const;
  // "scheme://host[:port]" for http, https, ws, wss and ftp (and blob: URLs over those); "null" otherwise.
  std::string origen() const;
  // The scheme followed by ":".
  std::string protocolo() const { return esquema_ + ":"; }
  const std::string& usuario() const { return usuario_; }
  const std::string& contrasena() const { return contrasena_; }
  // Host and port ("example.com:8080"); empty without a host.
  std::string host() const;
  // The host alone; empty without a host.
  std::string nombre_de_host() const { return host_.value_or(""); }
  // The port in decimal; empty when absent or the scheme's default.
  std::string puerto() const { return puerto_ ? std::to_string(*puerto_) : std::string(); }
  std::string ruta() const;
  // "?" and the query, or empty when there is none or it is empty.
  std::string consulta() const { return consulta_ && !consulta_->empty() ? "?" + *consulta_ : std::string(); }
  // "#" and the fragment, or empty when there is none or it is empty.
  std::string fragmento() const { return fragmento_ && !fragmento_->empty() ? "#" + *fragmento_ : std::string(); }

  const std::string& esquema() const { return esquema_; }
  bool es_especial() const;
  // Addresses such as "mailto:x" or "data:..." have one opaque path instead of segments.
  bool tiene_ruta_opaca() const { return ruta_opaca_.has_value(); }

  // As assigning `pathname`, `search` and `hash` of a page's `URL` object: the text is parsed as that
  // component and percent-encoded where needed. An empty query or fragment removes it; a URL with an
  // opaque path keeps its path.
  void fijar_ruta(std::string_view ruta);
  void fijar_consulta(std::string_view consulta);
  void fijar_fragmento(std::string_view fragmento);

 private:
  friend struct url_detalle::Analizador;
  friend class url_detalle::Maquina;

  bool tiene_credenciales() const { return !usuario_.empty() || !contrasena_.empty(); }
  void serializar_ruta(std::string& salida) const;

  std::string esquema_;
  std::string usuario_;
  std::string contrasena_;
  std::optional<std::string> host_;  // serialised
  std::optional<std::uint16_t> puerto_;
  std::vector<std::string> segmentos_;
  std::optional<std::string> ruta_opaca_;
  std::optional<std::string> consulta_;
  std::optional<std::string> fragmento_;
};

// Parses `entrada` (UTF-8; ill-formed sequences read as U+FFFD), relative to `base` when given.
// Fails with "Invalid URL" when it is not a URL.
Resultado<Url> analizar_url(std::string_view entrada, const Url* base = nullptr);

// Whether `entrada` is an absolute URL: it parses without a base.
bool es_url_absoluta(std::string_view entrada);

// `direccion` with its path replaced by `ruta`, its query set to `consulta` (none when absent or empty)
// and its fragment removed; scheme, credentials, host and port stay. Fails when `direccion` is not a
// URL or has no path to replace.
Resultado<std::string> direccion_con(std::string_view direccion, std::string_view ruta,
                                     std::optional<std::string_view> consulta);

}  // namespace brevantix
