#include "descargas/nombre_seguro.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

#include "plataforma/texto.hpp"

namespace brevantix {
namespace {

constexpr int largo_maximo_del_tallo = 120;  // Unicode scalar values
constexpr std::string_view tallo_por_defecto = "informe";
constexpr std::string_view prefijo_reservado = "informe-";

// Device names Windows refuses as file names, whatever the extension.
constexpr std::array<std::string_view, 22> nombres_reservados = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

bool se_conserva(UChar32 c) {
  if (c < 0) return false;  // ill-formed UTF-8
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  switch (u_charType(c)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      break;
  }
  return c == ' ' || c == '-' || c == '_' || c == '(' || c == ')' || c == '.';
}

// Every character of the first 120 either kept or replaced by one "-".
std::string limpiar(std::string_view tallo) {
  const auto* p = reinterpret_cast<const uint8_t*>(tallo.data());
  const auto largo = static_cast<int32_t>(tallo.size());
  std::string salida;
  int32_t i = 0;
  for (int contados = 0; i < largo && contados < largo_maximo_del_tallo; ++contados) {
    const int32_t inicio = i;
    UChar32 c;
    U8_NEXT(p, i, largo, c);
    if (se_conserva(c)) {
      salida.append(tallo.substr(static_cast<std::size_t>(inicio), static_cast<std::size_t>(i - inicio)));
    } else {
      salida.push_back('-');
    }
  }
  return salida;
}

std::string_view sin_puntos_en_los_extremos(std::string_view s) {
  while (!s.empty() && s.front() == '.') s.remove_prefix(1);
  while (!s.empty() && s.back() == '.') s.remove_suffix(1);
  return s;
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
  std::string tallo(recortar_espacios(sin_puntos_en_los_extremos(recortar_espacios(limpio))));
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
