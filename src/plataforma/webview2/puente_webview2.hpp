#pragma once
// One WebView2 web view's side of the page bridge and of the page policy: the page script and its sender,
// web messages turned into requests (the origin from the message's source, which the browser process
// reports for the sending document and a page cannot forge), replies posted back to the view, new
// documents reported, and the policy's guards (navigations, new windows, downloads, permissions, screen
// capture). Written against the SDK's COM interfaces only, so it runs against fakes as well as against the
// runtime. UI thread only.

#include <windows.h>

#include <WebView2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plataforma/shell/motor.hpp"

namespace brevantix::windows {

// A web message's text: "<id>\n<request framing without the origin>"; the id, or nullopt.
struct MensajeDePagina {
  std::uint64_t id;
  PeticionDePagina peticion;
};
std::optional<MensajeDePagina> leer_mensaje(std::string_view texto, std::string origen);
// The JSON array form, with byte arrays: [text, key, binary string, ...].
std::optional<MensajeDePagina> leer_mensaje_con_bytes(std::string_view json, std::string origen);

class PuenteWebView2 {
 public:
  // Before the first navigation of `vista`: its settings, both page scripts (waited for with the thread's
  // messages, since the runtime runs them only once it has answered), the handlers and the guards.
  static Resultado<std::unique_ptr<PuenteWebView2>> conectar(ICoreWebView2* vista, PoliticaDePagina politica,
                                                             AvisosDeVista avisos);
  ~PuenteWebView2();
  PuenteWebView2(const PuenteWebView2&) = delete;
  PuenteWebView2& operator=(const PuenteWebView2&) = delete;

  // A load the program asks for, which the page rules let through (the program's own pages included).
  Hecho navegar(std::string_view direccion);
  std::string direccion_actual();
  std::string origen_del_documento();
  void evaluar(const std::string& guion, std::function<void()> hecho);

  struct Estado;  // what the handlers share with the bridge

 private:
  explicit PuenteWebView2(std::shared_ptr<Estado> estado);
  std::shared_ptr<Estado> estado_;
};

}  // namespace brevantix::windows
