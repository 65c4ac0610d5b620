#pragma once
// The web view's settings that show in a window, and so on a stream when the window is captured.

#include <windows.h>

#include <WebView2.h>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/ventanas.hpp"

namespace brevantix::windows {

// The captured window's colour before its page paints: the program's pages' own dark background, where the
// runtime would show white.
inline constexpr COREWEBVIEW2_COLOR fondo_capturado{255, 0x08, 0x08, 0x0c};

// In every window: no page zoom (keys, wheel or pinch) and no address bubble on hover. In a captured
// window also no browser keys (reload, print, find would act inside the captured image) and the dark
// background; the panel keeps them, since reloading a stuck panel is useful and its print and find dialogs are
// seen by nobody but the streamer. A runtime too old for a setting goes without it.
Hecho aplicar_preferencias(ICoreWebView2Controller* controlador, ICoreWebView2Settings* preferencias,
                           const AjustesDeVentana& ajustes);

}  // namespace brevantix::windows
