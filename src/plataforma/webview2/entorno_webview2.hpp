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

// Runs the thread's messages until `listo` holds; fails if the loop is told to quit meanwhile (the quit is
// posted again for the outer loop).
Hecho esperar_con_mensajes(const std::function<bool()>& listo);

// Asks the runtime for an object through a completion handler and runs the thread's messages until it
// answers; gives one reference, or the failure's code (ERROR_CANCELLED when the loop was told to quit).
template <class Manejador, class Objeto>
std::expected<Objeto*, HRESULT> pedir_y_esperar(const IID& iid_del_manejador,
                                                const std::function<HRESULT(Manejador*)>& pedir) {
  // Shared with the handler, which the runtime may still call after a wait given up.
  struct Respuesta {
    bool llegada = false;
    HRESULT hr = E_FAIL;
    Objeto* objeto = nullptr;
    ~Respuesta() {
      if (objeto) objeto->Release();
    }
  };
  auto respuesta = std::make_shared<Respuesta>();
  Ref<Manejador> al_responder(manejador<Manejador, HRESULT, Objeto*>(iid_del_manejador, [respuesta](HRESULT hr, Objeto* o) {
    respuesta->llegada = true;
    respuesta->hr = hr;
    if (SUCCEEDED(hr) && o && !respuesta->objeto) {
      o->AddRef();
      respuesta->objeto = o;
    }
    return S_OK;
  }));
  if (const HRESULT hr = pedir(al_responder.get()); FAILED(hr)) return std::unexpected(hr);
  if (!esperar_con_mensajes([&] { return respuesta->llegada; })) return std::unexpected(HRESULT_FROM_WIN32(ERROR_CANCELLED));
  if (FAILED(respuesta->hr)) return std::unexpected(respuesta->hr);
  if (!respuesta->objeto) return std::unexpected(E_POINTER);
  return std::exchange(respuesta->objeto, nullptr);
}

}  // namespace brevantix::windows
