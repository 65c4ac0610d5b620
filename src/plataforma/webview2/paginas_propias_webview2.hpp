#pragma once
// The program's own pages on WebView2: brevantix://localhost/ answered from the local page, with the
// content policy as a header, through the web view's resource requests. The scheme itself is registered
// when the environment is made.

#include <windows.h>

#include <WebView2.h>

#include <functional>
#include <memory>
#include <string>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::windows {

struct PaginasPropias {
  std::string esquema_propio;  // served at <esquema_propio>://localhost/
  std::function<std::string()> pagina_de_carga;
  std::string politica_de_contenido;
};

// Serves the pages to one web view for as long as it lives.
class ServidorDePaginasPropias {
 public:
  static Resultado<std::unique_ptr<ServidorDePaginasPropias>> servir(ICoreWebView2* vista, ICoreWebView2Environment* entorno,
                                                                     PaginasPropias paginas);
  ~ServidorDePaginasPropias();
  ServidorDePaginasPropias(const ServidorDePaginasPropias&) = delete;
  ServidorDePaginasPropias& operator=(const ServidorDePaginasPropias&) = delete;

 private:
  ServidorDePaginasPropias(ICoreWebView2* vista, ICoreWebView2Environment* entorno, PaginasPropias paginas);
  HRESULT atender(ICoreWebView2WebResourceRequestedEventArgs* args);

  ICoreWebView2* vista_;
  ICoreWebView2Environment* entorno_;
  PaginasPropias paginas_;
  std::wstring filtro_;  // what the web view sends us: every address under the scheme's localhost
  EventRegistrationToken token_{};
};

}  // namespace brevantix::windows
