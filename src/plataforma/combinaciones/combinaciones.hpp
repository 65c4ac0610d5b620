#pragma once
// The grammar of shortcut combinations ("Control+Shift+KeyA", "ctrl + a", "F5"): modifier words first,
// then exactly one key, named by its KeyboardEvent code or one of the accepted aliases; letter case and
// blanks next to "+" do not matter.

#include <string>
#include <string_view>
#include <vector>

#include "plataforma/servicios/atajos_globales.hpp"

namespace brevantix {

// The parts the grammar reads: the text split at every "+", each part without the blanks round it (empty
// parts stay, as parts).
std::vector<std::string_view> partes_de_combinacion(std::string_view texto);

// The failure texts are the service's descriptions, shown to the streamer.
Resultado<Combinacion> interpretar_combinacion(std::string_view texto);

// Our text form: the modifiers present in the order Control, Alt, Shift, Super, then the key's code name,
// joined by "+" ("Control+Shift+KeyA", "F5").
std::string texto_de_combinacion(const Combinacion& combinacion);

}  // namespace brevantix
