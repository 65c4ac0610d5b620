#pragma once
// atajos.json: the shortcut configuration saved across restarts. The token never goes into the file: it
// lives in the credential store (service "Brevantix", account "atajos").

#include <optional>
#include <string>
#include <string_view>

#include "atajos/atajos.hpp"
#include "plataforma/servicios/carpetas.hpp"
#include "plataforma/servicios/llavero.hpp"

namespace brevantix {

inline constexpr std::string_view archivo_de_atajos = "atajos.json";

class AlmacenDeAtajos {
 public:
  AlmacenDeAtajos(Carpetas& carpetas, Llavero& llavero);

  // Absent when there is no data directory, or the file is missing, unreadable or invalid. An empty token
  // in the file is taken from the credential store; a token holding a control character, from either, is
  // taken as none.
  std::optional<Configuracion> cargar();

  // Stores a non-empty token in the credential store and replaces the file; failures are ignored.
  void guardar(const Configuracion& configuracion);

 private:
  Carpetas& carpetas_;
  Llavero& llavero_;
};

// Strict reading of the file's text; absent when it is not a valid configuration.
std::optional<Configuracion> leer_configuracion(std::string_view texto);

// The file's text: two-space indentation, members in their order, no final newline.
std::string escribir_configuracion(const Configuracion& configuracion);

}  // namespace brevantix
