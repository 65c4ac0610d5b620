#include "descargas/nombre_seguro.hpp"

#include <algorithm>
#include <array>

#include "plataforma/comun/texto.hpp"
#include "plataforma/unicode/propiedades.hpp"
#include "plataforma/unicode/utf.hpp"

namespace brevantix {
namespace {

constexpr int largo_maximo_del_tallo = 120;  // Unicode scalar values
// File systems count a name in bytes (255 on Linux): the stem leaves room for the longest " (n)", the dot
// and the extension.
constexpr std::size_t bytes_maximos_del_nombre = 255;
constexpr std::size_t bytes_maximos_del_tallo =
    bytes_maximos_del_nombre - std::string_view(" (999).csv").size();
static_assert(ultimo_numero_de_copia == 999);
constexpr std::string_view tallo_por_defecto = "informe";
constexpr std::string_view prefijo_reservado = "informe-";

// Device names Windows refuses as file names, whatever the extension.
constexpr std::array<std::string_view, 22> nombres_reservados = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

bool se_conserva(char32_t c) {
  if (c == unicode::mal_formado) return false;
  if (unicode::es_alfabetico(c) || unicode::es_numero(c)) return true;
  return c == ' ' || c == '-' || c == '_' || c == '(' || c == ')' || c == '.';
}

// Every character of the first 120 either kept or replaced by one "-".
std::string limpiar(std::string_view tallo) {
  std::string salida;
  std::size_t i = 0;
  for (int contados = 0; i < tallo.size() && contados < largo_maximo_del_tallo; ++contados) {
    const std::size_t inicio = i;
    if (se_conserva(unicode::leer_utf8(tallo, i))) {
      salida.append(tallo.substr(inicio, i - inicio));
    } else {
      salida.push_back('-');
    }
  }
  return salida;
}

// The longest start of `tallo` (valid UTF-8) within the byte limit that ends on a character boundary.
std::string_view dentro_del_limite(std::string_view tallo) {
  if (tallo.size() <= bytes_maximos_del_tallo) return tallo;
  std::size_t fin = bytes_maximos_del_tallo;
  while (fin > 0 && (static_cast<unsigned char>(tallo[fin]) & 0xC0) == 0x80) --fin;
  return tallo.substr(0, fin);
}

std::string_view sin_puntos_en_los_extremos(std::string_view s) {
  while (!s.empty() && s.front() == '.') s.remove_prefix(1);
  while (!s.empty() && s.back() == '.') s.remove_suffix(1);
  return s;
}

// Without white space and dots at either end.
std::string_view sin_extremos(std::string_view s) {
  return recortar_espacios(sin_puntos_en_los_extremos(recortar_espacios(s)));
}

}  // namespace

Resultado<NombreSeguro> nombre_seguro(std::string_view propuesto) {
  if (const auto barra = propuesto.find_last_of("/\\"); barra != std::string_view::npos) {
    propuesto.remove_prefix(barra + 1);
  }
  const auto punto = propuesto.rfind('.');
  if (punto == std::string_view::npos) return fallo(std::string(texto_archivo_no_permitido));
  std::string extension = a_minusculas(propuesto.substr(punto + 1));
  if (extension != "csv" && extension != "pdf") return fallo(std::string(texto_archivo_no_permitido));

  const std::string limpio = limpiar(propuesto.substr(0, punto));
  std::string tallo(sin_extremos(dentro_del_limite(sin_extremos(limpio))));
  if (tallo.empty()) tallo = tallo_por_defecto;
  const std::string mayusculas = a_mayusculas(tallo);
  if (std::ranges::find(nombres_reservados, mayusculas) != nombres_reservados.end()) {
    tallo = std::string(prefijo_reservado) + tallo;
  }
  return NombreSeguro{std::move(tallo), std::move(extension)};
}

std::string nombre_numerado(const NombreSeguro& nombre, int n) {
  if (n == 1) return nombre.tallo + "." + nombre.extension;
  return nombre.tallo + " (" + std::to_string(n) + ")." + nombre.extension;
}

}  // namespace brevantix
