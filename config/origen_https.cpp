#include "config/origen_https.hpp"

#include <charconv>
#include <utility>

#include "plataforma/url/url.hpp"

namespace brevantix::config {

Resultado<OrigenHttps> leer_origen_https(std::string_view texto) {
  const auto no = [texto](std::string_view por_que) { return fallo("'" + std::string(texto) + "' " + std::string(por_que)); };
  const auto url = analizar_url(texto);
  if (!url) return no("is not a URL");
  if (url->esquema() != "https") return no("is not https");
  std::string origen = url->origen();
  // A bare origin serialises as the origin and "/": anything more is a user, path, query or fragment.
  if (url->href() != origen + "/") return no("has more than an origin (a user, path, query or fragment)");
  std::uint16_t puerto = 443;
  if (const auto p = url->puerto(); !p.empty()) std::from_chars(p.data(), p.data() + p.size(), puerto);
  if (puerto == 0) return no("has port 0");
  return OrigenHttps{std::move(origen), std::string(url->nombre_de_host()), puerto};
}

bool es_host_de_bucle_local(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  // Canonical, a host of digits and dots is an IPv4 address ("127.example" is a domain).
  return host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

}  // namespace brevantix::config
