#pragma once
// Reading the hardware query's output: "G:" + adapter name lines and an "M:" + installed bytes line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevantix {

struct RespuestaDelEquipo {
  std::vector<std::string> graficas;  // kept names in output order, not yet trimmed
  std::optional<std::uint64_t> memoria_instalada;  // bytes; none when absent, unreadable or 0
};

RespuestaDelEquipo leer_respuesta_del_equipo(std::string_view salida);

// Trimmed, empty ones and exact repeats dropped, joined by " + ".
std::string unir_graficas(const std::vector<std::string>& graficas);

}  // namespace brevantix
