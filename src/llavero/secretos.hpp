#pragma once
// The program's own entries in the credential store: service "Brevantix", one account per use.

#include <memory>
#include <string>
#include <string_view>

#include "plataforma/servicios/llavero.hpp"

namespace brevantix {

inline constexpr std::string_view cuenta_de_acceso = "acceso";  // the saved sign-in
inline constexpr std::string_view cuenta_de_atajos = "atajos";  // the shortcut token

ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> abrir_entrada(Llavero& llavero, std::string_view cuenta);

// Open the entry and do one operation; an entry that cannot be opened fails with the store's description.
ResultadoDelLlavero<void> guardar_secreto(Llavero& llavero, std::string_view cuenta, std::string_view texto);
ResultadoDelLlavero<std::string> leer_secreto(Llavero& llavero, std::string_view cuenta);

}  // namespace brevantix
