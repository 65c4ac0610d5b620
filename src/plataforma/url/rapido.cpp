// The common address read without the state machine: a special scheme other than file followed by "//",
// an ASCII host name, no credentials, and a path, query and fragment that need no percent-encoding and hold
// no dot segments. Anything else, or anything this code is unsure of, is left to the state machine, which
// reads every address; both give the same result where this one answers.

#include <array>
#include <cstdint>

#include "plataforma/url/analizador.hpp"
#include "plataforma/url/porcentaje.hpp"

namespace brevantix::url_detalle {
namespace {

enum Clase : std::uint8_t {
  // Characters a host name may hold here, as they are or lower-cased.
  de_host = 1,
  // Characters that stay as they are in a path segment, a special query and a fragment.
  de_ruta = 2,
  de_consulta = 4,
  de_fragmento = 8,
  mayuscula = 16,
};

constexpr std::array<std::uint8_t, 256> clases = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0x21; c <= 0x7E; ++c) {
    std::uint8_t m = 0;
    if (es_alfa(c) || es_digito(c) || c == '-' || c == '.' || c == '_') m |= de_host;
    if (c >= 'A' && c <= 'Z') m |= mayuscula;
    if (!conjuntos::ruta[c] && c != '\\' && c != '/' && c != '?' && c != '#') m |= de_ruta;
    if (!conjuntos::consulta_especial[c] && c != '#') m |= de_consulta;
    if (!conjuntos::fragmento[c]) m |= de_fragmento;
    t[c] = m;
  }
  return t;
}();

bool es(char c, Clase clase) { return clases[static_cast<unsigned char>(c)] & clase; }

struct Especial {
  std::string_view nombre;
  std::uint16_t puerto;
};
constexpr Especial especiales[] = {{"https", 443}, {"http", 80}, {"wss", 443}, {"ws", 80}, {"ftp", 21}};

}  // namespace

bool Analizador::analizar_rapido(std::string_view in, Url& url) {
  const std::size_t n = in.size();
  // The scheme, lower-cased as it is compared.
  std::size_t p = 0;
  char esquema[6];
  while (p < n && p < sizeof esquema && es_alfa(in[p])) {
    esquema[p] = minuscula(in[p]);
    ++p;
  }
  if (p + 2 >= n || in[p] != ':' || in[p + 1] != '/' || in[p + 2] != '/') return false;
  const Especial* especial = nullptr;
  for (const auto& e : especiales) {
    if (e.nombre == std::string_view(esquema, p)) especial = &e;
  }
  if (especial == nullptr) return false;
  p += 3;

  // The host: letters, digits, "-", "." and "_", not ending in a number (which would make it an IPv4
  // address), followed by an optional port.
  const std::size_t inicio_host = p;
  std::uint8_t vistas = 0;
  for (; p < n; ++p) {
    const std::uint8_t m = clases[static_cast<unsigned char>(in[p])];
    if (!(m & de_host)) break;
    vistas |= m;
  }
  const std::size_t fin_host = p;
  if (fin_host == inicio_host) return false;
  {
    std::size_t fin_etiqueta = fin_host;
    if (in[fin_etiqueta - 1] == '.') --fin_etiqueta;
    std::size_t inicio_etiqueta = fin_etiqueta;
    while (inicio_etiqueta > inicio_host && in[inicio_etiqueta - 1] != '.') --inicio_etiqueta;
    if (inicio_etiqueta == fin_etiqueta || es_digito(in[inicio_etiqueta])) return false;
  }
  std::optional<std::uint16_t> puerto;
  if (p < n && in[p] == ':') {
    ++p;
    std::uint32_t valor = 0;
    const std::size_t inicio = p;
    while (p < n && es_digito(in[p]) && p - inicio < 5) valor = valor * 10 + static_cast<std::uint32_t>(in[p++] - '0');
    if (valor > 65535) return false;
    if (p > inicio && valor != especial->puerto) puerto = static_cast<std::uint16_t>(valor);
  }
  if (p < n && in[p] != '/' && in[p] != '?' && in[p] != '#') return false;

  // The path, one segment at a time; "." and ".." in any spelling go to the state machine.
  url.segmentos_.clear();
  url.segmentos_.reserve(4);
  if (p < n && in[p] == '/') {
    do {
      ++p;
      const std::size_t inicio = p;
      while (p < n && es(in[p], de_ruta)) ++p;
      if (p < n && in[p] != '/' && in[p] != '?' && in[p] != '#') return false;
      const std::string_view segmento = in.substr(inicio, p - inicio);
      if (!segmento.empty() && segmento.size() <= 6 && (segmento[0] == '.' || segmento[0] == '%')) return false;
      url.segmentos_.emplace_back(segmento);
    } while (p < n && in[p] == '/');
  } else {
    url.segmentos_.emplace_back();
  }

  std::optional<std::string_view> consulta;
  if (p < n && in[p] == '?') {
    const std::size_t inicio = ++p;
    while (p < n && es(in[p], de_consulta)) ++p;
    if (p < n && in[p] != '#') return false;
    consulta = in.substr(inicio, p - inicio);
  }
  std::optional<std::string_view> fragmento;
  if (p < n && in[p] == '#') {
    const std::size_t inicio = ++p;
    while (p < n && es(in[p], de_fragmento)) ++p;
    if (p < n) return false;
    fragmento = in.substr(inicio, p - inicio);
  }

  url.esquema_.assign(especial->nombre);
  url.usuario_.clear();
  url.contrasena_.clear();
  url.host_.emplace(in.substr(inicio_host, fin_host - inicio_host));
  if (vistas & mayuscula) {
    for (char& c : *url.host_) c = minuscula(c);
  }
  url.puerto_ = puerto;
  url.ruta_opaca_.reset();
  url.consulta_ = consulta;
  url.fragmento_ = fragmento;
  return true;
}

}  // namespace brevantix::url_detalle
