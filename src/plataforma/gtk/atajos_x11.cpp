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

Hecho AtajosX11::en_contexto(const std::function<Hecho()>& trabajo) { return en_ui(ui_, trabajo); }

Hecho AtajosX11::preparar() {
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
}

Hecho AtajosX11::disponible() {
  if (!pantalla_) return fallo(sin_x11);
  return {};
}

std::optional<TeclaNativa> AtajosX11::tecla_nativa(const Combinacion& c) {
  auto* d = static_cast<Display*>(pantalla_);
  const auto tecla = tecla_fisica(c.tecla);
  const auto evdev = tecla ? codigo_evdev(*tecla) : std::nullopt;
  if (!evdev) return std::nullopt;
  int minimo = 0, maximo = 0;
  XDisplayKeycodes(d, &minimo, &maximo);
  const unsigned keycode = keycode_x11(*evdev);
  if (static_cast<int>(keycode) < minimo || static_cast<int>(keycode) > maximo ||
      XkbKeycodeToKeysym(d, static_cast<KeyCode>(keycode), 0, 0) == NoSymbol) {
    return std::nullopt;
  }
  return TeclaNativa{keycode, mascara_x11(c.modificadores)};
}

Agarre AtajosX11::agarrar(const Pedido& p) {
  auto* d = static_cast<Display*>(pantalla_);
  const unsigned keycode = p.tecla.codigo;
  const unsigned mods = p.tecla.modificadores;
  // The grab would succeed, yet the server acts on these keys before any client sees them.
  if (const auto accion = accion_del_servidor(d, keycode, {mods, mods | LockMask, mods | bloq_num_,
                                                           mods | LockMask | bloq_num_});
      !accion.empty()) {
    return Agarre::rechazado("the X server keeps " + texto_de_combinacion(p.combinacion) + " for itself (" + accion +
                             ")");
  }

  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  const unsigned variantes[] = {0u, unsigned(LockMask), bloq_num_, LockMask | bloq_num_};
  for (unsigned extra : variantes) XGrabKey(d, static_cast<int>(keycode), mods | extra, raiz_, False, GrabModeAsync, GrabModeAsync);
  XSync(d, False);
  const int error = gdk_x11_display_error_trap_pop(display);
  if (error == 0) return Agarre::puesto();
  // Another client holds these keys: release whatever variant we did get.
  gdk_x11_display_error_trap_push(display);
  for (unsigned extra : variantes) XUngrabKey(d, static_cast<int>(keycode), mods | extra, raiz_);
  XSync(d, False);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (error == BadAccess) return Agarre::ocupado();
  char texto[256] = {};
  XGetErrorText(d, error, texto, sizeof texto);
  return Agarre::rechazado(texto);
}

Hecho AtajosX11::soltar(const AtajoRegistrado& a) {
  auto* d = static_cast<Display*>(pantalla_);
  for (unsigned extra : {0u, unsigned(LockMask), bloq_num_, LockMask | bloq_num_}) {
    XUngrabKey(d, static_cast<int>(a.tecla.codigo), a.tecla.modificadores | extra, raiz_);
  }
  XSync(d, False);
  return {};
}

void AtajosX11::al_soltar() {
  // The key's release may now go elsewhere: a key no grab of ours holds must not stay marked as held.
  std::erase_if(pulsadas_, [&](const auto& par) {
    return std::ranges::none_of(registrados(), [&](const AtajoRegistrado& a) { return a.tecla.codigo == par.first; });
  });
}

bool AtajosX11::al_recibir_evento(void* evento_x) {
  auto* e = static_cast<XEvent*>(evento_x);
  if (e->type != KeyPress && e->type != KeyRelease) return false;
  const unsigned keycode = e->xkey.keycode;
  if (e->type == KeyRelease) {
    const auto it = pulsadas_.find(keycode);
    if (it == pulsadas_.end()) return false;
    const Combinacion soltada = std::move(it->second);
    pulsadas_.erase(it);
    if (manejador()) manejador()(soltada, EstadoDeTecla::soltada);
    return true;
  }
  const AtajoRegistrado* a = registrado(TeclaNativa{keycode, e->xkey.state & mascaras_de_modificador});
  if (!a) return false;
  // A key held down repeats as further presses: only the first one counts.
  if (!pulsadas_.emplace(keycode, a->combinacion).second) return true;
  if (manejador()) manejador()(a->combinacion, EstadoDeTecla::pulsada);
  return true;
}

}  // namespace brevantix::linux_gtk
