#pragma once
// The options the WebView2 environment is created with, as our own COM object: the SDK's ready-made one
// needs WRL, which MinGW lacks. Carries the browser's extra arguments and the registration of the program's
// own scheme (a host part, treated as secure, reachable from its own origin only).

#include <windows.h>

#include <WebView2.h>

#include <string>
#include <vector>

namespace brevantix::windows {

struct AjustesDelEntorno {
  std::wstring argumentos_del_navegador;
  std::vector<std::wstring> esquemas_propios;  // "brevantix"
};

// A new options object with one reference, which the caller releases.
ICoreWebView2EnvironmentOptions* nuevas_opciones_de_entorno(AjustesDelEntorno ajustes);

}  // namespace brevantix::windows
