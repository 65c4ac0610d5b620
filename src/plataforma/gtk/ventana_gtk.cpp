#include "plataforma/gtk/ventana_gtk.hpp"

#include <gdk/gdkx.h>

#include <cmath>

#include "plataforma/gtk/monitores_gtk.hpp"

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

// Non-resizable GTK windows take their child's requested size, so that is where their size lives.
void aplicar_tamano(EstadoDeVentana& e, int ancho, int alto) {
  if (!e.redimensionable) gtk_widget_set_size_request(GTK_WIDGET(e.vista), ancho, alto);
  gtk_window_resize(e.ventana, ancho, alto);
}

}  // namespace

void montar_ventana(EstadoDeVentana& e, const AjustesDeVentana& a, WebKitWebView* vista) {
  e.etiqueta = a.etiqueta;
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
}

void mostrar_segun_ajustes(EstadoDeVentana& e, const AjustesDeVentana& a) {
  if (a.visible) gtk_widget_show(GTK_WIDGET(e.ventana));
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

Hecho iniciar_arrastre(const EstadoDeVentana& e) {
  GdkDisplay* pantalla = gtk_widget_get_display(GTK_WIDGET(e.ventana));
  GdkSeat* asiento = gdk_display_get_default_seat(pantalla);
  GdkDevice* puntero = asiento ? gdk_seat_get_pointer(asiento) : nullptr;
  if (!puntero) return fallo("no pointer device to drag the window with");
  int x = 0, y = 0;
  gdk_device_get_position(puntero, nullptr, &x, &y);
  gtk_window_begin_move_drag(e.ventana, GDK_BUTTON_PRIMARY, x, y, gtk_get_current_event_time());
  return {};
}

VentanaGtk::VentanaGtk(std::shared_ptr<EstadoDeVentana> estado, std::shared_ptr<ColaDeUiGtk> cola)
    : estado_(std::move(estado)), cola_(std::move(cola)) {}

template <class F>
auto VentanaGtk::viva(F&& f) -> std::invoke_result_t<F, EstadoDeVentana&> {
  using R = std::invoke_result_t<F, EstadoDeVentana&>;
  return en_ui(*cola_, [estado = estado_, f = std::forward<F>(f)]() mutable -> R {
    if (!estado->ventana) return fallo(texto_ventana_cerrada);
    return f(*estado);
  });
}

std::string VentanaGtk::etiqueta() const { return estado_->etiqueta; }

Resultado<std::string> VentanaGtk::titulo() {
  return viva([](EstadoDeVentana& e) -> Resultado<std::string> {
    const char* t = gtk_window_get_title(e.ventana);
    return std::string(t ? t : "");
  });
}

Hecho VentanaGtk::fijar_titulo(std::string_view titulo) {
  return viva([t = std::string(titulo)](EstadoDeVentana& e) -> Hecho {
    gtk_window_set_title(e.ventana, t.c_str());
    return {};
  });
}

Resultado<TamanoFisico> VentanaGtk::tamano_interior() {
  return viva([](EstadoDeVentana& e) -> Resultado<TamanoFisico> { return tamano_interior_de(e); });
}

Resultado<PosicionFisica> VentanaGtk::posicion_exterior() {
  return viva([](EstadoDeVentana& e) -> Resultado<PosicionFisica> { return posicion_exterior_de(e); });
}

Resultado<double> VentanaGtk::escala() {
  return viva([](EstadoDeVentana& e) -> Resultado<double> { return static_cast<double>(escala_de(e)); });
}

Resultado<std::optional<Monitor>> VentanaGtk::monitor_actual() {
  return viva([](EstadoDeVentana& e) -> Resultado<std::optional<Monitor>> { return monitor_de(e); });
}

Resultado<bool> VentanaGtk::visible() {
  return viva([](EstadoDeVentana& e) -> Resultado<bool> { return static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(e.ventana))); });
}

Resultado<bool> VentanaGtk::maximizada() {
  return viva([](EstadoDeVentana& e) -> Resultado<bool> { return static_cast<bool>(gtk_window_is_maximized(e.ventana)); });
}

Hecho VentanaGtk::alternar_maximizado() {
  return viva([](EstadoDeVentana& e) -> Hecho {
    if (gtk_window_is_maximized(e.ventana)) {
      gtk_window_unmaximize(e.ventana);
    } else {
      gtk_window_maximize(e.ventana);
    }
    return {};
  });
}

