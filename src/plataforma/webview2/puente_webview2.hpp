#pragma once
// The page bridge on WebView2: gives each window's web view the page script and its sender, turns web
// messages into requests of the portable bridge (the origin from the message's source, which the browser
// process reports for the sending document and a page cannot forge), posts replies back to the web view
// that asked, and keeps pages from downloading or opening windows by themselves. Written against the SDK's
// COM interfaces only, so it runs against fakes as well as against the runtime. UI thread only, except the
// replies, which may be given from any thread.

#include <windows.h>

#include <WebView2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/servicios/hilo_ui.hpp"
#include "plataforma/shell/paginas.hpp"

namespace brevantix::windows {

// The origin a document at `direccion` has, as location.origin gives it: "scheme://host[:port]" for the
// web's schemes, "brevantix://localhost" for the program's own pages, "null" for everything else
// (about:blank, data:, unparsable addresses).
std::string origen_de_direccion(std::string_view direccion);

// A web message's text: "<id>\n<request framing without the origin>"; the id, or nullopt.
struct MensajeDePagina {
  std::uint64_t id;
  PeticionDePagina peticion;
};
std::optional<MensajeDePagina> leer_mensaje(std::string_view texto, std::string origen);
// The JSON array form, with byte arrays: [text, key, binary string, ...].
std::optional<MensajeDePagina> leer_mensaje_con_bytes(std::string_view json, std::string origen);

class PuenteWebView2 final : public MotorDePaginas {
 public:
  using BuscarVentana = std::function<std::shared_ptr<Ventana>(std::string_view)>;
  using LeerMonitores = std::function<Resultado<std::vector<Monitor>>()>;

  // `esquema_propio`: the scheme of the program's own pages, which the navigation rules keep pages from.
  PuenteWebView2(HiloUi& ui, std::string nombre_de_la_app, std::string version_de_la_app, std::string esquema_propio,
                 BuscarVentana ventanas, LeerMonitores monitores);
  ~PuenteWebView2() override;
  PuenteWebView2(const PuenteWebView2&) = delete;
  PuenteWebView2& operator=(const PuenteWebView2&) = delete;

  PuenteDePaginas& paginas() { return paginas_; }

  // Before the first navigation of the window's web view. `confiados`: the origins its top document keeps
  // to (empty: any).
  Hecho conectar(const std::string& etiqueta, ICoreWebView2* vista, std::vector<std::string> confiados = {});
  // A load the program asks for, which the page rules let through (the program's own pages included).
  Hecho navegar(std::string_view etiqueta, const std::string& direccion);
  // The window closed: its handlers go, and replies still owed to it are dropped.
  void desconectar(std::string_view etiqueta);

  void evaluar_en(const std::string& etiqueta, const std::string& guion, std::function<void()> hecho) override;
  std::shared_ptr<Ventana> ventana(std::string_view etiqueta) override;
  Resultado<std::vector<Monitor>> monitores() override;

 private:
  struct Vista;
  void al_recibir(const std::shared_ptr<Vista>& vista, ICoreWebView2WebMessageReceivedEventArgs* args);

  HiloUi& ui_;
  std::string esquema_propio_;
  BuscarVentana ventanas_;
  LeerMonitores monitores_;
  std::map<std::string, std::shared_ptr<Vista>, std::less<>> vistas_;
  PuenteDePaginas paginas_;
};

}  // namespace brevantix::windows
