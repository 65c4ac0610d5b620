#include "plataforma/windows/atajos_windows.hpp"

#include <windows.h>

#include <future>

#include "plataforma/windows/distribucion_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

constexpr UINT trabajo_pendiente = WM_APP + 1;
constexpr UINT_PTR temporizador_de_distribucion = 1;
// The foreground window's layout is not announced to a window without focus: it is looked at this often.
constexpr UINT cada_ms = 500;
constexpr wchar_t clase[] = L"BrevantixAtajos";

// RegisterHotKey's documentation keeps F12 for the debugger at all times, with any modifiers.
constexpr std::string_view f12_reservada = "F12 is reserved for the debugger";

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
    en_contexto([this]() -> Hecho {
      for (const auto& a : registrados()) UnregisterHotKey(static_cast<HWND>(ventana_), a.numero);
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

Hecho AtajosWindows::en_contexto(const std::function<Hecho()>& trabajo) {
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
      const AtajoRegistrado* a = registrado(static_cast<int>(w));
      if (a && manejador()) {
        ui_.publicar([manejador = manejador(), c = a->combinacion] { manejador(c, EstadoDeTecla::pulsada); });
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
  // The domain learns on the UI thread which shortcuts the new layout cost it.
  if (volver_a_registrar() && aviso_de_perdidos()) ui_.publicar(aviso_de_perdidos());
}

std::optional<TeclaNativa> AtajosWindows::tecla_nativa(const Combinacion& c) {
  return tecla_nativa_en(c, respuestas_de(distribucion_));
}

bool AtajosWindows::escribe(const Combinacion& c) { return escribe_con_altgr(c, respuestas_de(distribucion_)); }

Agarre AtajosWindows::agarrar(const Pedido& p) {
  if (p.tecla.codigo == VK_F12) return Agarre::rechazado(std::string(f12_reservada));
  if (!RegisterHotKey(static_cast<HWND>(ventana_), p.numero, p.tecla.modificadores, p.tecla.codigo)) {
    const DWORD codigo = GetLastError();
    if (codigo == ERROR_HOTKEY_ALREADY_REGISTERED) return Agarre::ocupado();
    return Agarre::rechazado(texto_de_error(codigo));
  }
  return Agarre::puesto();
}

Hecho AtajosWindows::soltar(const AtajoRegistrado& a) {
  UnregisterHotKey(static_cast<HWND>(ventana_), a.numero);
  return {};
}

}  // namespace brevantix::windows
