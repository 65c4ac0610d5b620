#include "plataforma/gtk/ventana_gtk.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <cmath>

#include "plataforma/comun/barrera.hpp"
#include "plataforma/gtk/monitores_gtk.hpp"
#include "plataforma/gtk/puente_webkit.hpp"

namespace brevantix::linux_gtk {
namespace {

int redondear(double v) { return static_cast<int>(std::lround(v)); }

// The window's frame (decorations included) in application pixels, once the window manager has framed it.
GdkRectangle marco_de(const EstadoDeVentana& e) {
  GdkRectangle marco{};
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(e.ventana));
  if (gdk && gtk_widget_get_mapped(GTK_WIDGET(e.ventana))) {
    gdk_window_get_frame_extents(gdk, &marco);
  } else {
    gtk_window_get_position(e.ventana, &marco.x, &marco.y);
    gtk_window_get_size(e.ventana, &marco.width, &marco.height);
  }
  return marco;
}

// Puts a window of this outer size in the middle of the primary monitor's work area.
void centrar(GtkWindow* ventana, int ancho, int alto) {
  GdkMonitor* monitor = monitor_principal_gdk();
  if (!monitor) return;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  gtk_window_move(ventana, area.x + (area.width - ancho) / 2, area.y + (area.height - alto) / 2);
}

gboolean al_mapear(GtkWidget*, GdkEvent*, gpointer datos) {
  auto& e = *static_cast<EstadoDeVentana*>(datos);
  if (e.centrar_al_mostrar && e.ventana) {
    e.centrar_al_mostrar = false;
    const GdkRectangle marco = marco_de(e);
    centrar(e.ventana, marco.width, marco.height);
  }
  return FALSE;
}

// Restores a minimised window without activating it. Mapping it again (gtk_window_deiconify) is, to an EWMH
// window manager, the user bringing it back, and openbox then gives it the focus; asking the manager to drop
// _NET_WM_STATE_HIDDEN restores it where the focus was.
void restaurar_sin_activar(GtkWindow* ventana) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(ventana));
  if (!gdk || !GDK_IS_X11_WINDOW(gdk) ||
      !gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(gdk), gdk_atom_intern_static_string("_NET_WM_STATE_HIDDEN"))) {
    gtk_window_deiconify(ventana);
    return;
  }
  GdkDisplay* pantalla = gdk_window_get_display(gdk);
  XClientMessageEvent m{};
  m.type = ClientMessage;
  m.window = GDK_WINDOW_XID(gdk);
  m.message_type = gdk_x11_get_xatom_by_name_for_display(pantalla, "_NET_WM_STATE");
  m.format = 32;
  m.data.l[0] = 0;  // _NET_WM_STATE_REMOVE
  m.data.l[1] = static_cast<long>(gdk_x11_get_xatom_by_name_for_display(pantalla, "_NET_WM_STATE_HIDDEN"));
  m.data.l[3] = 1;  // from a normal application
  Display* x = GDK_DISPLAY_XDISPLAY(pantalla);
  XSendEvent(x, GDK_WINDOW_XID(gdk_screen_get_root_window(gdk_window_get_screen(gdk))), False,
             SubstructureRedirectMask | SubstructureNotifyMask, reinterpret_cast<XEvent*>(&m));
  XFlush(x);
}

// A captured window is shown again as soon as anything minimises it: minimised, it has no image to capture.
// WebKit marks the page hidden on the same event, but updates the page only from the loop's next turn, by
// which time the window is back: the page is never told.
gboolean al_cambiar_estado(GtkWidget* ventana, GdkEventWindowState* evento, gpointer) {
  if ((evento->changed_mask & GDK_WINDOW_STATE_ICONIFIED) && (evento->new_window_state & GDK_WINDOW_STATE_ICONIFIED)) {
    restaurar_sin_activar(GTK_WINDOW(ventana));
  }
  return FALSE;
}

// Non-resizable GTK windows take their child's requested size, so that is where their size lives.
void aplicar_tamano(EstadoDeVentana& e, int ancho, int alto) {
  if (!e.redimensionable) gtk_widget_set_size_request(GTK_WIDGET(e.vista), ancho, alto);
  gtk_window_resize(e.ventana, ancho, alto);
}


