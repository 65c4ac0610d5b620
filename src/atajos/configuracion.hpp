#pragma once
// Turning a configuration into live system-wide shortcuts, and the two commands that do it or report it.

#include <span>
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

// Registers the entries that pass the typing rule (by their text, and by what their keys type on this
// keyboard as the service tells) and the service, and keeps the configuration, all under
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

// On the UI thread, once the service dropped shortcuts it held (the keys moved under them): the entries
// they served leave `puestos` for `fallidos` in list order, each with its reason (the typing rule's when its
// keys now type), and the log says so as it does for an application. A late call finds nothing to do.
void atender_perdidos(ServiciosDeAtajos& s);

// The service's late answers for the entries of the last application: each change moves the first entry
// of its combination between `puestos` and `fallidos` (a new reason replaces the old) and is logged, a
// registration with the trigger the system chose. False, changing nothing, while the state is busy.
bool tomar_cambios(ServiciosDeAtajos& s, std::span<const CambioDeAtajo> cambios);

// Once, in the setup step: applies the saved configuration, if any.
void restaurar_atajos_guardados(ServiciosDeAtajos& s);

}  // namespace brevantix
