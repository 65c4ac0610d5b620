#include "plataforma/url/host.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "plataforma/url/idna.hpp"
#include "plataforma/url/porcentaje.hpp"

namespace brevantix::url_detalle {

namespace {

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
    if (valor > tope) valor = tope;
  }
  return valor;
}

std::vector<std::string_view> partir_en_puntos(std::string_view texto) {
  std::vector<std::string_view> partes;
  std::size_t inicio = 0;
  for (;;) {
    const std::size_t punto = texto.find('.', inicio);
    partes.push_back(texto.substr(inicio, punto == std::string_view::npos ? std::string_view::npos : punto - inicio));
    if (punto == std::string_view::npos) return partes;
    inicio = punto + 1;
  }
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
  return solo_digitos || numero_ipv4(ultima).has_value();
}

std::optional<std::uint32_t> analizar_ipv4(std::string_view entrada) {
  auto partes = partir_en_puntos(entrada);
  if (partes.back().empty() && partes.size() > 1) partes.pop_back();
  if (partes.size() > 4) return std::nullopt;
  std::array<std::uint64_t, 4> numeros{};
  for (std::size_t i = 0; i < partes.size(); ++i) {
    const auto n = numero_ipv4(partes[i]);
    if (!n) return std::nullopt;
    numeros[i] = *n;
  }
  const std::size_t cuantos = partes.size();
  for (std::size_t i = 0; i + 1 < cuantos; ++i) {
    if (numeros[i] > 255) return std::nullopt;
  }
  const std::uint64_t ultimo = numeros[cuantos - 1];
  if (ultimo >= (std::uint64_t{1} << (8 * (5 - cuantos)))) return std::nullopt;
  std::uint64_t ipv4 = ultimo;
  for (std::size_t i = 0; i + 1 < cuantos; ++i) ipv4 += numeros[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(ipv4);
}

std::string serializar_ipv4(std::uint32_t a) {
  std::string s;
  for (int i = 3; i >= 0; --i) {
    s += std::to_string((a >> (8 * i)) & 0xFF);
    if (i != 0) s += '.';
  }
  return s;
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
            return std::nullopt;
          } else {
            parte = *parte * 10 + d;
          }
          if (*parte > 255) return std::nullopt;
          ++p;
        }
        dir[pieza] = static_cast<std::uint16_t>(dir[pieza] * 0x100 + *parte);
        ++vistos;
        if (vistos == 2 || vistos == 4) ++pieza;
      }
      if (vistos != 4) return std::nullopt;
      break;
    }
    if (c() == ':') {
      ++p;
      if (c() == -1) return std::nullopt;
    } else if (c() != -1) {
      return std::nullopt;
    }
    dir[pieza] = static_cast<std::uint16_t>(valor);
    ++pieza;
  }
  if (compresion) {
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

std::string serializar_ipv6(const Ipv6& dir) {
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
  std::string s = "[";
  constexpr char hex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < 8; ++i) {
    if (compresion && i == *compresion) {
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
  return s;
}

std::optional<std::string> analizar_host_opaco(std::string_view entrada) {
  for (char c : entrada) {
    if (prohibido_en_host(static_cast<unsigned char>(c))) return std::nullopt;
  }
  std::string salida;
  codificar_en(salida, entrada, conjuntos::control_c0);
  return salida;
}

}  // namespace

std::optional<std::string> analizar_host(std::string_view entrada, bool opaco) {
  if (!entrada.empty() && entrada.front() == '[') {
    if (entrada.back() != ']' || entrada.size() < 2) return std::nullopt;
    const auto dir = analizar_ipv6(entrada.substr(1, entrada.size() - 2));
    if (!dir) return std::nullopt;
    return serializar_ipv6(*dir);
  }
  if (opaco) return analizar_host_opaco(entrada);

  // Percent-decoded bytes that are not UTF-8 would decode to U+FFFD, which no domain may hold.
  std::string decodificado;
  std::string_view dominio = entrada;
  if (entrada.find('%') != std::string_view::npos) {
    decodificado = decodificar_porcentaje(entrada);
    if (!es_utf8_valido(decodificado)) return std::nullopt;
    dominio = decodificado;
  }
  auto ascii = dominio_a_ascii(dominio);
  if (!ascii) return std::nullopt;
  for (char c : *ascii) {
    if (prohibido_en_dominio(static_cast<unsigned char>(c))) return std::nullopt;
  }
  if (termina_en_numero(*ascii)) {
    const auto ipv4 = analizar_ipv4(*ascii);
    if (!ipv4) return std::nullopt;
    return serializar_ipv4(*ipv4);
  }
  return ascii;
}

}  // namespace brevantix::url_detalle