void montar_ventana(EstadoDeVentana& e, const AjustesDeVentana& a, WebKitWebView* vista) {
  e.ventana = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  e.vista = vista;
  e.redimensionable = a.redimensionable;
  GtkWindow* v = e.ventana;
  gtk_window_set_title(v, a.titulo.c_str());
  const int ancho = redondear(a.tamano.ancho), alto = redondear(a.tamano.alto);
  gtk_window_set_default_size(v, ancho, alto);
  gtk_window_set_resizable(v, a.redimensionable);
  if (!a.redimensionable) gtk_widget_set_size_request(GTK_WIDGET(vista), ancho, alto);
  if (a.tamano_minimo) {
    GdkGeometry g{};
    g.min_width = redondear(a.tamano_minimo->ancho);
    g.min_height = redondear(a.tamano_minimo->alto);
    gtk_window_set_geometry_hints(v, nullptr, &g, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_decorated(v, a.decoraciones);
  gtk_window_set_keep_above(v, a.siempre_encima);
  gtk_window_set_keep_below(v, a.al_fondo);
  gtk_window_set_focus_on_map(v, a.enfocar_al_mostrar);
  gtk_window_set_skip_taskbar_hint(v, !a.en_barra_de_tareas);
  gtk_container_add(GTK_CONTAINER(v), GTK_WIDGET(vista));
  gtk_widget_show(GTK_WIDGET(vista));
  if (a.centrada) {
    // A first guess from the inner size; corrected for the frame when the window is mapped.
    centrar(v, ancho, alto);
    e.centrar_al_mostrar = a.decoraciones;
  }
  g_signal_connect(v, "map-event", G_CALLBACK(al_mapear), &e);
  if (a.capturada) {
    g_signal_connect(v, "window-state-event", G_CALLBACK(al_cambiar_estado), nullptr);
  }
}


int escala_de(const EstadoDeVentana& e) { return gtk_widget_get_scale_factor(GTK_WIDGET(e.ventana)); }

TamanoFisico tamano_interior_de(const EstadoDeVentana& e) {
  int ancho = 0, alto = 0;
  gtk_window_get_size(e.ventana, &ancho, &alto);
  const int s = escala_de(e);
  return {static_cast<std::uint32_t>(ancho * s), static_cast<std::uint32_t>(alto * s)};
}

PosicionFisica posicion_exterior_de(const EstadoDeVentana& e) {
  const GdkRectangle marco = marco_de(e);
  const int s = escala_de(e);
  return {marco.x * s, marco.y * s};
}

std::optional<Monitor> monitor_de(const EstadoDeVentana& e) {
  GdkDisplay* pantalla = gtk_widget_get_display(GTK_WIDGET(e.ventana));
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(e.ventana));
  GdkMonitor* m = nullptr;
  if (gdk) {
    m = gdk_display_get_monitor_at_window(pantalla, gdk);
  } else {
    const GdkRectangle marco = marco_de(e);
    m = gdk_display_get_monitor_at_point(pantalla, marco.x, marco.y);
  }
  if (!m) return std::nullopt;
  return registro_de_monitor(m);
}

Hecho arrastrar(const EstadoDeVentana& e) {
  GdkDisplay* pantalla = gtk_widget_get_display(GTK_WIDGET(e.ventana));
  GdkSeat* asiento = gdk_display_get_default_seat(pantalla);
  GdkDevice* puntero = asiento ? gdk_seat_get_pointer(asiento) : nullptr;
  if (!puntero) return fallo("no pointer device to drag the window with");
  int x = 0, y = 0;
  gdk_device_get_position(puntero, nullptr, &x, &y);
  gtk_window_begin_move_drag(e.ventana, GDK_BUTTON_PRIMARY, x, y, gtk_get_current_event_time());
  return {};
}

}  // namespace

VentanaGtk::VentanaGtk(const AjustesDeVentana& ajustes, WebKitWebView* vista, std::shared_ptr<EnlaceDeVista> enlace)
    : enlace_(std::move(enlace)) {
  montar_ventana(e_, ajustes, vista);
}

GtkWindow* VentanaGtk::ventana() const { return e_.ventana; }

Resultado<std::string> VentanaGtk::titulo() {
  const char* t = gtk_window_get_title(e_.ventana);
  return std::string(t ? t : "");
}

Hecho VentanaGtk::fijar_titulo(std::string_view titulo) {
  const std::string t(titulo);
  gtk_window_set_title(e_.ventana, t.c_str());
  return {};
}

Resultado<TamanoFisico> VentanaGtk::tamano_interior() {
  return tamano_interior_de(e_);
}

Resultado<PosicionFisica> VentanaGtk::posicion_exterior() {
  return posicion_exterior_de(e_);
}

Resultado<double> VentanaGtk::escala() {
  return static_cast<double>(escala_de(e_));
}

Resultado<std::optional<Monitor>> VentanaGtk::monitor_actual() {
  return monitor_de(e_);
}

Resultado<bool> VentanaGtk::visible() {
  return static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(e_.ventana)));
}

Resultado<bool> VentanaGtk::maximizada() {
  return static_cast<bool>(gtk_window_is_maximized(e_.ventana));
}

