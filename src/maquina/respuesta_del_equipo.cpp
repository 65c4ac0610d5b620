#include "maquina/respuesta_del_equipo.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "plataforma/comun/texto.hpp"

namespace brevantix {
namespace {

// Software and remote adapters say nothing about the machine's graphics.
constexpr std::array<std::string_view, 3> graficas_descartadas = {"basic display", "remote display", "virtual"};

bool es_descartada(std::string_view nombre) {
  const std::string minusculas = a_minusculas(nombre);
  return std::ranges::any_of(graficas_descartadas,
                             [&](std::string_view d) { return minusculas.find(d) != std::string::npos; });
}

// An optional "+" and decimal digits only, within 64 bits.
std::optional<std::uint64_t> leer_bytes(std::string_view texto) {
  if (texto.starts_with('+')) texto.remove_prefix(1);
  if (texto.empty() || !std::ranges::all_of(texto, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t valor = 0;
  const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (error != std::errc() || fin != texto.data() + texto.size()) return std::nullopt;
  return valor;
}

}  // namespace

RespuestaDelEquipo leer_respuesta_del_equipo(std::string_view salida) {
  RespuestaDelEquipo leida;
  while (!salida.empty()) {
    const auto fin = salida.find('\n');
    std::string_view linea = salida.substr(0, fin);
    salida.remove_prefix(fin == std::string_view::npos ? salida.size() : fin + 1);
    if (linea.ends_with('\r')) linea.remove_suffix(1);

    linea = recortar_espacios(linea);
    if (linea.size() < 2) continue;
    if (linea.starts_with("G:")) {
      const auto nombre = linea.substr(2);
      if (!es_descartada(nombre)) leida.graficas.emplace_back(nombre);
    } else if (linea.starts_with("M:")) {
      const auto bytes = leer_bytes(recortar_espacios(linea.substr(2)));
      leida.memoria_instalada = bytes && *bytes > 0 ? bytes : std::nullopt;
    }
  }
  return leida;
}

std::string unir_graficas(const std::vector<std::string>& graficas) {
  std::vector<std::string_view> tomadas;
  for (const auto& g : graficas) {
    const auto nombre = recortar_espacios(g);
    if (!nombre.empty() && std::ranges::find(tomadas, nombre) == tomadas.end()) tomadas.push_back(nombre);
  }
  std::string unidas;
  for (const auto& nombre : tomadas) {
    if (!unidas.empty()) unidas += " + ";
    unidas += nombre;
  }
  return unidas;
}

}  // namespace brevantix