Hecho VentanaGtk::iniciar_arrastre() {
  return viva([](EstadoDeVentana& e) -> Hecho { return linux_gtk::iniciar_arrastre(e); });
}

Hecho VentanaGtk::fijar_tamano_logico(TamanoLogico t) {
  return viva([t](EstadoDeVentana& e) -> Hecho {
    aplicar_tamano(e, redondear(t.ancho), redondear(t.alto));
    return {};
  });
}

Hecho VentanaGtk::fijar_tamano_fisico(TamanoFisico t) {
  return viva([t](EstadoDeVentana& e) -> Hecho {
    const double s = escala_de(e);
    aplicar_tamano(e, redondear(t.ancho / s), redondear(t.alto / s));
    return {};
  });
}

Hecho VentanaGtk::fijar_posicion(PosicionFisica p) {
  return viva([p](EstadoDeVentana& e) -> Hecho {
    const double s = escala_de(e);
    e.centrar_al_mostrar = false;
    gtk_window_move(e.ventana, redondear(p.x / s), redondear(p.y / s));
    return {};
  });
}

Hecho VentanaGtk::fijar_redimensionable(bool si) {
  return viva([si](EstadoDeVentana& e) -> Hecho {
    if (si == e.redimensionable) return {};
    int ancho = 0, alto = 0;
    gtk_window_get_size(e.ventana, &ancho, &alto);
    e.redimensionable = si;
    gtk_widget_set_size_request(GTK_WIDGET(e.vista), si ? -1 : ancho, si ? -1 : alto);
    gtk_window_set_resizable(e.ventana, si);
    gtk_window_resize(e.ventana, ancho, alto);
    return {};
  });
}

Hecho VentanaGtk::fijar_siempre_encima(bool si) {
  return viva([si](EstadoDeVentana& e) -> Hecho {
    gtk_window_set_keep_above(e.ventana, si);
    return {};
  });
}

Hecho VentanaGtk::fijar_al_fondo(bool si) {
  return viva([si](EstadoDeVentana& e) -> Hecho {
    gtk_window_set_keep_below(e.ventana, si);
    return {};
  });
}

Hecho VentanaGtk::mostrar() {
  return viva([](EstadoDeVentana& e) -> Hecho {
    gtk_widget_show(GTK_WIDGET(e.ventana));
    return {};
  });
}

Hecho VentanaGtk::desminimizar() {
  return viva([](EstadoDeVentana& e) -> Hecho {
    gtk_window_deiconify(e.ventana);
    return {};
  });
}

Hecho VentanaGtk::enfocar() {
  return viva([](EstadoDeVentana& e) -> Hecho {
    // A current X server time stamp, so the window manager's focus-stealing prevention lets it through.
    guint32 instante = gtk_get_current_event_time();
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(e.ventana));
    if (gdk && GDK_IS_X11_WINDOW(gdk)) {
      if (instante == GDK_CURRENT_TIME) instante = gdk_x11_get_server_time(gdk);
      // A window shown without focus carries user time 0, which tells the window manager never to focus
      // it; this request is the user's (a panel command or a second start), so it carries a fresh one.
      gdk_x11_window_set_user_time(gdk, instante);
    }
    gtk_window_present_with_time(e.ventana, instante);
    return {};
  });
}

Hecho VentanaGtk::cerrar() {
  return viva([](EstadoDeVentana& e) -> Hecho {
    // GTK ignores a close request for a window that was never realized (created hidden): destroy it.
    if (gtk_widget_get_realized(GTK_WIDGET(e.ventana))) {
      gtk_window_close(e.ventana);
    } else {
      gtk_widget_destroy(GTK_WIDGET(e.ventana));
    }
    return {};
  });
}

Hecho VentanaGtk::navegar(std::string_view direccion) {
  return viva([d = std::string(direccion)](EstadoDeVentana& e) -> Hecho {
    webkit_web_view_load_uri(e.vista, d.c_str());
    return {};
  });
}

Resultado<std::string> VentanaGtk::direccion_actual() {
  return viva([](EstadoDeVentana& e) -> Resultado<std::string> {
    const char* uri = webkit_web_view_get_uri(e.vista);
    return std::string(uri ? uri : "");
  });
}

}  // namespace brevantix::linux_gtk
