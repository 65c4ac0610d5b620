#pragma once
// A COM callback object (event handler or completion handler) around a C++ callable: the SDK's handler
// interfaces are IUnknown plus one Invoke, and MinGW has no WRL Callback<> to make them.

#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

namespace brevantix::windows {

template <class Interfaz, class... Argumentos>
class ManejadorCom final : public Interfaz {
 public:
  ManejadorCom(const IID& iid, std::function<HRESULT(Argumentos...)> f) : iid_(iid), f_(std::move(f)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** objeto) override {
    if (!objeto) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
      *objeto = static_cast<Interfaz*>(this);
      AddRef();
      return S_OK;
    }
    *objeto = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++cuenta_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG quedan = --cuenta_;
    if (quedan == 0) delete this;
    return quedan;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Argumentos... a) override { return f_ ? f_(a...) : S_OK; }

 private:
  ~ManejadorCom() = default;
  const IID iid_;
  std::function<HRESULT(Argumentos...)> f_;
  std::atomic<ULONG> cuenta_{1};
};

// A new handler with one reference, which the caller hands over (to an add_ or an asynchronous call) and
// then releases. `f` may be nullptr for a completion nobody waits for.
template <class Interfaz, class... Argumentos, class F>
Interfaz* manejador(const IID& iid, F f) {
  return new ManejadorCom<Interfaz, Argumentos...>(iid, std::function<HRESULT(Argumentos...)>(std::move(f)));
}

// A COM reference released at the end of its scope.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {}  // takes over a reference
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (p_) p_->Release();
  }
  T* get() const { return p_; }
  T** out() { return &p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace brevantix::windows
