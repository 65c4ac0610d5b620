#pragma once
// The program's one WebView2 environment: the browser process with its user-data folder, made through a
// factory (the loader's, or a test's fake), and the wait for the runtime's asynchronous answers.

#include <windows.h>

#include <WebView2.h>

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/webview2/espera_webview2.hpp"
#include "plataforma/webview2/manejador_com.hpp"
#include "plataforma/webview2/opciones_de_entorno_webview2.hpp"

namespace brevantix::windows {

// CreateCoreWebView2EnvironmentWithOptions with no browser folder (the installed runtime).
using FabricaDeEntorno = std::function<HRESULT(PCWSTR carpeta_de_datos, ICoreWebView2EnvironmentOptions* opciones,
                                              ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* al_crear)>;

// The loader's, from WebView2Loader.dll beside the executable; loaded at the first call.
FabricaDeEntorno fabrica_del_cargador();

// The failure text when no runtime is installed.
inline constexpr const char* texto_sin_runtime =
    "the Microsoft Edge WebView2 Runtime is not installed; get it from "
    "https://developer.microsoft.com/microsoft-edge/webview2/";

// On the UI thread: creates the environment and runs the thread's messages until the runtime answers.
// Gives one reference.
Resultado<ICoreWebView2Environment*> crear_entorno(const FabricaDeEntorno& fabrica, const std::filesystem::path& datos,
                                                   AjustesDelEntorno ajustes);

}  // namespace brevantix::windows
