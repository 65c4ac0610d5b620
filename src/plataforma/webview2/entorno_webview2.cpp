#include "plataforma/webview2/entorno_webview2.hpp"

#include "plataforma/webview2/fallo_webview2.hpp"
#include "plataforma/webview2/manejador_com.hpp"
#include "plataforma/windows/ejecutable_propio_windows.hpp"

namespace brevantix::windows {
namespace {

using CrearConOpciones = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

}  // namespace

FabricaDeEntorno fabrica_del_cargador() {
  return [](PCWSTR datos, ICoreWebView2EnvironmentOptions* opciones,
            ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* al_crear) -> HRESULT {
    // Beside the executable only, never from the search path; kept loaded, since the runtime calls into it.
    static const CrearConOpciones crear = []() -> CrearConOpciones {
      auto ejecutable = ruta_del_ejecutable();
      if (!ejecutable) return nullptr;
      const auto dll = ejecutable->parent_path() / L"WebView2Loader.dll";
      HMODULE cargador = LoadLibraryExW(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
      if (!cargador) return nullptr;
      return reinterpret_cast<CrearConOpciones>(
          reinterpret_cast<void*>(GetProcAddress(cargador, "CreateCoreWebView2EnvironmentWithOptions")));
    }();
    if (!crear) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    return crear(nullptr, datos, opciones, al_crear);
  };
}

Hecho esperar_con_mensajes(const std::function<bool()>& listo) {
  while (!listo()) {
    MSG m;
    const BOOL r = GetMessageW(&m, nullptr, 0, 0);
    if (r == -1) return fallo(error_del_sistema("GetMessageW"));
    if (r == 0) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return fallo("the window system is shutting down");
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return {};
}

Resultado<ICoreWebView2Environment*> crear_entorno(const FabricaDeEntorno& fabrica, const std::filesystem::path& datos,
                                                   AjustesDelEntorno ajustes) {
  Ref<ICoreWebView2EnvironmentOptions> opciones(nuevas_opciones_de_entorno(std::move(ajustes)));
  const std::wstring carpeta = datos.wstring();
  auto entorno = pedir_y_esperar<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, ICoreWebView2Environment>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [&](ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* al_crear) {
        return fabrica(carpeta.empty() ? nullptr : carpeta.c_str(), opciones.get(), al_crear);
      });
  if (entorno) return *entorno;
  const HRESULT hr = entorno.error();
  if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return fallo(texto_sin_runtime);
  if (hr == HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)) return fallo("WebView2Loader.dll could not be loaded from the program's folder");
  if (hr == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return fallo("the window system is shutting down");
  return fallo(texto_de_fallo_webview2("creating the environment", hr));
}

}  // namespace brevantix::windows
