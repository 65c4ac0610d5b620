// The Win32 shell with real windows, over the WebView2 doubles that answer later from the message loop as
// the runtime does, under the same contract as the double and the GTK shell. The pages are the doubles' web
// views: the test plays their requests, and reads the scripts the shell ran in them.
#include <windows.h>

#include "contratos/shell_contrato.hpp"
#include "dobles/webview2_doble.hpp"
#include "plataforma/webview2/shell_win32.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::contrato {

struct ShellWin32 {
  static constexpr bool espera_al_crear = true;  // the controller answers from the loop

  ShellWin32() {
    AjustesDelShell a;
    a.nombre_de_la_app = "Brevantix";
    a.version_de_la_app = "0.0.0";
    a.pagina_de_carga = [] { return std::string("<p>contrato</p>"); };
    a.politica_de_contenido = "default-src 'self'";
    real = std::make_unique<windows::ShellWin32>(
        std::move(a), [this](PCWSTR, ICoreWebView2EnvironmentOptions*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* h) {
          // "Asynchronously ...": the environment too comes from the loop.
          h->AddRef();
          dobles::webview2::bucle_de_los_dobles().publicar([this, h] {
            h->Invoke(S_OK, &entorno);
            h->Release();
          });
          return S_OK;
        });
    auto iniciado = real->iniciar();
    EXPECT_TRUE(iniciado) << (iniciado ? "" : iniciado.error());
    real->atender([this](Solicitud s, Responder r) {
      if (s.comando.starts_with("event.")) return real->comando_integrado(s, std::move(r));
      r(JsonOrdenado(nullptr));
    });
  }

  Shell& shell() { return *real; }
  BucleDelShell& bucle() { return *real; }
  AjustesDeVentana ajustes(const std::string& etiqueta, std::vector<std::string> eventos) {
    AjustesDeVentana a;
    a.etiqueta = etiqueta;
    a.titulo = "Contrato " + etiqueta;
    a.tamano = {320, 240};
    a.enfocar_al_mostrar = false;
    a.direccion = "https://contrato.test/pagina";
    eventos_[etiqueta] = std::move(eventos);
    return a;
  }
  // The web view of the open window with that label.
  dobles::webview2::WebViewFalsa* vista(const std::string& etiqueta) {
    for (auto& c : entorno.controladores) {
      wchar_t titulo[64] = {};
      if (!c->cerrado && IsWindow(c->padre) && GetWindowTextW(c->padre, titulo, 64) &&
          windows::a_utf8(titulo) == "Contrato " + etiqueta) {
        return &c->vista;
      }
    }
    return nullptr;
  }
  void escuchando(const std::string& etiqueta) {
    auto hecho = en_ui(*real, [&]() -> Hecho {
      auto* v = vista(etiqueta);
      if (!v) return fallo("no web view for " + etiqueta);
      int id = 0;
      for (const auto& e : eventos_[etiqueta]) {
        ++id;
        v->recibir_texto(v->fuente, std::to_string(id) + "\n\"event.listen\"" + JsonOrdenado{{"event", e}}.dump());
        if (v->mensajes.empty() || !v->mensajes.back().starts_with(std::to_string(id) + ":v")) {
          return fallo("not listening to " + e + ": " + (v->mensajes.empty() ? "no reply" : v->mensajes.back()));
        }
      }
      return {};
    });
    EXPECT_TRUE(hecho) << (hecho ? "" : hecho.error());
  }
  std::string origen() { return "https://contrato.test"; }
  int vistas(const std::string& etiqueta) {
    struct Busqueda {
      std::wstring titulo;
      int n = 0;
    } b{windows::a_utf16("Contrato " + etiqueta)};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM datos) -> BOOL {
          auto& b = *reinterpret_cast<Busqueda*>(datos);
          wchar_t titulo[64] = {};
          GetWindowTextW(hwnd, titulo, 64);
          if (b.titulo == titulo) ++b.n;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&b));
    return b.n;
  }
  // Each event the shell gave the page, read back from the script it ran there.
  std::vector<std::string> oidos(const std::string& etiqueta) {
    std::vector<std::string> o;
    auto* v = vista(etiqueta);
    if (!v) return o;
    for (const auto& g : v->guiones_ejecutados) {
      const auto desde = g.find("detail: "), hasta = g.rfind(" }));");
      if (desde == std::string::npos || hasta == std::string::npos) continue;
      const auto detalle = JsonOrdenado::parse(JsonOrdenado::parse(g.substr(desde + 8, hasta - desde - 8)).get<std::string>());
      o.push_back(detalle["event"].get<std::string>() + " " + detalle["payload"].dump());
    }
    return o;
  }
  void durante_la_creacion(std::function<void()> trabajo) { real->publicar(std::move(trabajo)); }

  dobles::webview2::EntornoFalso entorno;
  std::unique_ptr<windows::ShellWin32> real;
  std::map<std::string, std::vector<std::string>> eventos_;
};

using Shells = ::testing::Types<ShellWin32>;
INSTANTIATE_TYPED_TEST_SUITE_P(shell, ContratoDelShell, Shells);

}  // namespace brevantix::contrato
