/*
 * Turns off what the web view would show by itself, through the base settings or a later interface
 * asked for with QueryInterface. A setting the runtime refuses ends the work at once with that
 * error, leaving the later ones untouched, whereas an interface the runtime lacks is passed over
 * and still counts as success.
 */
#include "plataforma/webview2/preferencias_webview2.hpp"

#include "plataforma/webview2/fallo_webview2.hpp"
#include "plataforma/webview2/manejador_com.hpp"

namespace brevantix::windows {
namespace {

// The later interface when the runtime has it; a failed query leaves `r` empty.
template <class T>
bool pedir(IUnknown* objeto, const IID& iid, Ref<T>& r) {
  return SUCCEEDED(objeto->QueryInterface(iid, reinterpret_cast<void**>(r.out()))) && r;
}

}  // namespace

Hecho aplicar_preferencias(ICoreWebView2Controller* controlador, ICoreWebView2Settings* p, const AjustesDeVentana& a) {
  if (auto r = comprobar_webview2(p->put_IsZoomControlEnabled(FALSE), "IsZoomControlEnabled"); !r) return r;
  if (auto r = comprobar_webview2(p->put_IsStatusBarEnabled(FALSE), "IsStatusBarEnabled"); !r) return r;
  if (Ref<ICoreWebView2Settings5> p5; pedir(p, IID_ICoreWebView2Settings5, p5)) {
    if (auto r = comprobar_webview2(p5->put_IsPinchZoomEnabled(FALSE), "IsPinchZoomEnabled"); !r) return r;
  }
  if (!a.capturada) return {};
  if (Ref<ICoreWebView2Settings3> p3; pedir(p, IID_ICoreWebView2Settings3, p3)) {
    if (auto r = comprobar_webview2(p3->put_AreBrowserAcceleratorKeysEnabled(FALSE), "AreBrowserAcceleratorKeysEnabled"); !r) {
      return r;
    }
  }
  // The background belongs to the controller, not to the settings object, hence the query on
  // another interface.
  if (Ref<ICoreWebView2Controller2> c2; pedir(controlador, IID_ICoreWebView2Controller2, c2)) {
    if (auto r = comprobar_webview2(c2->put_DefaultBackgroundColor(fondo_capturado), "DefaultBackgroundColor"); !r) return r;
  }
  return {};
}

}  // namespace brevantix::windows
