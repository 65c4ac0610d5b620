#pragma once
// The single grant: which windows, showing which documents, may call the program's commands. Which commands
// there are, and under which permission, each subsystem declares with its commands.

#include <string_view>
#include <vector>

namespace brevantix::config {

enum class Contexto { propio, panel, alterno };

// The windows and contexts the grant covers.
inline constexpr std::string_view ventanas_concedidas[] = {"main", "salida"};
inline constexpr Contexto contextos_concedidos[] = {Contexto::panel, Contexto::alterno, Contexto::propio};

struct EntradaDeAcceso {
  Contexto contexto;
  std::vector<std::string_view> ventanas;
};

// The grant as every allowed command's entries: one per context it covers.
std::vector<EntradaDeAcceso> entradas_de_la_concesion();

}  // namespace brevantix::config
