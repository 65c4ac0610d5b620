#pragma once
// A stream's worth of use, as the soak benchmark and the short soak test drive it: the panel's calls at a
// rate (a mix of the program's commands and the shell's built-ins), the output window and the MVP table
// opened and closed on a cycle, presses of the load's shortcut against the effect endpoint, and the
// endpoint stalled for a stretch of every period. The page side is one script ("carga" step of
// demo/sitio/guion.js); presses and stalls are the driver's.

#include <chrono>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::demo {

// The shortcut every load press uses, and the one whose press is timed from key-down to arrival.
inline constexpr std::string_view efecto_de_carga = "carga";
inline constexpr std::string_view efecto_de_sonda = "sonda-pulsacion";
inline constexpr std::string_view teclas_de_carga = "ctrl+shift+f";   // xdotool's name of Control+Shift+KeyF
inline constexpr std::string_view teclas_de_sonda = "ctrl+shift+l";   // Control+Shift+KeyL

struct AjustesDeCarga {
  int duracion_s = 600;
  double llamadas_por_s = 100;     // 0: no calls but the cycles' and the probe's
  double pulsaciones_por_s = 5;    // 0: no presses
  int salida_cada_s = 30;          // output window opened, moved and closed; 0: never
  int tabla_cada_s = 60;           // MVP table opened and closed; 0: never
  int estancado_cada_s = 600;      // the effect endpoint stalls once a period; 0: never
  int estancado_desde_s = 240;     // from this second of each period
  int estancado_durante_s = 60;
  int muestra_cada_s = 15;         // samples, the page's reports and the probes
  int limite_ms = 10000;           // a reply later than this is missing
  int tarde_ms = 1000;             // a reply later than this is late
  std::string comandos;            // comma-separated names to keep from the mix; empty: all
};

// The defaults above, each replaced by its AGUANTE_* variable when set (AGUANTE_DURACION_S,
// AGUANTE_LLAMADAS_POR_S, AGUANTE_PULSACIONES_POR_S, AGUANTE_SALIDA_CADA_S, AGUANTE_TABLA_CADA_S,
// AGUANTE_ESTANCADO_CADA_S, AGUANTE_ESTANCADO_DESDE_S, AGUANTE_ESTANCADO_DURANTE_S, AGUANTE_MUESTRA_CADA_S,
// AGUANTE_LIMITE_MS, AGUANTE_TARDE_MS, AGUANTE_COMANDOS).
Resultado<AjustesDeCarga> ajustes_de_carga_del_entorno(AjustesDeCarga base = {});

// Whether the effect endpoint is stalled at this point of the run.
bool estancado_en(const AjustesDeCarga& a, std::chrono::steady_clock::duration desde_el_inicio);

// The page's script: configure the two shortcuts (report 0), run the load (a report every sample period,
// the step's counters at the end), then one last call as the barrier. `origen` is the panel's.
nlohmann::json guion_de_carga(const AjustesDeCarga& a, const std::string& origen);
inline constexpr std::size_t paso_de_la_carga = 2;
inline constexpr std::size_t paso_de_la_barrera = 3;

// The mix of calls, every command given valid arguments; `eco` is the event the page counts.
nlohmann::json mezcla_de_comandos(const std::string& origen, const std::string& comandos = "");
inline constexpr std::string_view evento_eco = "carga:eco";

}  // namespace brevantix::demo
