#pragma once
// Turning a configuration into live system-wide shortcuts, and the two commands that do it or report it.

#include <string>
#include <vector>

#include "atajos/servicios.hpp"

namespace brevantix {

struct EstadoDeAtajos {
  std::vector<std::string> puestos;
  std::vector<AtajoFallido> fallidos;
  bool conToken = false;
  bool operator==(const EstadoDeAtajos&) const = default;
};

JsonOrdenado a_json(const EstadoDeAtajos& estado);

// Registers the entries that pass the typing rule and the service and keeps the configuration, all under
// the state lock; then saves it with the state free. Only what changed is touched: shortcuts the new list
// no longer names are released, new ones registered, and those in both stay registered throughout. The
// outcome is the same as releasing everything and registering the list afresh.
EstadoDeAtajos aplicar_configuracion(ServiciosDeAtajos& s, Configuracion configuracion);

inline constexpr std::string_view token_con_controles = "El token no puede llevar caracteres de control.";

// An empty token keeps the one in use; the list and the base address are always taken as received. A
// token holding control characters would forge request headers: it is refused before anything is logged,
// kept, saved or registered.
Resultado<EstadoDeAtajos> configurar_atajos(ServiciosDeAtajos& s, std::vector<AtajoDeEfecto> lista, std::string token,
                                 std::string baseUrl);

EstadoDeAtajos estado_de_atajos(Atajos& estado);

// Once, in the setup step: applies the saved configuration, if any.
void restaurar_atajos_guardados(ServiciosDeAtajos& s);

}  // namespace brevantix
