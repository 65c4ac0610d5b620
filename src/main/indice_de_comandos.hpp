#pragma once
// Every name a page may call, found once per request: the program's entries, the updater's group and the
// shell's built-ins, each with who may call it. The permission lists are read from the same entries.

#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "config/permisos.hpp"
#include "main/comandos_de_actualizacion.hpp"
#include "main/entrada_de_comando.hpp"
#include "plataforma/comun/resultado.hpp"

namespace brevantix {

struct EntradaDelIndice {
  const Comando* comando = nullptr;                       // one of the program's
  const EntradaDeActualizacion* actualizacion = nullptr;  // one of the updater's
  // Neither: one of the shell's built-ins.
  std::vector<config::EntradaDeAcceso> acceso;  // who may call it: one entry per context of the grant
};

struct Permiso {
  std::string_view id;
  std::vector<std::string_view> comandos;
};

class IndiceDeComandos {
 public:
  using Entradas = std::map<std::string_view, EntradaDelIndice, std::less<>>;

  // Exact, case-sensitive; nullptr for any other name.
  const EntradaDelIndice* buscar(std::string_view nombre) const;
  const Entradas& entradas() const { return entradas_; }
  // The program's permissions in the order first named, each with its commands in table order.
  const std::vector<Permiso>& permisos() const { return permisos_; }
  const std::vector<std::string_view>& integrados() const { return integrados_; }
  const std::vector<std::string_view>& del_actualizador() const { return del_actualizador_; }

 private:
  friend Resultado<IndiceDeComandos> construir_indice(std::span<const Comando>, std::span<const EntradaDeActualizacion>,
                                                      std::span<const std::string_view>);
  Entradas entradas_;
  std::vector<Permiso> permisos_;
  std::vector<std::string_view> integrados_;
  std::vector<std::string_view> del_actualizador_;
};

// Fails when two entries, in any groups, share a name.
Resultado<IndiceDeComandos> construir_indice(std::span<const Comando> programa,
                                             std::span<const EntradaDeActualizacion> actualizacion,
                                             std::span<const std::string_view> integrados);

// The program's, built on first use (start-up builds it before any request and refuses to start without it).
const Resultado<IndiceDeComandos>& indice_del_programa();
// The same, or an empty index, where every name is refused, when it could not be built.
const IndiceDeComandos& indice_de_comandos();

}  // namespace brevantix
