// The output window as a real GTK window on a private X screen managed by openbox, measured from outside
// with xwininfo, xprop and xdotool. Each suite expects the screen its CTest entry gives it (pantalla.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include <httplib.h>

#include "apoyo/proceso.hpp"
#include "dobles/impresion.hpp"
#include "dobles/carpetas_doble.hpp"
#include "plataforma/gtk/shell_gtk.hpp"
#include "salida/comandos_de_salida.hpp"

namespace brevantix {
namespace {

using namespace std::chrono_literals;

std::string ejecutar_orden(const std::string& orden) {
  return prueba::ejecutar({"sh", "-c", orden + " 2>/dev/null"}).salida;
}

bool esperar(const std::function<bool()>& condicion, std::chrono::milliseconds plazo = 10s) {
  const auto fin = std::chrono::steady_clock::now() + plazo;
  while (!condicion()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

long numero_en(const std::string& texto, const std::string& patron) {
  std::smatch m;
  if (!std::regex_search(texto, m, std::regex(patron))) return -1;
  return std::stol(m[1].str(), nullptr, 0);
}

// What the X server and the window manager say about one client window.
struct Medida {
  bool visible = false;
  PosicionFisica marco;  // top-left of the window with whatever frame the window manager added
  TamanoFisico interior;
  std::string extensiones;  // _NET_FRAME_EXTENTS
  std::string estado;       // _NET_WM_STATE
  std::string nombre;       // _NET_WM_NAME
  bool activa = false;
};

Medida medir(long xid) {
  const std::string id = std::to_string(xid);
  const std::string info = ejecutar_orden("xwininfo -id " + id);
  Medida m;
  m.visible = info.find("Map State: IsViewable") != std::string::npos;
  m.interior = {static_cast<std::uint32_t>(numero_en(info, R"(Width: (\d+))")),
                static_cast<std::uint32_t>(numero_en(info, R"(Height: (\d+))"))};
  m.extensiones = ejecutar_orden("xprop -id " + id + " -notype _NET_FRAME_EXTENTS");
  long izquierda = 0, arriba = 0;
  std::smatch e;
  if (std::regex_search(m.extensiones, e, std::regex(R"(= (\d+), (\d+), (\d+), (\d+))"))) {
    izquierda = std::stol(e[1].str());
    arriba = std::stol(e[3].str());
  }
  m.marco = {static_cast<std::int32_t>(numero_en(info, R"(Absolute upper-left X: +(-?\d+))") - izquierda),
             static_cast<std::int32_t>(numero_en(info, R"(Absolute upper-left Y: +(-?\d+))") - arriba)};
  m.estado = ejecutar_orden("xprop -id " + id + " -notype _NET_WM_STATE");
  m.nombre = ejecutar_orden("xprop -id " + id + " -notype _NET_WM_NAME");
  m.activa = numero_en(ejecutar_orden("xprop -root -notype _NET_ACTIVE_WINDOW"), R"(# (0x[0-9a-fA-F]+))") == xid;
  return m;
}

bool encima(const Medida& m) { return m.estado.find("_NET_WM_STATE_ABOVE") != std::string::npos; }
bool al_fondo(const Medida& m) { return m.estado.find("_NET_WM_STATE_BELOW") != std::string::npos; }

// The output window's X id, once it exists (0 when it does not show up).
long ventana_de_salida() {
  long xid = 0;
  esperar([&] {
    xid = numero_en(ejecutar_orden("xdotool search --name '^Brevantix Salida '"), R"((\d+))");
    return xid > 0;
  });
  return std::max(xid, 0L);
}

bool sin_ventana_de_salida() {
  return esperar([] { return ejecutar_orden("xdotool search --name '^Brevantix Salida '").empty(); });
}

// Waits until the window is shown at `tamano` and gives the last measure.
Medida medir_cuando(long xid, const std::function<bool(const Medida&)>& condicion) {
  Medida m;
  esperar([&] {
    m = medir(xid);
    return m.visible && condicion(m);
  });
  return m;
}

// A page that counts its animation frames and reports them with its visibility, every 100 ms, to the local
// server that served it, and at once whenever its visibility changes; `ventana` names the window in each
// report.
struct Informe {
  std::string ventana;
  std::string visibilidad;
  long cuadros;
};

class PaginaQueInforma {
 public:
  PaginaQueInforma() {
    servidor_.Get("/", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(R"(<!doctype html><body style="background:#222"><script>
let cuadros = 0;
const contar = () => { cuadros++; requestAnimationFrame(contar); };
requestAnimationFrame(contar);
const ventana = new URLSearchParams(location.search).get("ventana");
const informar = () => fetch("/informe?ventana=" + ventana + "&v=" + document.visibilityState + "&c=" + cuadros);
setInterval(informar, 100);
document.addEventListener("visibilitychange", informar);
</script></body>)",
                    "text/html");
    });
    servidor_.Get("/informe", [this](const httplib::Request& q, httplib::Response& r) {
      std::lock_guard bloqueo(mutex_);
      informes_.push_back({q.get_param_value("ventana"), q.get_param_value("v"), std::stol(q.get_param_value("c"))});
      r.set_content("", "text/plain");
    });
    puerto_ = servidor_.bind_to_any_port("127.0.0.1");
    hilo_ = std::thread([this] { servidor_.listen_after_bind(); });
  }
  ~PaginaQueInforma() {
    servidor_.stop();
    hilo_.join();
  }
  std::string direccion(const std::string& ventana) const {
    return "http://127.0.0.1:" + std::to_string(puerto_) + "/?ventana=" + ventana;
  }
  std::vector<Informe> de(const std::string& ventana) {
    std::lock_guard bloqueo(mutex_);
    std::vector<Informe> suyos;
    for (const Informe& i : informes_) {
      if (i.ventana == ventana) suyos.push_back(i);
    }
    return suyos;
  }

 private:
  httplib::Server servidor_;
  int puerto_ = 0;
  std::thread hilo_;
  std::mutex mutex_;
  std::vector<Informe> informes_;
};

class Pantalla : public ::testing::Test {
 protected:
  // Runs `guion` on a worker thread while the real shell's loop runs on this one. A small focused "main"
  // window keeps the loop alive, is the output's reference, and shows whether the output steals focus.
  void correr(const std::function<void(Shell&)>& guion) {
    AjustesDelShell a;
    a.nombre_de_la_app = "Brevantix";
    a.version_de_la_app = "0.6.2";
    a.pagina_de_carga = [] { return std::string("<!doctype html>"); };
    linux_gtk::ShellGtk shell(a);
    ASSERT_TRUE(shell.iniciar());
    std::thread hilo;
    auto fin = shell.ejecutar([&]() -> Hecho {
      AjustesDeVentana principal;
      principal.etiqueta = "main";
      principal.direccion = "about:blank";
      principal.titulo = "principal";
      principal.tamano = {320, 200};
      if (auto creada = shell.crear_ventana(principal); !creada) return fallo(creada.error());
      hilo = std::thread([&] {
        guion(shell);
        for (const char* etiqueta : {"salida", "main"}) {
          if (auto v = shell.ventana(etiqueta)) (void)v->cerrar();
        }
      });
      return {};
    });
    hilo.join();
    ASSERT_TRUE(fin) << fin.error();
  }

