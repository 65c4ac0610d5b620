#pragma once
// Web addresses as browsers read them (the WHATWG URL Standard): parsing with an optional base,
// serialisation, the components a page sees through `URL`, and replacing path, query and fragment.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

namespace url_detalle {
struct Analizador;
class Maquina;
}

// The URL is kept as its serialisation plus the offsets where each component starts and ends, so a parse
// makes one string and every component is a view into it. Views stay valid until the URL changes.
class Url {
 public:
  // The whole address, serialised.
  const std::string& href() const { return href_; }
  // "scheme://host[:port]" for http, https, ws, wss and ftp (and blob: URLs over those); "null" otherwise.
  std::string origen() const;
  // The scheme followed by ":".
  std::string_view protocolo() const { return trozo(0, fin_esquema_ + 1); }
  std::string_view usuario() const { return trozo(inicio_usuario(), fin_usuario_); }
  std::string_view contrasena() const {
    return fin_usuario_ < inicio_host_ && href_[fin_usuario_] == ':' ? trozo(fin_usuario_ + 1, inicio_host_ - 1)
                                                                      : std::string_view();
  }
  // Host and port ("example.com:8080"); empty without a host.
  std::string_view host() const { return tiene_host_ ? trozo(inicio_host_, inicio_ruta_) : std::string_view(); }
  // The host alone; empty without a host.
  std::string_view nombre_de_host() const { return trozo(inicio_host_, fin_host_); }
  // The port in decimal; empty when absent or the scheme's default.
  std::string_view puerto() const {
    return tiene_host_ && fin_host_ < inicio_ruta_ ? trozo(fin_host_ + 1, inicio_ruta_) : std::string_view();
  }
  std::string_view ruta() const { return trozo(inicio_ruta_, fin_ruta()); }
  // "?" and the query, or empty when there is none or it is empty.
  std::string_view consulta() const {
    const auto s = hay(inicio_consulta_) ? trozo(inicio_consulta_, hay(inicio_fragmento_) ? inicio_fragmento_ : largo())
                                         : std::string_view();
    return s.size() > 1 ? s : std::string_view();
  }
  // "#" and the fragment, or empty when there is none or it is empty.
  std::string_view fragmento() const {
    const auto s = hay(inicio_fragmento_) ? trozo(inicio_fragmento_, largo()) : std::string_view();
    return s.size() > 1 ? s : std::string_view();
  }

  std::string_view esquema() const { return trozo(0, fin_esquema_); }
  bool es_especial() const;
  // Addresses such as "mailto:x" or "data:..." have one opaque path instead of segments.
  bool tiene_ruta_opaca() const { return ruta_opaca_; }

  // As assigning `pathname`, `search` and `hash` of a page's `URL` object: the text is parsed as that
  // component and percent-encoded where needed. An empty query or fragment removes it; a URL with an
  // opaque path keeps its path.
  void fijar_ruta(std::string_view ruta);
  void fijar_consulta(std::string_view consulta);
  void fijar_fragmento(std::string_view fragmento);

 private:
  friend struct url_detalle::Analizador;
  friend class url_detalle::Maquina;

  static constexpr std::uint32_t ninguno = UINT32_MAX;
  static bool hay(std::uint32_t i) { return i != ninguno; }
  std::uint32_t largo() const { return static_cast<std::uint32_t>(href_.size()); }
  std::string_view trozo(std::uint32_t desde, std::uint32_t hasta) const {
    return desde < hasta && hasta <= href_.size() ? std::string_view(href_).substr(desde, hasta - desde)
                                                  : std::string_view();
  }
  std::uint32_t inicio_usuario() const { return tiene_host_ ? fin_esquema_ + 3 : fin_esquema_ + 1; }
  std::uint32_t fin_ruta() const {
    return hay(inicio_consulta_) ? inicio_consulta_ : hay(inicio_fragmento_) ? inicio_fragmento_ : largo();
  }
  // Where the path would start but for the "/." a host-less path starting with "//" is written behind.
  std::uint32_t fin_autoridad() const { return tiene_host_ ? inicio_ruta_ : fin_esquema_ + 1; }

  // scheme ":" ["//" [user [":" password] "@"] host [":" port]] ["/."] path ["?" query] ["#" fragment]
  std::string href_;
  std::uint32_t fin_esquema_ = 0;  // the ":" after the scheme
  std::uint32_t fin_usuario_ = 0;  // the ":" before a password, the "@", or the host's start
  std::uint32_t inicio_host_ = 0;
  std::uint32_t fin_host_ = 0;
  std::uint32_t inicio_ruta_ = 0;
  std::uint32_t inicio_consulta_ = ninguno;   // the "?"
  std::uint32_t inicio_fragmento_ = ninguno;  // the "#"
  bool tiene_host_ = false;
  bool ruta_opaca_ = false;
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
