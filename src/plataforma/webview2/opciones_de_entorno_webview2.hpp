#pragma once
// The options the WebView2 environment is created with, as our own COM object: the SDK's ready-made one
// needs WRL, which MinGW lacks. Carries the browser's extra arguments and the registration of the program's
// own scheme (a host part, treated as secure, reachable from its own origin only).

#include <windows.h>

#include <WebView2.h>

#include <string>
#include <vector>

namespace brevantix::windows {

// The switches every web view of the program runs with (one environment, so one set: a second environment
// with other options fails to be created). The runtime's usual ones as the shipped browser apps have them, so
// media may play without a gesture; and a covered or minimised window keeps painting at full rate, because
// the output window is captured while other windows cover it ("al fondo") and Chromium's native window
// occlusion would otherwise stop painting it and throttle its timers and animation frames.
inline constexpr wchar_t argumentos_del_navegador[] =
    L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection,CalculateNativeWinOcclusion"
    L" --disable-backgrounding-occluded-windows --autoplay-policy=no-user-gesture-required";

struct AjustesDelEntorno {
  std::wstring argumentos_del_navegador;
  std::vector<std::wstring> esquemas_propios;  // "brevantix"
};

// A new options object with one reference, which the caller releases.
ICoreWebView2EnvironmentOptions* nuevas_opciones_de_entorno(AjustesDelEntorno ajustes);

}  // namespace brevantix::windows