  Resultado<EstadoDeSalida> abrir(Shell& shell, bool siempre_encima) {
    // An external web address, as the command requires; nothing listens there, so the page is an error.
    return abrir_salida(shell, carpetas, "http://127.0.0.1:9/salida", siempre_encima);
  }

  // Opens and checks the exact size, no frame, no focus, and the stacking asked for.
  void abrir_y_medir(Shell& shell, const EstadoDeSalida& esperado, const std::string& titulo) {
    auto r = abrir(shell, true);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, esperado);
    const long xid = ventana_de_salida();
    ASSERT_NE(xid, 0) << "no output window on the screen";
    const TamanoFisico tamano{esperado.ancho, esperado.alto};
    const Medida m = medir_cuando(xid, [&](const Medida& x) { return x.interior == tamano && encima(x); });
    EXPECT_EQ(m.interior, tamano);
    EXPECT_NE(m.extensiones.find("= 0, 0, 0, 0"), std::string::npos) << "decorations: " << m.extensiones;
    EXPECT_TRUE(encima(m)) << m.estado;
    EXPECT_FALSE(al_fondo(m)) << m.estado;
    EXPECT_NE(m.nombre.find("\"" + titulo + "\""), std::string::npos) << m.nombre;
    // The window manager handles requests in order: once it has acted on one sent now, it has acted on any
    // activation the program asked for while showing the window.
    ASSERT_EQ(ejecutar_orden("wmctrl -i -r " + std::to_string(xid) + " -b add,skip_pager && echo hecho"), "hecho\n");
    ASSERT_TRUE(esperar([&] { return medir(xid).estado.find("_NET_WM_STATE_SKIP_PAGER") != std::string::npos; }));
    EXPECT_FALSE(medir(xid).activa) << "the output window took the focus";

    auto estado = estado_de_salida(shell, carpetas);
    EXPECT_EQ(estado.ancho, esperado.ancho);
    EXPECT_EQ(estado.alto, esperado.alto);
    EXPECT_EQ(estado.escala, esperado.escala);
  }

