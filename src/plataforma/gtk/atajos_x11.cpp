#include "plataforma/gtk/atajos_x11.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/comun/barrera.hpp"
#include "plataforma/gtk/teclas_x11.hpp"

namespace brevantix::linux_gtk {
namespace {

constexpr unsigned mascaras_de_modificador = ControlMask | ShiftMask | Mod1Mask | Mod4Mask;

const char* sin_x11 =
    "global shortcuts need an X11 display: this session has none (a Wayland-only desktop cannot grab keys)";

unsigned mascara_x11(std::uint8_t modificadores) {
  unsigned m = 0;
  if (modificadores & control) m |= ControlMask;
  if (modificadores & alt) m |= Mod1Mask;
  if (modificadores & shift) m |= ShiftMask;
  if (modificadores & super) m |= Mod4Mask;
  return m;
}

// The modifier bit that the Num_Lock key sets on this server (usually Mod2).
unsigned mascara_de_bloq_num(Display* d) {
  unsigned mascara = 0;
  XModifierKeymap* mapa = XGetModifierMapping(d);
  const KeyCode num = XKeysymToKeycode(d, XK_Num_Lock);
  for (int mod = 0; mod < 8 && num != 0; ++mod) {
    for (int i = 0; i < mapa->max_keypermod; ++i) {
      if (mapa->modifiermap[mod * mapa->max_keypermod + i] == num) mascara = 1u << mod;
    }
  }
  XFreeModifiermap(mapa);
  return mascara;
}

// What the X server does itself with the key at that level of some group, if it is one of the actions it
// keeps (the key then never reaches a grab): a terminal switch, ending the server, or a private action of
// the server's (such as changing the video mode or breaking grabs). Empty: nothing of the kind.
std::string accion_del_servidor(XkbDescPtr xkb, unsigned keycode, unsigned modificadores) {
  std::string accion;
  const auto k = static_cast<KeyCode>(keycode);
  if (k >= xkb->min_key_code && k <= xkb->max_key_code && XkbKeyHasActions(xkb, k)) {
    for (int grupo = 0; grupo < XkbKeyNumGroups(xkb, k) && accion.empty(); ++grupo) {
      // The level the key type gives these modifiers; a combination its map does not list is level 1.
      const XkbKeyTypePtr tipo = XkbKeyKeyType(xkb, k, grupo);
      const unsigned efectivos = modificadores & tipo->mods.mask;
      int nivel = 0;
      for (int i = 0; i < tipo->map_count; ++i) {
        if (tipo->map[i].active && tipo->map[i].mods.mask == efectivos) nivel = tipo->map[i].level;
      }
      if (nivel >= XkbKeyGroupWidth(xkb, k, grupo)) continue;
      const XkbAction* a = XkbKeyActionEntry(xkb, k, nivel, grupo);
      if (!a) continue;
      switch (a->type) {
        case XkbSA_SwitchScreen: accion = "it switches to another virtual terminal"; break;
        case XkbSA_Terminate: accion = "it ends the X server"; break;
        case XkbSA_XFree86Private: accion = "it runs an action of the server's own"; break;
        default: break;
      }
    }
  }
  return accion;
}

// The first server action found for the key with these modifiers, Caps Lock and Num Lock variants included.
std::string accion_del_servidor(Display* d, unsigned keycode, std::initializer_list<unsigned> variantes) {
  XkbDescPtr xkb = XkbGetMap(d, XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask, XkbUseCoreKbd);
  if (!xkb) return {};
  std::string accion;
  for (unsigned mods : variantes) {
    if (accion = accion_del_servidor(xkb, keycode, mods); !accion.empty()) break;
  }
  XkbFreeKeyboard(xkb, 0, True);
  return accion;
}

GdkFilterReturn filtro(GdkXEvent* evento, GdkEvent*, gpointer datos) {
  bool nuestra = false;
  con_barrera("a key press", [&] { nuestra = static_cast<AtajosX11*>(datos)->al_recibir_evento(evento); });
  return nuestra ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}

}  // namespace

AtajosX11::AtajosX11(HiloUi& ui) : ui_(ui) {}

AtajosX11::~AtajosX11() {
  if (filtro_puesto_) gdk_window_remove_filter(gdk_get_default_root_window(), filtro, this);
}

Hecho AtajosX11::iniciar(ManejadorDePulsaciones manejador) {
  return en_ui(ui_, [&]() -> Hecho {
    manejador_ = std::move(manejador);
    GdkDisplay* display = gdk_display_get_default();
    // Without X11 the program still runs; every registration then says why it cannot work.
    if (!display || !GDK_IS_X11_DISPLAY(display)) return {};
    auto* d = gdk_x11_display_get_xdisplay(display);
    pantalla_ = d;
    raiz_ = DefaultRootWindow(d);
    bloq_num_ = mascara_de_bloq_num(d);
    // Held keys repeat as presses alone, so a repeat is told apart from a new press.
    Bool soportado = False;
    XkbSetDetectableAutoRepeat(d, True, &soportado);
    gdk_window_add_filter(gdk_get_default_root_window(), filtro, this);
    filtro_puesto_ = true;
    return {};
  });
}

Hecho AtajosX11::quitar_todos() {
  return en_ui(ui_, [&]() -> Hecho {
    if (!pantalla_) return {};
    auto* d = static_cast<Display*>(pantalla_);
    for (const auto& [clave, r] : registrados_) {
      for (unsigned extra : {0u, unsigned(LockMask), bloq_num_, LockMask | bloq_num_}) {
        XUngrabKey(d, static_cast<int>(r.keycode), r.modificadores | extra, raiz_);
      }
    }
    XSync(d, False);
    registrados_.clear();
    pulsadas_.clear();
    return {};
  });
}

Hecho AtajosX11::quitar(const Combinacion& c) {
  return en_ui(ui_, [&]() -> Hecho {
    if (!pantalla_) return {};
    auto* d = static_cast<Display*>(pantalla_);
    const auto it = std::ranges::find_if(registrados_, [&](const auto& par) { return par.second.combinacion == c; });
    if (it == registrados_.end()) return {};
    const unsigned keycode = it->second.keycode;
    for (unsigned extra : {0u, unsigned(LockMask), bloq_num_, LockMask | bloq_num_}) {
      XUngrabKey(d, static_cast<int>(keycode), it->second.modificadores | extra, raiz_);
    }
    XSync(d, False);
    registrados_.erase(it);
    // The key's release may now go elsewhere: a key no grab of ours shares must not stay marked as held.
    if (std::ranges::none_of(registrados_, [&](const auto& par) { return par.second.keycode == keycode; })) {
      pulsadas_.erase(keycode);
    }
    return {};
  });
}

Hecho AtajosX11::registrar(const Combinacion& c) {
  return en_ui(ui_, [&]() -> Hecho {
    if (!pantalla_) return fallo(sin_x11);
    auto* d = static_cast<Display*>(pantalla_);
    const auto tecla = tecla_fisica(c.tecla);
    const auto evdev = tecla ? codigo_evdev(*tecla) : std::nullopt;
    int minimo = 0, maximo = 0;
    XDisplayKeycodes(d, &minimo, &maximo);
    const unsigned keycode = evdev ? keycode_x11(*evdev) : 0;
    if (!evdev || static_cast<int>(keycode) < minimo || static_cast<int>(keycode) > maximo ||
        XkbKeycodeToKeysym(d, static_cast<KeyCode>(keycode), 0, 0) == NoSymbol) {
      return fallo("Unable to register hotkey: Unknown VKCode for " + c.tecla);
    }
    const unsigned mods = mascara_x11(c.modificadores);
    const auto clave = std::make_pair(keycode, mods);
    const std::string ocupado = "HotKey already registered: " + texto_de_combinacion(c);
    if (registrados_.contains(clave)) return fallo(ocupado);
    // The grab would succeed, yet the server acts on these keys before any client sees them.
    if (const auto accion = accion_del_servidor(d, keycode, {mods, mods | LockMask, mods | bloq_num_,
                                                             mods | LockMask | bloq_num_});
        !accion.empty()) {
      return fallo("Unable to register hotkey: the X server keeps " + texto_de_combinacion(c) + " for itself (" +
                   accion + ")");
    }

    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display);
    const unsigned variantes[] = {0u, unsigned(LockMask), bloq_num_, LockMask | bloq_num_};
    for (unsigned extra : variantes) XGrabKey(d, static_cast<int>(keycode), mods | extra, raiz_, False, GrabModeAsync, GrabModeAsync);
    XSync(d, False);
    const int error = gdk_x11_display_error_trap_pop(display);
    if (error != 0) {
      // Another client holds these keys: release whatever variant we did get.
      gdk_x11_display_error_trap_push(display);
      for (unsigned extra : variantes) XUngrabKey(d, static_cast<int>(keycode), mods | extra, raiz_);
      XSync(d, False);
      gdk_x11_display_error_trap_pop_ignored(display);
      if (error == BadAccess) return fallo(ocupado);
      char texto[256] = {};
      XGetErrorText(d, error, texto, sizeof texto);
      return fallo(std::string("Unable to register hotkey: ") + texto);
    }
    registrados_.emplace(clave, Registrado{c, keycode, mods});
    return {};
  });
}

bool AtajosX11::al_recibir_evento(void* evento_x) {
  auto* e = static_cast<XEvent*>(evento_x);
  if (e->type != KeyPress && e->type != KeyRelease) return false;
  const unsigned keycode = e->xkey.keycode;
  if (e->type == KeyRelease) {
    if (!pulsadas_.erase(keycode)) return false;
    for (const auto& [clave, r] : registrados_) {
      if (r.keycode == keycode) {
        if (manejador_) manejador_(r.combinacion, EstadoDeTecla::soltada);
        return true;
      }
    }
    return true;
  }
  const auto it = registrados_.find({keycode, e->xkey.state & mascaras_de_modificador});
  if (it == registrados_.end()) return false;
  // A key held down repeats as further presses: only the first one counts.
  if (!pulsadas_.insert(keycode).second) return true;
  if (manejador_) manejador_(it->second.combinacion, EstadoDeTecla::pulsada);
  return true;
}

}  // namespace brevantix::linux_gtk
