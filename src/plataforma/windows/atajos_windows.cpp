#include "plataforma/windows/atajos_windows.hpp"

#include <windows.h>

#include <algorithm>
#include <future>

#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/windows/teclas_win32.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

constexpr UINT trabajo_pendiente = WM_APP + 1;
constexpr UINT_PTR temporizador_de_distribucion = 1;
// The foreground window's layout is not announced to a window without focus: it is looked at this often.
constexpr UINT cada_ms = 500;
constexpr wchar_t clase[] = L"BrevantixAtajos";

UINT mods_win32(std::uint8_t m) {
  UINT r = MOD_NOREPEAT;
  if (m & Modificador::control) r |= MOD_CONTROL;
  if (m & Modificador::alt) r |= MOD_ALT;
  if (m & Modificador::shift) r |= MOD_SHIFT;
  if (m & Modificador::super) r |= MOD_WIN;
  return r;
}

// The layout the streamer types with: that of the window in front.
HKL distribucion_actual() {
  const HWND frente = GetForegroundWindow();
  return GetKeyboardLayout(frente ? GetWindowThreadProcessId(frente, nullptr) : 0);
}

LRESULT CALLBACK procedimiento(HWND ventana, UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje == WM_NCCREATE) {
    SetWindowLongPtrW(ventana, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
  }
  auto* servicio = reinterpret_cast<AtajosWindows*>(GetWindowLongPtrW(ventana, GWLP_USERDATA));
  if (servicio && (mensaje == trabajo_pendiente || mensaje == WM_HOTKEY || mensaje == WM_TIMER ||
                   mensaje == WM_INPUTLANGCHANGE)) {
    return static_cast<LRESULT>(servicio->al_recibir_mensaje(mensaje, w, l));
  }
  if (mensaje == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(ventana, mensaje, w, l);
}

}  // namespace

AtajosWindows::AtajosWindows(HiloUi& ui) : ui_(ui) {
  std::promise<void> lista;
  auto creada = lista.get_future();
  hilo_ = std::thread([this, &lista] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedimiento;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = clase;
    RegisterClassExW(&wc);  // fails harmlessly when a second service registers it again
    HWND v = CreateWindowExW(0, clase, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
    if (!v) error_de_inicio_ = error_del_sistema("Unable to register hotkey: could not create the hot-key window");
    ventana_ = v;
    distribucion_ = distribucion_actual();
    if (v) SetTimer(v, temporizador_de_distribucion, cada_ms, nullptr);
    lista.set_value();
    if (v) atender();
  });
  creada.wait();
}

AtajosWindows::~AtajosWindows() {
  if (ventana_) {
    en_hilo_propio([this]() -> Hecho {
      for (const auto& [id, r] : registrados_) UnregisterHotKey(static_cast<HWND>(ventana_), id);
      registrados_.clear();
      DestroyWindow(static_cast<HWND>(ventana_));
      return {};
    });
  }
  if (hilo_.joinable()) hilo_.join();
}

void AtajosWindows::atender() {
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

Hecho AtajosWindows::en_hilo_propio(const std::function<Hecho()>& trabajo) {
  if (!ventana_) return fallo(error_de_inicio_);
  if (hilo_.get_id() == std::this_thread::get_id()) return trabajo();
  Hecho resultado;
  std::function<void()> envoltura = [&] { resultado = trabajo(); };
  // Sent, not posted: the caller waits until the service thread has run it.
  SendMessageW(static_cast<HWND>(ventana_), trabajo_pendiente, 0, reinterpret_cast<LPARAM>(&envoltura));
  return resultado;
}

long long AtajosWindows::al_recibir_mensaje(unsigned mensaje, unsigned long long w, long long l) {
  switch (mensaje) {
    case trabajo_pendiente:
      (*reinterpret_cast<std::function<void()>*>(l))();
      return 0;
    case WM_HOTKEY: {
      const auto it = registrados_.find(static_cast<int>(w));
      if (it != registrados_.end() && manejador_) {
        ui_.publicar([manejador = manejador_, c = it->second.combinacion] { manejador(c, EstadoDeTecla::pulsada); });
      }
      return 0;
    }
    default:  // WM_TIMER, WM_INPUTLANGCHANGE
      seguir_distribucion();
      return 0;
  }
}

void AtajosWindows::seguir_distribucion() {
  const HKL ahora = distribucion_actual();
  if (ahora == distribucion_) return;
  distribucion_ = ahora;
  const HWND v = static_cast<HWND>(ventana_);
  for (auto& [id, r] : registrados_) {
    const auto tecla = tecla_fisica(r.combinacion.tecla);
    const unsigned vk = tecla ? vk_de_tecla(*tecla, ahora) : 0;
    if (vk == r.vk || vk == 0) continue;
    UnregisterHotKey(v, id);
    // Where the new layout's key is taken by another program, the old one is kept.
    if (RegisterHotKey(v, id, r.modificadores, vk)) {
      r.vk = vk;
    } else {
      RegisterHotKey(v, id, r.modificadores, r.vk);
    }
  }
}

Hecho AtajosWindows::iniciar(ManejadorDePulsaciones manejador) {
  return en_hilo_propio([&]() -> Hecho {
    manejador_ = std::move(manejador);
    return {};
  });
}

Hecho AtajosWindows::quitar_todos() {
  return en_hilo_propio([&]() -> Hecho {
    for (const auto& [id, r] : registrados_) UnregisterHotKey(static_cast<HWND>(ventana_), id);
    registrados_.clear();
    return {};
  });
}

Hecho AtajosWindows::quitar(const Combinacion& c) {
  return en_hilo_propio([&]() -> Hecho {
    const auto it = std::ranges::find_if(registrados_, [&](const auto& par) { return par.second.combinacion == c; });
    if (it == registrados_.end()) return {};
    UnregisterHotKey(static_cast<HWND>(ventana_), it->first);
    registrados_.erase(it);
    return {};
  });
}

Hecho AtajosWindows::registrar(const Combinacion& c) {
  return en_hilo_propio([&]() -> Hecho {
    const auto tecla = tecla_fisica(c.tecla);
    const unsigned vk = tecla ? vk_de_tecla(*tecla, distribucion_) : 0;
    if (vk == 0) return fallo("Unable to register hotkey: Unknown VKCode for " + c.tecla);
    const UINT mods = mods_win32(c.modificadores);
    const std::string ocupado = "HotKey already registered: " + texto_de_combinacion(c);
    for (const auto& [id, r] : registrados_) {
      if (r.vk == vk && r.modificadores == mods) return fallo(ocupado);
    }
    // The lowest id not in use: shortcuts released one by one leave gaps, and an application's ids must
    // stay within 0x0000-0xBFFF however many lists come and go.
    int id = 1;
    for (const auto& [usado, r] : registrados_) {
      if (usado != id) break;
      ++id;
    }
    if (id > 0xBFFF) return fallo("Unable to register hotkey: too many hot keys");
    if (!RegisterHotKey(static_cast<HWND>(ventana_), id, mods, vk)) {
      const DWORD codigo = GetLastError();
      if (codigo == ERROR_HOTKEY_ALREADY_REGISTERED) return fallo(ocupado);
      return fallo("Unable to register hotkey: " + texto_de_error(codigo));
    }
    registrados_.emplace(id, Registrado{c, vk, mods});
    return {};
  });
}

}  // namespace brevantix::windows
