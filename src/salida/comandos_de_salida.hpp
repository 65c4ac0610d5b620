#pragma once
// The six output commands. The window is found by its label every time; nothing about it is kept in
// memory between commands, only the remembered place in "salida.json".

#include <span>
#include <string_view>

#include "main/entrada_de_comando.hpp"
#include "plataforma/servicios/carpetas.hpp"
#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/shell.hpp"
#include "salida/estado.hpp"
#include "salida/sitio.hpp"

namespace brevantix {

inline constexpr std::string_view etiqueta_de_salida = "salida";

// Closes any output window, then opens a new one on `url` at the largest portrait size the main window's
// monitor holds, placed and stacked as remembered.
Resultado<EstadoDeSalida> abrir_salida(Shell& shell, Carpetas& carpetas, std::string_view url, bool siempre_encima);
EstadoDeSalida cerrar_salida(Shell& shell);
EstadoDeSalida estado_de_salida(Shell& shell, Carpetas& carpetas);
Hecho salida_siempre_encima(Shell& shell, bool encima);
Hecho salida_al_fondo(Shell& shell, Carpetas& carpetas, bool fondo);
Resultado<EstadoDeSalida> colocar_salida(Shell& shell, Carpetas& carpetas, Sitio sitio);

// The six as entries of the program's table.
std::span<const Comando> comandos_de_salida();

}  // namespace brevantix
