#pragma once
// A failed WebView2 call as a failure text: the call's name and the system's text for its HRESULT.

#include <windows.h>

#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {

inline std::string texto_de_fallo_webview2(std::string_view llamada, HRESULT hr) {
  return "WebView2: " + std::string(llamada) + " failed: " + texto_de_error(static_cast<unsigned long>(hr));
}

inline Hecho comprobar_webview2(HRESULT hr, std::string_view llamada) {
  if (SUCCEEDED(hr)) return {};
  return fallo(texto_de_fallo_webview2(llamada, hr));
}

}  // namespace brevantix::windows
