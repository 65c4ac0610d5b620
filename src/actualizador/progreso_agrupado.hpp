#pragma once
// Download progress for a page. A download reports every chunk the network hands over (a few KiB each, a
// few thousand for an update), and each report is an evaluation in the page: the page would fall behind
// and the event queue drop reports, so that the lengths no longer add up to the total. Chunks are joined
// into one report at most every `intervalo`; what is left is reported before the end, so the reported
// lengths always add up to the bytes received.

#include <chrono>
#include <functional>

#include "actualizador/descarga_verificada.hpp"

namespace brevantix::actualizador {

using Reloj = std::function<std::chrono::steady_clock::time_point()>;

AvisosDeProgreso agrupar_avances(AvisosDeProgreso avisos, std::chrono::milliseconds intervalo,
                                 Reloj reloj = [] { return std::chrono::steady_clock::now(); });

}  // namespace brevantix::actualizador
