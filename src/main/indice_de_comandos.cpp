#include "main/indice_de_comandos.hpp"

#include <algorithm>

#include "main/comandos.hpp"
#include "plataforma/shell/comandos_integrados.hpp"

namespace brevantix {

const EntradaDelIndice* IndiceDeComandos::buscar(std::string_view nombre) const {
  const auto it = entradas_.find(nombre);
  return it == entradas_.end() ? nullptr : &it->second;
}

Resultado<IndiceDeComandos> construir_indice(std::span<const Comando> programa,
                                             std::span<const EntradaDeActualizacion> actualizacion,
                                             std::span<const std::string_view> integrados) {
  IndiceDeComandos indice;
  const auto concesion = config::entradas_de_la_concesion();
  auto agregar = [&](std::string_view nombre, EntradaDelIndice entrada) -> Hecho {
    entrada.acceso = concesion;
    if (!indice.entradas_.emplace(nombre, std::move(entrada)).second) {
      return fallo("the command `" + std::string(nombre) + "` is declared twice");
    }
    return {};
  };
  for (const auto& c : programa) {
    if (auto hecho = agregar(c.nombre, {.comando = &c}); !hecho) return fallo(hecho.error());
    auto permiso = std::ranges::find(indice.permisos_, c.permiso, &Permiso::id);
    if (permiso == indice.permisos_.end()) permiso = indice.permisos_.insert(permiso, Permiso{c.permiso, {}});
    permiso->comandos.push_back(c.nombre);
  }
  for (const auto& e : actualizacion) {
    if (auto hecho = agregar(e.nombre, {.actualizacion = &e}); !hecho) return fallo(hecho.error());
    indice.del_actualizador_.push_back(e.nombre);
  }
  for (auto nombre : integrados) {
    if (auto hecho = agregar(nombre, {}); !hecho) return fallo(hecho.error());
    indice.integrados_.push_back(nombre);
  }
  return indice;
}

const Resultado<IndiceDeComandos>& indice_del_programa() {
  static const auto nombres_integrados = nombres_de_comandos_integrados();
  static const auto indice =
      construir_indice(comandos_del_programa(), ComandosDeActualizacion::entradas(), nombres_integrados);
  return indice;
}

const IndiceDeComandos& indice_de_comandos() {
  static const IndiceDeComandos vacio;
  const auto& indice = indice_del_programa();
  return indice ? *indice : vacio;
}

}  // namespace brevantix
