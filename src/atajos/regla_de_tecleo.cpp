#include "atajos/regla_de_tecleo.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/comun/texto.hpp"

namespace brevantix {
namespace {

constexpr std::array<std::string_view, 6> exentos = {"ctrl", "control", "meta", "super", "cmd", "command"};

std::string minusculas(std::string_view s) {
  std::string m(s);
  std::ranges::transform(m, m.begin(), [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return m;
}

}  // namespace

bool rechazado_por_tecleo(std::string_view atajo) {
  // The very parts the grammar registers, so that blanks round a "+" change nothing here either.
  auto partes = partes_de_combinacion(atajo);
  if (partes.size() == 1) return false;
  const std::string_view tecla = partes.back();
  partes.pop_back();
  for (auto m : partes) {
    if (std::ranges::find(exentos, minusculas(m)) != exentos.end()) return false;
  }
  return contar_escalares(tecla) == 1 || tecla == "Space" || (tecla.size() == 6 && tecla.starts_with("Digit")) ||
         (tecla.size() == 4 && tecla.starts_with("Key"));
}

}  // namespace brevantix
