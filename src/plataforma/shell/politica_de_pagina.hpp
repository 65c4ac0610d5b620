#pragma once
// The page policy every engine wires into every web view it makes, judged here once:
// - navigation: a remote document may not reach the program's own scheme or local files, in the top
//   document or a frame; a window that keeps to trusted origins keeps its top document there;
// - new windows a page asks for: refused (only the program opens windows);
// - downloads a page starts: cancelled (the program saves files itself);
// - permission requests: all denied (geolocation, notifications, pointer lock, camera, microphone, the
//   clipboard, screen capture and whatever else an engine asks about).

#include <string>
#include <string_view>
#include <vector>

namespace brevantix {

struct PoliticaDePagina {
  std::string esquema_propio;
  // Where the top document keeps to ("scheme://host[:port]"); empty: anywhere.
  std::vector<std::string> confiados;

  // A navigation to `destino` asked while the view shows `documento` (empty: nothing yet), or a redirect.
  bool navegacion_permitida(std::string_view destino, std::string_view documento, bool redireccion) const;
  // The top document becoming the one at `destino`, asked with referrer `referente` (empty: none).
  bool documento_principal_permitido(std::string_view destino, std::string_view referente) const;

  static constexpr bool ventanas_nuevas_permitidas = false;
  static constexpr bool descargas_permitidas = false;
  static constexpr bool permisos_concedidos = false;
};

// The origin of a document at `direccion`, as location.origin gives it: "scheme://host[:port]" for the
// web's schemes, "<esquema_propio>://localhost" for the program's own pages, "null" for everything else
// (about:blank, data:, unparsable addresses).
std::string origen_de_direccion(std::string_view direccion);

}  // namespace brevantix
