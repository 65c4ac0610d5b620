/*
 * Presents a plain settings struct to the WebView2 runtime as COM objects that count their
 * references and delete themselves at the last release. The runtime reads the options through
 * their getters and asks for the list of custom schemes, which is built anew on each request from
 * the stored names. Strings and the list go out in task memory that the receiver frees. Apart from
 * the one for the browser arguments, the setters refuse, so the other values stay as built.
 */
#include "plataforma/webview2/opciones_de_entorno_webview2.hpp"

#include <atomic>
#include <cwchar>

namespace brevantix::windows {
namespace {

// A copy in the task allocator, which is how the runtime expects every string it is handed to free.
LPWSTR copia(const std::wstring& texto) {
  // One more character for the terminator: "abc" takes four wchar_t, eight bytes. An empty text
  // still allocates one, so null means that the allocation failed.
  auto* p = static_cast<LPWSTR>(CoTaskMemAlloc((texto.size() + 1) * sizeof(wchar_t)));
  if (p) std::wmemcpy(p, texto.c_str(), texto.size() + 1);
  return p;
}

HRESULT dar(const std::wstring& texto, LPWSTR* v) {
  if (!v) return E_POINTER;
  *v = copia(texto);
  return *v ? S_OK : E_OUTOFMEMORY;
}

// The count starts at one, the reference held by whoever called new. The derived class passes its
// own pointer to restar so that delete runs on the full type, which this base, lacking a virtual
// destructor, could not do by itself.
class Contado {
 protected:
  ULONG sumar() { return ++cuenta_; }
  template <class Yo>
  ULONG restar(Yo* yo) {
    // Kept in a local because the counter goes away with the object in the delete.
    const ULONG quedan = --cuenta_;
    if (quedan == 0) delete yo;
    return quedan;
  }

 private:
  std::atomic<ULONG> cuenta_{1};
};

class RegistroDeEsquema final : public ICoreWebView2CustomSchemeRegistration, private Contado {
 public:
  explicit RegistroDeEsquema(std::wstring nombre) : nombre_(std::move(nombre)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** objeto) override {
    if (!objeto) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICoreWebView2CustomSchemeRegistration)) {
      *objeto = static_cast<ICoreWebView2CustomSchemeRegistration*>(this);
      AddRef();
      return S_OK;
    }
    *objeto = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return sumar(); }
  ULONG STDMETHODCALLTYPE Release() override { return restar(this); }

  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* v) override { return dar(nombre_, v); }
  // Secure, so its pages are a secure context like the panel's.
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* v) override { return poner(v, TRUE); }
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL) override { return E_NOTIMPL; }
  // No other origin may fetch from it.
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* cuantos, LPWSTR** origenes) override {
    if (!cuantos || !origenes) return E_POINTER;
    *cuantos = 0;
    *origenes = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32, LPCWSTR*) override { return E_NOTIMPL; }
  // brevantix://localhost/...: the host gives its documents a real origin.
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* v) override { return poner(v, TRUE); }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL) override { return E_NOTIMPL; }

 private:
  static HRESULT poner(BOOL* v, BOOL valor) {
    if (!v) return E_POINTER;
    *v = valor;
    return S_OK;
  }
  std::wstring nombre_;
};

class OpcionesDeEntorno final : public ICoreWebView2EnvironmentOptions,
                                public ICoreWebView2EnvironmentOptions4,
                                private Contado {
 public:
  explicit OpcionesDeEntorno(AjustesDelEntorno a) : ajustes_(std::move(a)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** objeto) override {
    if (!objeto) return E_POINTER;
    // The class inherits IUnknown twice, once through each interface. IUnknown is answered from
    // the first, so repeated queries for it give the same pointer, as COM identity demands. Each
    // branch casts to the interface asked for, because the two sit at different addresses inside
    // the object.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICoreWebView2EnvironmentOptions)) {
      *objeto = static_cast<ICoreWebView2EnvironmentOptions*>(this);
    } else if (IsEqualIID(iid, IID_ICoreWebView2EnvironmentOptions4)) {
      *objeto = static_cast<ICoreWebView2EnvironmentOptions4*>(this);
    } else {
      *objeto = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return sumar(); }
  ULONG STDMETHODCALLTYPE Release() override { return restar(this); }

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* v) override {
    return dar(ajustes_.argumentos_del_navegador, v);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR v) override {
    // A null argument clears the switches; a wstring must not be built from a null pointer.
    ajustes_.argumentos_del_navegador = v ? v : L"";
    return S_OK;
  }
  // The system's language; the oldest runtime is the one the SDK was made for, as the SDK's own options say.
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* v) override { return dar(L"", v); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* v) override {
    return dar(BREVANTIX_WEBVIEW2_VERSION_OBJETIVO, v);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* v) override {
    if (!v) return E_POINTER;
    *v = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(UINT32* cuantos,
                                                         ICoreWebView2CustomSchemeRegistration*** registros) override {
    if (!cuantos || !registros) return E_POINTER;
    const auto n = ajustes_.esquemas_propios.size();
    *cuantos = 0;
    *registros = nullptr;
    // No schemes is a success with a zero count and a null list, so there is nothing to free.
    if (n == 0) return S_OK;
    auto** lista = static_cast<ICoreWebView2CustomSchemeRegistration**>(CoTaskMemAlloc(n * sizeof(void*)));
    if (!lista) return E_OUTOFMEMORY;
    // Each registration is born with one reference, which passes to the caller along with the
    // array: two schemes give one block of two pointers and two objects, each to be released
    // separately.
    for (std::size_t i = 0; i < n; ++i) lista[i] = new RegistroDeEsquema(ajustes_.esquemas_propios[i]);
    *cuantos = static_cast<UINT32>(n);
    *registros = lista;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(UINT32, ICoreWebView2CustomSchemeRegistration**) override {
    return E_NOTIMPL;
  }

 private:
  AjustesDelEntorno ajustes_;
};

}  // namespace

ICoreWebView2EnvironmentOptions* nuevas_opciones_de_entorno(AjustesDelEntorno ajustes) {
  return new OpcionesDeEntorno(std::move(ajustes));
}

}  // namespace brevantix::windows
