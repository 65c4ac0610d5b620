/*
 * Turns the host part of a URL into its canonical text and appends it to the caller's string.
 * `analizar_host` picks the route: brackets mean IPv6, the opaque flag means text that is checked
 * and percent-encoded, and the rest is a domain, percent-decoded and converted to ASCII when
 * needed. Each accepted domain passes through `dominio_ascii`, which lower-cases it in place and
 * rewrites it as dotted decimal when its last label is a number. Addresses are parsed to integers
 * and written from those, so different spellings of one address give the same text.
 */
#include "plataforma/url/host.hpp"

#include <array>
#include <cstdint>
#include <charconv>
#include <optional>
#include <string>

#include "plataforma/url/idna.hpp"
#include "plataforma/url/porcentaje.hpp"

namespace brevantix::url_detalle {

namespace {

// '%' is absent, so an opaque host may carry escapes; `prohibido_en_dominio` adds it, because a
// domain is checked after decoding.
constexpr bool prohibido_en_host(unsigned char c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<': case '>':
    case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

constexpr bool prohibido_en_dominio(unsigned char c) {
  return prohibido_en_host(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// Numbers past this are refused by every caller, so counting stops there.
constexpr std::uint64_t tope = std::uint64_t{1} << 40;

// One part of an IPv4 address: decimal, octal with a leading 0, or hex with 0x. nullopt if not a number.
std::optional<std::uint64_t> numero_ipv4(std::string_view parte) {
  if (parte.empty()) return std::nullopt;
  int base = 10;
  if (parte.size() >= 2 && parte[0] == '0' && (parte[1] == 'x' || parte[1] == 'X')) {
    // A bare "0x" leaves no digits, so the loop does not run and the value is 0.
    parte.remove_prefix(2);
    base = 16;
  } else if (parte.size() >= 2 && parte[0] == '0') {
    parte.remove_prefix(1);
    base = 8;
  }
  std::uint64_t valor = 0;
  for (char c : parte) {
    int d;
    if (base == 16 && es_hex(c)) {
      d = valor_hex(c);
    } else if (es_digito(c) && c - '0' < base) {
      d = c - '0';
    } else {
      return std::nullopt;
    }
    valor = valor * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    // Keeps the next step far below 64-bit overflow, at most 2^40 * 16 + 15. A clamped value still
    // exceeds the largest limit in `analizar_ipv4`, 2^32.
    if (valor > tope) valor = tope;
  }
  return valor;
}

// Whether the last label is a number, which makes the whole domain an IPv4 address (or a failure).
bool termina_en_numero(std::string_view dominio) {
  // One trailing dot is ignored, unless it is all there is.
  if (dominio.size() > 1 && dominio.back() == '.') dominio.remove_suffix(1);
  const auto punto = dominio.rfind('.');
  const std::string_view ultima = punto == std::string_view::npos ? dominio : dominio.substr(punto + 1);
  if (ultima.empty()) return false;
  bool solo_digitos = true;
  for (char c : ultima) solo_digitos = solo_digitos && es_digito(c);
  // The digit test catches labels such as "09", which is not valid octal: the domain then counts
  // as an address and fails instead of passing as a name.
  return solo_digitos || numero_ipv4(ultima).has_value();
}

std::optional<std::uint32_t> analizar_ipv4(std::string_view entrada) {
  // One trailing dot is allowed.
  if (entrada.size() > 1 && entrada.back() == '.') entrada.remove_suffix(1);
  std::array<std::uint64_t, 4> numeros{};
  std::size_t cuantos = 0;
  for (std::size_t inicio = 0;;) {
    const std::size_t punto = entrada.find('.', inicio);
    const std::string_view parte = entrada.substr(inicio, punto == std::string_view::npos ? std::string_view::npos : punto - inicio);
    if (cuantos == 4) return std::nullopt;
    const auto n = numero_ipv4(parte);
    if (!n) return std::nullopt;
    numeros[cuantos++] = *n;
    if (punto == std::string_view::npos) break;
    inicio = punto + 1;
  }
  for (std::size_t i = 0; i + 1 < cuantos; ++i) {
    if (numeros[i] > 255) return std::nullopt;
  }
  const std::uint64_t ultimo = numeros[cuantos - 1];
  // The last part fills all the bytes the earlier ones leave: with 4 parts it must be below 2^8,
  // with 1 below 2^32. "192.168.257" has 3 parts, so 257 covers two bytes and the result is
  // 192.168.1.1.
  if (ultimo >= (std::uint64_t{1} << (8 * (5 - cuantos)))) return std::nullopt;
  std::uint64_t ipv4 = ultimo;
  for (std::size_t i = 0; i + 1 < cuantos; ++i) ipv4 += numeros[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(ipv4);
}

void serializar_ipv4(std::string& s, std::uint32_t a) {
  for (int i = 3; i >= 0; --i) {
    char cifras[3];
    const auto fin = std::to_chars(cifras, cifras + 3, (a >> (8 * i)) & 0xFF).ptr;
    s.append(cifras, fin);
    if (i != 0) s += '.';
  }
}

using Ipv6 = std::array<std::uint16_t, 8>;

std::optional<Ipv6> analizar_ipv6(std::string_view entrada) {
  Ipv6 dir{};
  std::size_t pieza = 0;
  std::optional<std::size_t> compresion;
  std::size_t p = 0;
  const std::size_t n = entrada.size();
  auto c = [&]() -> int { return p < n ? static_cast<unsigned char>(entrada[p]) : -1; };

  if (c() == ':') {
    if (p + 1 >= n || entrada[p + 1] != ':') return std::nullopt;
    p += 2;
    ++pieza;
    compresion = pieza;
  }
  while (c() != -1) {
    if (pieza == 8) return std::nullopt;
    if (c() == ':') {
      if (compresion) return std::nullopt;
      ++p;
      // Leaves one piece at zero for the "::" itself and records where the pieces after it begin.
      // The first ':' was consumed along with the preceding piece, so only the second is seen
      // here.
      ++pieza;
      compresion = pieza;
      continue;
    }
    unsigned valor = 0;
    std::size_t largo = 0;
    while (largo < 4 && es_hex(c())) {
      valor = valor * 0x10 + static_cast<unsigned>(valor_hex(c()));
      ++p;
      ++largo;
    }
    if (c() == '.') {
      // An embedded IPv4 address fills the last two pieces.
      if (largo == 0) return std::nullopt;
      // The digits were read as hex before the dot showed, so step back and read them again as
      // decimal.
      p -= largo;
      if (pieza > 6) return std::nullopt;
      int vistos = 0;
      while (c() != -1) {
        std::optional<unsigned> parte;
        if (vistos > 0) {
          if (c() == '.' && vistos < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (!es_digito(c())) return std::nullopt;
        while (es_digito(c())) {
          const auto d = static_cast<unsigned>(c() - '0');
          if (!parte) {
            parte = d;
          } else if (*parte == 0) {
            // A leading zero is refused: "01" fails, "0" alone passes.
            return std::nullopt;
          } else {
            parte = *parte * 10 + d;
          }
          if (*parte > 255) return std::nullopt;
          ++p;
        }
        // Two decimal parts share a piece: "1.2" gives 0x0102.
        dir[pieza] = static_cast<std::uint16_t>(dir[pieza] * 0x100 + *parte);
        ++vistos;
        if (vistos == 2 || vistos == 4) ++pieza;
      }
      if (vistos != 4) return std::nullopt;
      break;
    }
    if (c() == ':') {
      ++p;
      // A single ':' at the end fails, as in "1:"; "1::" goes on, since its second ':' is still
      // unread.
      if (c() == -1) return std::nullopt;
    } else if (c() != -1) {
      return std::nullopt;
    }
    dir[pieza] = static_cast<std::uint16_t>(valor);
    ++pieza;
  }
  if (compresion) {
    // Pieces after the "::" move to the end, last first, and zeros swap into their place. For
    // "1::2", `compresion` is 2 and `pieza` is 3, so `cambios` is 1 and dir[2] swaps with dir[7],
    // giving 1:0:0:0:0:0:0:2.
    std::size_t cambios = pieza - *compresion;
    pieza = 7;
    while (pieza != 0 && cambios > 0) {
      std::swap(dir[pieza], dir[*compresion + cambios - 1]);
      --pieza;
      --cambios;
    }
  } else if (pieza != 8) {
    return std::nullopt;
  }
  return dir;
}

void serializar_ipv6(std::string& s, const Ipv6& dir) {
  // The first longest run of two or more zero pieces is written as "::".
  std::optional<std::size_t> compresion;
  std::size_t mejor = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t j = i;
    while (j < 8 && dir[j] == 0) ++j;
    if (j - i > mejor) {
      mejor = j - i;
      compresion = i;
    }
    i = j == i ? i + 1 : j;
  }
  s += '[';
  constexpr char hex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < 8; ++i) {
    if (compresion && i == *compresion) {
      // Past the first piece, the previous one has already written a ':', so one more completes
      // the "::".
      s += i == 0 ? "::" : ":";
      i += mejor - 1;
      continue;
    }
    const unsigned v = dir[i];
    bool empezado = false;
    for (int desplazamiento = 12; desplazamiento >= 0; desplazamiento -= 4) {
      const unsigned d = (v >> desplazamiento) & 0xF;
      if (d != 0 || empezado || desplazamiento == 0) {
        s += hex[d];
        empezado = true;
      }
    }
    if (i != 7) s += ':';
  }
  s += ']';
}

bool analizar_host_opaco(std::string& salida, std::string_view entrada) {
  for (char c : entrada) {
    if (prohibido_en_host(static_cast<unsigned char>(c))) return false;
  }
  codificar_en(salida, entrada, conjuntos::control_c0);
  return true;
}

// An ASCII domain is only lower-cased; it is written straight into `salida` and checked there.
bool dominio_ascii(std::string& salida, std::string_view entrada) {
  const std::size_t inicio = salida.size();
  salida += entrada;
  for (char* c = salida.data() + inicio; c != salida.data() + salida.size(); ++c) {
    if (prohibido_en_dominio(static_cast<unsigned char>(*c))) return false;
    *c = minuscula_ascii(*c);
  }
  const std::string_view escrito = std::string_view(salida).substr(inicio);
  if (!termina_en_numero(escrito)) return true;
  const auto ipv4 = analizar_ipv4(escrito);
  if (!ipv4) return false;
  salida.resize(inicio);
  serializar_ipv4(salida, *ipv4);
  return true;
}

}  // namespace

bool analizar_host(std::string& salida, std::string_view entrada, bool opaco) {
  if (!entrada.empty() && entrada.front() == '[') {
    if (entrada.back() != ']' || entrada.size() < 2) return false;
    const auto dir = analizar_ipv6(entrada.substr(1, entrada.size() - 2));
    if (!dir) return false;
    serializar_ipv6(salida, *dir);
    return true;
  }
  // Comes before the empty check: an empty opaque host is accepted and adds nothing, while an
  // empty domain fails.
  if (opaco) return analizar_host_opaco(salida, entrada);
  if (entrada.empty()) return false;

  bool ascii = true;
  bool con_porcentaje = false;
  for (char c : entrada) {
    ascii &= static_cast<unsigned char>(c) < 0x80;
    con_porcentaje |= c == '%';
  }
  if (ascii && !con_porcentaje) return dominio_ascii(salida, entrada);

  // Percent-decoded bytes that are not UTF-8 would decode to U+FFFD, which no domain may hold.
  std::string decodificado;
  std::string_view dominio = entrada;
  if (con_porcentaje) {
    decodificado = decodificar_porcentaje(entrada);
    if (!es_utf8_valido(decodificado)) return false;
    dominio = decodificado;
  }
  const auto convertido = dominio_a_ascii(dominio);
  if (!convertido) return false;
  // The check runs on decoded text, so an escaped delimiter such as "%2F" fails, and so does the
  // '%' left by "%2541", which is decoded only once.
  return dominio_ascii(salida, *convertido);
}

}  // namespace brevantix::url_detalle