  dobles::CarpetasDoble carpetas;
};

const std::string aviso_de(std::uint32_t ancho, std::uint32_t alto) {
  return "Salida a " + std::to_string(ancho) + "×" + std::to_string(alto) + ": usa un monitor más alto para 1080p.";
}

TEST_F(Pantalla, En1080x1920MideExactamente1080x1920) {
  correr([&](Shell& shell) {
    abrir_y_medir(shell, {true, 1080, 1920, 1.0, std::nullopt, std::nullopt, false, 1}, "Brevantix Salida 1080×1920");
  });
}

TEST_F(Pantalla, En1920x1080Mide540x960ConAviso) {
  correr([&](Shell& shell) {
    abrir_y_medir(shell, {true, 540, 960, 1.0, aviso_de(540, 960), std::nullopt, false, 1}, "Brevantix Salida 540×960");
  });
}

TEST_F(Pantalla, En2560x1440Mide720x1280ConAviso) {
  correr([&](Shell& shell) {
    abrir_y_medir(shell, {true, 720, 1280, 1.0, aviso_de(720, 1280), std::nullopt, false, 1},
                  "Brevantix Salida 720×1280");
  });
}

TEST_F(Pantalla, ConEscala2Mide1080x1920Fisicos) {
  correr([&](Shell& shell) {
    abrir_y_medir(shell, {true, 1080, 1920, 2.0, std::nullopt, std::nullopt, false, 1}, "Brevantix Salida 1080×1920");
  });
}

// 1920 × 1080.
TEST_F(Pantalla, EsquinasPilaYRecuerdo) {
  correr([&](Shell& shell) {
    ASSERT_TRUE(abrir(shell, false));
    const long xid = ventana_de_salida();
    ASSERT_NE(xid, 0);
    const TamanoFisico tamano{540, 960};
    EXPECT_FALSE(encima(medir_cuando(xid, [&](const Medida& m) { return m.interior == tamano; })));

    struct Caso {
      Sitio sitio;
      PosicionFisica marco;
    };
    for (const Caso& c : {Caso{Sitio::abajo_derecha, {1368, 108}}, Caso{Sitio::arriba_izquierda, {12, 12}},
                          Caso{Sitio::centro, {690, 60}}, Caso{Sitio::abajo_izquierda, {12, 108}}}) {
      SCOPED_TRACE(std::string(nombre_de_sitio(c.sitio)));
      auto r = colocar_salida(shell, carpetas, c.sitio);
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ(r->ancho, 540u);
      const Medida m = medir_cuando(xid, [&](const Medida& x) { return x.marco == c.marco; });
      EXPECT_EQ(m.marco, c.marco);
      EXPECT_EQ(m.interior, tamano);
    }

    ASSERT_TRUE(salida_al_fondo(shell, carpetas, true));
    Medida m = medir_cuando(xid, [](const Medida& x) { return al_fondo(x); });
    EXPECT_TRUE(al_fondo(m)) << m.estado;
    EXPECT_FALSE(encima(m)) << m.estado;
    ASSERT_TRUE(salida_al_fondo(shell, carpetas, false));
    m = medir_cuando(xid, [](const Medida& x) { return !al_fondo(x); });
    EXPECT_FALSE(al_fondo(m)) << m.estado;
    EXPECT_FALSE(encima(m)) << "leaving the back does not put it on top: " << m.estado;
    ASSERT_TRUE(salida_siempre_encima(shell, true));
    m = medir_cuando(xid, [](const Medida& x) { return encima(x); });
    EXPECT_TRUE(encima(m)) << m.estado;

    // Reopened: the remembered corner and the back win over "always on top".
    ASSERT_TRUE(salida_al_fondo(shell, carpetas, true));
    EXPECT_EQ(cerrar_salida(shell), estado_cerrado());
    ASSERT_TRUE(sin_ventana_de_salida());
    auto r = abrir(shell, true);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->sitio, Sitio::abajo_izquierda);
    EXPECT_TRUE(r->al_fondo);
    const long otra = ventana_de_salida();
    ASSERT_NE(otra, 0);
    m = medir_cuando(otra, [](const Medida& x) { return al_fondo(x) && x.marco == PosicionFisica{12, 108}; });
    EXPECT_EQ(m.marco, (PosicionFisica{12, 108}));
    EXPECT_TRUE(al_fondo(m)) << m.estado;
    EXPECT_FALSE(encima(m)) << m.estado;
  });
}

// 1920 × 1080: opening again replaces the open window, and a bad address only closes it.
TEST_F(Pantalla, ReabrirYDireccionInvalida) {
  correr([&](Shell& shell) {
    ASSERT_TRUE(abrir(shell, false));
    const long primera = ventana_de_salida();
    auto r = abrir(shell, true);
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(esperar([&] {
      const std::string ids = ejecutar_orden("xdotool search --name '^Brevantix Salida '");
      return !ids.empty() && ids.find(std::to_string(primera)) == std::string::npos &&
             std::count(ids.begin(), ids.end(), '\n') == 1;
    })) << "one output window, not the first one";

    auto mala = abrir_salida(shell, carpetas, "/salida", true);
    ASSERT_FALSE(mala);
    EXPECT_EQ(mala.error(), "La dirección de la salida no es válida.");
    EXPECT_TRUE(sin_ventana_de_salida());
  });
}

