#include "llavero/comandos_de_clave.hpp"

#include "llavero/clave_guardada.hpp"
#include "llavero/secretos.hpp"

namespace brevantix {

Resultado<JsonOrdenado> guardar_clave(Llavero& llavero, std::string_view email, std::string_view clave) {
  // Length only: a value of blanks is a value.
  if (email.empty() || clave.empty()) return fallo("faltan el correo o la contraseña");
  ClaveGuardada registro{std::string(email), std::string(clave)};
  BorradoAlSalir borrar_clave(registro.clave);
  auto forma = forma_guardada(registro);
  if (!forma) return fallo("no se pudo preparar: " + forma.error());
  BorradoAlSalir borrar_forma(*forma);
  auto entrada = abrir_entrada(llavero, cuenta_de_acceso);
  if (!entrada) return fallo("no se pudo abrir el llavero: " + entrada.error().descripcion);
  if (auto hecho = (*entrada)->fijar(*forma); !hecho) {
    return fallo("el llavero no lo aceptó: " + hecho.error().descripcion);
  }
  return JsonOrdenado(nullptr);
}

JsonOrdenado leer_clave(Llavero& llavero) {
  auto entrada = abrir_entrada(llavero, cuenta_de_acceso);
  if (!entrada) return nullptr;
  auto leido = (*entrada)->leer();
  if (!leido) return nullptr;
  BorradoAlSalir borrar_leido(*leido);
  auto registro = leer_forma_guardada(*leido);
  if (!registro) return nullptr;
  BorradoAlSalir borrar_clave(registro->clave);
  JsonOrdenado respuesta;
  respuesta["email"] = registro->email;
  respuesta["clave"] = registro->clave;
  return respuesta;
}

Resultado<JsonOrdenado> olvidar_clave(Llavero& llavero) {
  auto entrada = abrir_entrada(llavero, cuenta_de_acceso);
  if (!entrada) return fallo("no se pudo abrir el llavero: " + entrada.error().descripcion);
  if (auto hecho = (*entrada)->borrar(); !hecho && hecho.error().tipo != TipoDeFalloDelLlavero::sin_entrada) {
    return fallo("el llavero no la soltó: " + hecho.error().descripcion);
  }
  return JsonOrdenado(nullptr);
}

}  // namespace brevantix