Hecho VentanaGtk::alternar_maximizado() {
  if (gtk_window_is_maximized(e_.ventana)) {
    gtk_window_unmaximize(e_.ventana);
  } else {
    gtk_window_maximize(e_.ventana);
  }
  return {};
}

Hecho VentanaGtk::iniciar_arrastre() {
  return arrastrar(e_);
}

Hecho VentanaGtk::fijar_tamano_logico(TamanoLogico t) {
  aplicar_tamano(e_, redondear(t.ancho), redondear(t.alto));
  return {};
}

Hecho VentanaGtk::fijar_tamano_fisico(TamanoFisico t) {
  const double s = escala_de(e_);
  aplicar_tamano(e_, redondear(t.ancho / s), redondear(t.alto / s));
  return {};
}

Hecho VentanaGtk::fijar_posicion(PosicionFisica p) {
  const double s = escala_de(e_);
  e_.centrar_al_mostrar = false;
  gtk_window_move(e_.ventana, redondear(p.x / s), redondear(p.y / s));
  return {};
}

Hecho VentanaGtk::fijar_redimensionable(bool si) {
  if (si == e_.redimensionable) return {};
  int ancho = 0, alto = 0;
  gtk_window_get_size(e_.ventana, &ancho, &alto);
  e_.redimensionable = si;
  gtk_widget_set_size_request(GTK_WIDGET(e_.vista), si ? -1 : ancho, si ? -1 : alto);
  gtk_window_set_resizable(e_.ventana, si);
  gtk_window_resize(e_.ventana, ancho, alto);
  return {};
}

Hecho VentanaGtk::fijar_siempre_encima(bool si) {
  gtk_window_set_keep_above(e_.ventana, si);
  return {};
}

Hecho VentanaGtk::fijar_al_fondo(bool si) {
  gtk_window_set_keep_below(e_.ventana, si);
  return {};
}

Hecho VentanaGtk::mostrar() {
  gtk_widget_show(GTK_WIDGET(e_.ventana));
  return {};
}

Hecho VentanaGtk::desminimizar() {
  gtk_window_deiconify(e_.ventana);
  return {};
}

Hecho VentanaGtk::enfocar() {
  // A current X server time stamp, so the window manager's focus-stealing prevention lets it through.
  guint32 instante = gtk_get_current_event_time();
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(e_.ventana));
  if (gdk && GDK_IS_X11_WINDOW(gdk)) {
    if (instante == GDK_CURRENT_TIME) instante = gdk_x11_get_server_time(gdk);
    // A window shown without focus carries user time 0, which tells the window manager never to focus
    // it; this request is the user's (a panel command or a second start), so it carries a fresh one.
    gdk_x11_window_set_user_time(gdk, instante);
  }
  gtk_window_present_with_time(e_.ventana, instante);
  return {};
}

Hecho VentanaGtk::cerrar() {
  // GTK ignores a close request for a window that was never realized (created hidden): it is destroyed
  // instead, from the loop as a close request would be, never inside the call that asked. A window destroyed
  // meanwhile has lost its handlers; destroying it again does nothing more.
  if (gtk_widget_get_realized(GTK_WIDGET(e_.ventana))) {
    gtk_window_close(e_.ventana);
  } else {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer ventana) -> gboolean {
          gtk_widget_destroy(GTK_WIDGET(ventana));
          return G_SOURCE_REMOVE;
        },
        g_object_ref(e_.ventana), g_object_unref);
  }
  return {};
}

Hecho VentanaGtk::navegar(std::string_view direccion) {
  const std::string d(direccion);
  webkit_web_view_load_uri(e_.vista, d.c_str());
  return {};
}

Resultado<std::string> VentanaGtk::direccion_actual() {
  const char* uri = webkit_web_view_get_uri(e_.vista);
  return std::string(uri ? uri : "");
}

void VentanaGtk::destruir() { gtk_widget_destroy(GTK_WIDGET(e_.ventana)); }

std::string VentanaGtk::origen_del_documento() { return enlace_->origen; }

void VentanaGtk::evaluar(const std::string& guion, std::function<void()> hecho) {
  webkit_web_view_evaluate_javascript(
      e_.vista, guion.c_str(), static_cast<gssize>(guion.size()), mundo_del_puente, nullptr, nullptr,
      [](GObject* vista, GAsyncResult* resultado, gpointer datos) {
        std::unique_ptr<std::function<void()>> hecho(static_cast<std::function<void()>*>(datos));
        // Delivery failures (a page going away) are not the sender's concern.
        GError* error = nullptr;
        if (JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(vista), resultado, &error)) {
          g_object_unref(v);
        }
        if (error) g_error_free(error);
        con_barrera("an event's delivery", [&] { (*hecho)(); });
      },
      new std::function<void()>(std::move(hecho)));
}

}  // namespace brevantix::linux_gtk