// 1920 × 1080: minimised, the window would have no image to capture, so it comes back at once.
TEST_F(Pantalla, NoSeQuedaMinimizada) {
  PaginaQueInforma pagina;
  correr([&](Shell& shell) {
    ASSERT_TRUE(abrir_salida(shell, carpetas, pagina.direccion("salida"), false));
    const long xid = ventana_de_salida();
    ASSERT_NE(xid, 0);
    const std::string id = std::to_string(xid);
    ASSERT_TRUE(medir_cuando(xid, [](const Medida&) { return true; }).visible);

    // A client's iconify request, as a taskbar or a pager sends it; the window manager honours it.
    ASSERT_EQ(ejecutar_orden("xdotool windowminimize " + id + " && echo hecho"), "hecho\n");
    // It handles requests in order: once this later one shows, the minimise has been acted on.
    ASSERT_EQ(ejecutar_orden("wmctrl -i -r " + id + " -b add,skip_pager && echo hecho"), "hecho\n");
    ASSERT_TRUE(esperar([&] { return medir(xid).estado.find("_NET_WM_STATE_SKIP_PAGER") != std::string::npos; }));
    const Medida m = medir_cuando(xid, [](const Medida& x) { return x.estado.find("_NET_WM_STATE_HIDDEN") == std::string::npos; });
    EXPECT_TRUE(m.visible);
    EXPECT_EQ(m.estado.find("_NET_WM_STATE_HIDDEN"), std::string::npos) << m.estado;
    // Brought back without the focus, which stays where the streamer had it; a later request is the barrier.
    ASSERT_EQ(ejecutar_orden("wmctrl -i -r " + id + " -b remove,skip_pager && echo hecho"), "hecho\n");
    ASSERT_TRUE(esperar([&] { return medir(xid).estado.find("_NET_WM_STATE_SKIP_PAGER") == std::string::npos; }));
    EXPECT_FALSE(medir(xid).activa) << "restoring the output window took the focus";
    // Its page was never told it was hidden: the reports after the restore are the barrier.
    const std::size_t desde = pagina.de("salida").size();
    ASSERT_TRUE(esperar([&] { return pagina.de("salida").size() >= desde + 3; }));
    for (const Informe& i : pagina.de("salida")) EXPECT_EQ(i.visibilidad, "visible");
  });
}

// 1920 × 1080: streaming software captures the output window even when other windows cover it, so its page
// keeps its visibility and its animation frames there. (WebKitGTK 2.50 throttles a page only when its window
// is minimised or unmapped, not when it is covered; this holds it to that.)
TEST_F(Pantalla, TapadaSigueVisibleYAnimando) {
  PaginaQueInforma pagina;
  correr([&](Shell& shell) {
    ASSERT_TRUE(abrir_salida(shell, carpetas, pagina.direccion("salida"), false));
    const long xid = ventana_de_salida();
    ASSERT_NE(xid, 0);
    ASSERT_TRUE(esperar([&] { auto i = pagina.de("salida"); return i.size() >= 2 && i.back().cuadros > i[i.size() - 2].cuadros; }));

    // A window over the whole screen, on top of it.
    AjustesDeVentana tapa;
    tapa.etiqueta = "tapa";
    tapa.direccion = "about:blank";
    tapa.titulo = "tapa";
    tapa.tamano = {1920, 1080};
    tapa.decoraciones = false;
    ASSERT_TRUE(shell.crear_ventana(tapa));
    struct Destapar {
      Shell& shell;
      ~Destapar() {
        if (auto v = shell.ventana("tapa")) (void)v->cerrar();
      }
    } destapar{shell};
    const long encima_id = numero_en(ejecutar_orden("xdotool search --name '^tapa$'"), R"((\d+))");
    ASSERT_GT(encima_id, 0);
    ASSERT_TRUE(medir_cuando(encima_id, [](const Medida&) { return true; }).visible);
    // The reports after the cover was on screen: a change of visibility would be among them.
    const std::size_t desde = pagina.de("salida").size();
    ASSERT_TRUE(esperar([&] { return pagina.de("salida").size() >= desde + 5; }));
    const auto despues = pagina.de("salida");
    for (std::size_t k = desde; k < despues.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(despues[k].visibilidad, "visible");
      EXPECT_GT(despues[k].cuadros, despues[k - 1].cuadros) << "animation frames stopped";
    }
  });
}
}  // namespace
}  // namespace brevantix
