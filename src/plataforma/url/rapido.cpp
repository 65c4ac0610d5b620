// The common address read without the state machine: a special scheme other than file followed by "//",
// an ASCII host name, no credentials, and a path, query and fragment that need no percent-encoding and hold
// no dot segments. Anything else, or anything this code is unsure of, is left to the state machine, which
// reads every address; both give the same result where this one answers.

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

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
};

constexpr std::array<std::uint8_t, 256> clases = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0x21; c <= 0x7E; ++c) {
    std::uint8_t m = 0;
    if (es_alfa(c) || es_digito(c) || c == '-' || c == '.' || c == '_') m |= de_host;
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
    esquema[p] = minuscula_ascii(in[p]);
    ++p;
  }
  if (p + 2 >= n || in[p] != ':' || in[p + 1] != '/' || in[p + 2] != '/') return false;
  const Especial* especial = nullptr;
  for (const auto& e : especiales) {
    if (e.nombre == std::string_view(esquema, p)) especial = &e;
  }
  if (especial == nullptr) return false;
  const auto fin_esquema = static_cast<std::uint32_t>(p);
  p += 3;

  // The host: letters, digits, "-", "." and "_", not ending in a number (which would make it an IPv4
  // address), followed by an optional port.
  const std::size_t inicio_host = p;
  for (; p < n && es(in[p], de_host); ++p) {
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
  std::uint32_t puerto = 0;
  bool con_puerto = false;
  if (p < n && in[p] == ':') {
    ++p;
    const std::size_t inicio = p;
    while (p < n && es_digito(in[p]) && p - inicio < 5) puerto = puerto * 10 + static_cast<std::uint32_t>(in[p++] - '0');
    if (puerto > 65535) return false;
    con_puerto = p > inicio && puerto != especial->puerto;
  }
  if (p < n && in[p] != '/' && in[p] != '?' && in[p] != '#') return false;

  // Path, query and fragment are checked here and copied as they are; "." and ".." in any spelling go to
  // the state machine.
  const std::size_t inicio_ruta = p;
  if (p < n && in[p] == '/') {
    do {
      ++p;
      const std::size_t inicio = p;
      while (p < n && es(in[p], de_ruta)) ++p;
      if (p < n && in[p] != '/' && in[p] != '?' && in[p] != '#') return false;
      const std::size_t largo = p - inicio;
      if (largo != 0 && largo <= 6 && (in[inicio] == '.' || in[inicio] == '%')) return false;
    } while (p < n && in[p] == '/');
  }
  const std::size_t inicio_consulta = p;
  if (p < n && in[p] == '?') {
    ++p;
    while (p < n && es(in[p], de_consulta)) ++p;
    if (p < n && in[p] != '#') return false;
  }
  const std::size_t inicio_fragmento = p;
  if (p < n && in[p] == '#') {
    ++p;
    while (p < n && es(in[p], de_fragmento)) ++p;
    if (p < n) return false;
  }

  // Written in one go: scheme, "://", the host lower-cased, the port when not the default, "/" for an
  // empty path, and the rest as it came.
  char cifras[5];
  const std::size_t largo_puerto = con_puerto ? static_cast<std::size_t>(std::to_chars(cifras, cifras + sizeof cifras, puerto).ptr - cifras) : 0;
  const std::size_t largo_host = fin_host - inicio_host;
  const std::uint32_t fin_host_escrito = fin_esquema + 3 + static_cast<std::uint32_t>(largo_host);
  const std::uint32_t inicio_ruta_escrita = fin_host_escrito + static_cast<std::uint32_t>(con_puerto ? 1 + largo_puerto : 0);
  const std::size_t barra = inicio_ruta == inicio_consulta ? 1 : 0;
  // Where the character at `i` of the input, from the path on, lands in the output.
  const auto escrito = [&](std::size_t i) { return static_cast<std::uint32_t>(inicio_ruta_escrita + barra + (i - inicio_ruta)); };
  // Sized first, then filled through a pointer (libstdc++ 12's resize_and_overwrite sets the wrong size).
  url.href_.resize(escrito(n));
  {
    char* o = url.href_.data();
    for (char c : especial->nombre) *o++ = c;
    *o++ = ':';
    *o++ = '/';
    *o++ = '/';
    for (std::size_t i = inicio_host; i < fin_host; ++i) *o++ = minuscula_ascii(in[i]);
    if (con_puerto) {
      *o++ = ':';
      for (std::size_t i = 0; i < largo_puerto; ++i) *o++ = cifras[i];
    }
    if (barra) *o++ = '/';
    std::memcpy(o, in.data() + inicio_ruta, n - inicio_ruta);
  }
  url.fin_esquema_ = fin_esquema;
  url.fin_usuario_ = url.inicio_host_ = fin_esquema + 3;
  url.fin_host_ = fin_host_escrito;
  url.inicio_ruta_ = inicio_ruta_escrita;
  url.inicio_consulta_ = inicio_consulta < inicio_fragmento ? escrito(inicio_consulta) : Url::ninguno;
  url.inicio_fragmento_ = inicio_fragmento < n ? escrito(inicio_fragmento) : Url::ninguno;
  url.tiene_host_ = true;
  url.ruta_opaca_ = false;
  return true;
}

}  // namespace brevantix::url_detalle
