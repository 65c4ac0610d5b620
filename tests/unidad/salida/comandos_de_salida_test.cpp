// The six output commands against the shell double: order of the shell calls, fallbacks, texts, and
// what reaches "salida.json".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dobles/impresion.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/shell_doble.hpp"
#include "salida/comandos_de_salida.hpp"

namespace brevantix {
namespace {

using dobles::CarpetasDoble;
using dobles::ShellDoble;
using dobles::VentanaDoble;
using Diario = std::vector<std::string>;

Monitor monitor(std::string nombre, std::int32_t x, std::int32_t y, std::uint32_t ancho, std::uint32_t alto,
                double escala) {
  return {.nombre = std::move(nombre), .tamano = {ancho, alto}, .posicion = {x, y}, .area_de_trabajo = {}, .escala = escala};
}

// A main window on a large 1.5 monitor left of a 1920 × 1080 primary one at 1.0.
struct Escena {
  Escena() {
    shell.lista_de_monitores = std::vector<Monitor>{primario, grande};
    shell.principal = primario;
    principal = shell.agregar_ventana(dobles::con_etiqueta("main"));
    principal->monitor = grande;
    // New windows open on the primary monitor.
    shell.preparar_ventana = [this](VentanaDoble& v) {
      v.monitor = primario;
      v.factor = primario.escala;
    };
  }

  std::filesystem::path archivo() { return *carpetas.carpeta_de_datos / "com.quorvant.brevantix" / "salida.json"; }
  void recordar(std::string_view texto) {
    std::filesystem::create_directories(archivo().parent_path());
    std::ofstream(archivo(), std::ios::binary) << texto;
  }
  std::optional<std::string> recordado() {
    std::ifstream f(archivo(), std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::shared_ptr<VentanaDoble> salida_abierta(TamanoFisico tamano = {1080, 1920}) {
    auto v = shell.agregar_ventana(dobles::con_etiqueta("salida"));
    v->tamano = tamano;
    v->monitor = primario;
    return v;
  }

  Monitor primario = monitor("primario", 0, 0, 1920, 1080, 1.0);
  Monitor grande = monitor("grande", -3840, 0, 3840, 2160, 1.5);
  ShellDoble shell;
  CarpetasDoble carpetas;
  std::shared_ptr<VentanaDoble> principal;
};

class Salida : public ::testing::Test, public Escena {};

TEST(EstadoDeSalidaJson, CompactoYEnOrden) {
  EXPECT_EQ(a_json(estado_cerrado()).dump(),
            R"({"abierta":false,"ancho":0,"alto":0,"escala":1.0,"aviso":null,"sitio":null,"al_fondo":false,"monitores":1})");
  const EstadoDeSalida abierto{true, 540, 960, 1.25, "Salida a 540×960: x", Sitio::monitor_secundario, true, 3};
  EXPECT_EQ(a_json(abierto).dump(),
            R"({"abierta":true,"ancho":540,"alto":960,"escala":1.25,"aviso":"Salida a 540×960: x",)"
            R"("sitio":"monitor-secundario","al_fondo":true,"monitores":3})");
}

TEST_F(Salida, AbrirEnOrdenConElSitioYElFondoRecordados) {
  auto vieja = salida_abierta();
  recordar(R"({"sitio":"abajo-derecha","al_fondo":true})");
  auto r = abrir_salida(shell, carpetas, "HTTPS://Panel.Example:8443/salida?x=1#y", true);
  ASSERT_TRUE(r) << r.error();

  EXPECT_TRUE(vieja->cerrada);
  // The main window's monitor (3840 × 2160 at 1.5) is the reference, though the window opens on the
  // primary monitor at 1.0: its factor sizes the window twice.
  EXPECT_EQ(shell.diario(), (Diario{"ventana:salida", "salida.cerrar", "ventana:main", "main.monitor_actual",
                                    "crear:salida", "salida.fijar_tamano_logico:720x1280",
                                    "salida.fijar_redimensionable:no", "salida.tamano_interior", "monitores",
                                    "salida.monitor_actual", "salida.fijar_posicion:1188,-212",
                                    "salida.tamano_interior", "salida.tamano_interior",
                                    "salida.fijar_siempre_encima:no", "salida.fijar_al_fondo:si", "monitores"}));
  EXPECT_EQ(*r, (EstadoDeSalida{true, 1080, 1920, 1.5, std::nullopt, Sitio::abajo_derecha, true, 2}));

  ASSERT_EQ(shell.creadas.size(), 1u);
  const AjustesDeVentana& a = shell.creadas[0];
  EXPECT_EQ(a.etiqueta, "salida");
  EXPECT_EQ(a.direccion, "https://panel.example:8443/salida?x=1#y");
  EXPECT_EQ(a.titulo, "Brevantix Salida 1080×1920");
  EXPECT_EQ(a.tamano, (TamanoLogico{720, 1280}));
  EXPECT_FALSE(a.decoraciones);
  EXPECT_TRUE(a.redimensionable);
  EXPECT_TRUE(a.siempre_encima);
  EXPECT_FALSE(a.al_fondo);
  EXPECT_FALSE(a.enfocar_al_mostrar);
  EXPECT_TRUE(a.en_barra_de_tareas);
  EXPECT_TRUE(a.centrada);
  EXPECT_TRUE(a.visible);
  EXPECT_EQ(recordado(), R"({"sitio":"abajo-derecha","al_fondo":true})") << "opening only reads the file";
}

TEST_F(Salida, MonitorDeReferenciaYSusRespaldos) {
  struct Caso {
    std::string nombre;
    std::function<void(Escena&)> preparar;
    TamanoLogico creada;
    EstadoDeSalida esperado;
  };
  const std::string aviso_540 = "Salida a 540×960: usa un monitor más alto para 1080p.";
  const std::vector<Caso> casos = {
      {"main on 1920 × 1080 at 1.0", [](Escena& s) { s.principal->monitor = s.primario; }, {540, 960},
       {true, 540, 960, 1.0, aviso_540, std::nullopt, false, 2}},
      {"main on 3840 × 2160 at 1.5", [](Escena&) {}, {720, 1280},
       {true, 1080, 1920, 1.5, std::nullopt, std::nullopt, false, 2}},
      {"main without a monitor: the primary",
       [](Escena& s) {
         s.principal->monitor.reset();
         s.shell.principal = monitor("p", 0, 0, 2560, 1440, 1.25);
       },
       {576, 1024}, {true, 720, 1280, 1.25, "Salida a 720×1280: usa un monitor más alto para 1080p.", std::nullopt, false, 2}},
      {"main's monitor unreadable: the primary",
       [](Escena& s) { s.principal->hacer_fallar("monitor_actual", "x"); }, {540, 960},
       {true, 540, 960, 1.0, aviso_540, std::nullopt, false, 2}},
      {"no main window: the primary", [](Escena& s) {
         (void)s.principal->cerrar();
         s.shell.procesar();
       }, {540, 960},
       {true, 540, 960, 1.0, aviso_540, std::nullopt, false, 2}},
      {"no monitor at all: 1920 × 1080 at 1.0",
       [](Escena& s) {
         (void)s.principal->cerrar();
         s.shell.procesar();
         s.shell.principal.reset();
         s.shell.lista_de_monitores = fallo("no monitors");
       },
       {540, 960}, {true, 540, 960, 1.0, aviso_540, std::nullopt, false, 1}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Escena s;
    c.preparar(s);
    auto r = abrir_salida(s.shell, s.carpetas, "https://panel.example/salida", false);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, c.esperado);
    ASSERT_EQ(s.shell.creadas.size(), 1u);
    EXPECT_EQ(s.shell.creadas[0].tamano, c.creada);
    EXPECT_EQ(s.shell.creadas[0].titulo,
              "Brevantix Salida " + std::to_string(c.esperado.ancho) + "×" + std::to_string(c.esperado.alto));
  }
}

TEST_F(Salida, DireccionInvalidaCierraLaAnteriorYNoAbreOtra) {
  // Not an absolute URL, or not an external web address: the window is captured on stream, so a local
  // file, inline content, script or the program's own pages never go into it.
  for (const char* url : {"/salida", "salida.html", "", "https://", "http://[::1", "file:///etc/passwd",
                          "data:text/html,<h1>x</h1>", "javascript:alert(1)", "brevantix://localhost/",
                          "ftp://elsewhere.example/x", "about:blank", "blob:https://panel.example/1"}) {
    SCOPED_TRACE(url);
    auto vieja = salida_abierta();
    auto r = abrir_salida(shell, carpetas, url, true);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "La dirección de la salida no es válida.");
    shell.procesar();
    EXPECT_TRUE(vieja->cerrada);
  }
  EXPECT_TRUE(shell.creadas.empty());
  // Any http or https address will do, whatever its host, in any letter case.
  EXPECT_TRUE(abrir_salida(shell, carpetas, "HTTP://elsewhere.example/x", false));
  EXPECT_TRUE(abrir_salida(shell, carpetas, "https://otro.example:8443/salida", false));
}

TEST_F(Salida, FallosQueTerminanLaApertura) {
  shell.fallo_al_crear = "no display";
  auto r = abrir_salida(shell, carpetas, "https://panel.example/salida", false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "No se pudo abrir la ventana de salida: no display");

  shell.fallo_al_crear.reset();
  shell.fallos_en_ventanas_nuevas = {{"fijar_tamano_logico", "too big"}};
  recordar(R"({"sitio":"centro","al_fondo":true})");
  r = abrir_salida(shell, carpetas, "https://panel.example/salida", false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "No se pudo fijar el tamaño de la salida: too big");
  auto abierta = shell.ventana_doble("salida");
  ASSERT_TRUE(abierta) << "the window stays open at its creation size";
  EXPECT_EQ(abierta->llamadas(), (Diario{"fijar_tamano_logico:720x1280"})) << "neither placed nor stacked";
}

TEST_F(Salida, FallosQueSeAbsorbenAlAbrir) {
  // The old window went meanwhile: asking it to close fails.
  auto vieja = salida_abierta();
  vieja->hacer_fallar("cerrar", texto_ventana_cerrada);
  vieja->cerrada = true;
  recordar(R"({"sitio":"monitor-secundario","al_fondo":true})");
  shell.fallos_en_ventanas_nuevas = {
      {"fijar_posicion", "no"}, {"fijar_siempre_encima", "no"}, {"fijar_al_fondo", "no"}, {"fijar_redimensionable", "no"}};
  shell.lista_de_monitores = fallo("no list");
  auto r = abrir_salida(shell, carpetas, "https://panel.example/salida", true);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (EstadoDeSalida{true, 1080, 1920, 1.5, std::nullopt, Sitio::monitor_secundario, true, 1}));
  EXPECT_EQ(shell.ventana_doble("salida")->llamadas(),
            (Diario{"fijar_tamano_logico:720x1280", "fijar_redimensionable:no", "tamano_interior", "monitor_actual",
                    "fijar_posicion:600,-100", "fijar_siempre_encima:no", "fijar_al_fondo:si"}));
}

TEST_F(Salida, SecundarioConUnSoloMonitorQuedaCentradoEnEl) {
  shell.lista_de_monitores = std::vector<Monitor>{primario};
  principal->monitor = primario;
  recordar(R"({"sitio":"monitor-secundario","al_fondo":null})");
  auto r = abrir_salida(shell, carpetas, "https://panel.example/salida", true);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(shell.ventana_doble("salida")->posicion, (PosicionFisica{690, 60}));
  EXPECT_EQ(*r, (EstadoDeSalida{true, 540, 960, 1.0, "Salida a 540×960: usa un monitor más alto para 1080p.",
                                Sitio::monitor_secundario, false, 1}));
  // Kept on top as asked: nothing remembered says otherwise.
  for (const auto& llamada : shell.ventana_doble("salida")->llamadas()) {
    EXPECT_EQ(llamada.find("fijar_siempre_encima"), std::string::npos);
    EXPECT_EQ(llamada.find("fijar_al_fondo"), std::string::npos);
  }
}

TEST_F(Salida, CerrarYEstado) {
  shell.lista_de_monitores = std::vector<Monitor>{primario, grande, monitor("c", 0, -1080, 1920, 1080, 1.0)};
  EXPECT_EQ(cerrar_salida(shell), estado_cerrado());
  EXPECT_EQ(estado_de_salida(shell, carpetas), estado_cerrado()) << "one monitor reported, whatever there are";

  recordar(R"(["arriba-derecha",false])");
  auto v = salida_abierta({864, 1536});
  v->factor = 1.25;
  shell.diario();
  EXPECT_EQ(estado_de_salida(shell, carpetas),
            (EstadoDeSalida{true, 864, 1536, 1.25, std::nullopt, Sitio::arriba_derecha, false, 3}));
  EXPECT_EQ(v->llamadas(), (Diario{"tamano_interior", "escala"}));

  v->hacer_fallar("tamano_interior", "x");
  v->hacer_fallar("escala", "x");
  shell.lista_de_monitores = fallo("x");
  recordar(R"({"sitio":"arriba-derecha","al_fondo":true,"sitio":null})");
  EXPECT_EQ(estado_de_salida(shell, carpetas), (EstadoDeSalida{true, 0, 0, 1.0, std::nullopt, std::nullopt, false, 1}));

  v->hacer_fallar("cerrar", "busy");
  EXPECT_EQ(cerrar_salida(shell), estado_cerrado());
  EXPECT_EQ(v->llamadas().back(), "cerrar");
  const auto otra = salida_abierta();
  EXPECT_EQ(cerrar_salida(shell), estado_cerrado());
  shell.procesar();
  EXPECT_TRUE(otra->cerrada);
  EXPECT_EQ(recordado(), R"({"sitio":"arriba-derecha","al_fondo":true,"sitio":null})") << "closing leaves the file";
}

TEST_F(Salida, SiempreEncima) {
  auto sin = salida_siempre_encima(shell, true);
  ASSERT_FALSE(sin);
  EXPECT_EQ(sin.error(), "La salida no está abierta.");

  auto v = salida_abierta();
  ASSERT_TRUE(salida_siempre_encima(shell, false));
  ASSERT_TRUE(salida_siempre_encima(shell, true));
  EXPECT_EQ(v->llamadas(), (Diario{"fijar_siempre_encima:no", "fijar_siempre_encima:si"}));
  v->hacer_fallar("fijar_siempre_encima", "wm says no");
  auto r = salida_siempre_encima(shell, true);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "No se pudo cambiar la ventana: wm says no");
  EXPECT_FALSE(recordado()) << "not remembered";
}

TEST_F(Salida, AlFondoYSuRecuerdo) {
  auto sin = salida_al_fondo(shell, carpetas, true);
  ASSERT_FALSE(sin);
  EXPECT_EQ(sin.error(), "La salida no está abierta.");
  EXPECT_FALSE(recordado());

  auto v = salida_abierta();
  recordar(R"({"sitio":"centro","al_fondo":null})");
  ASSERT_TRUE(salida_al_fondo(shell, carpetas, true));
  EXPECT_EQ(recordado(), "{\n  \"sitio\": \"centro\",\n  \"al_fondo\": true\n}");
  // Leaving the back does not put the window on top again.
  ASSERT_TRUE(salida_al_fondo(shell, carpetas, false));
  EXPECT_EQ(recordado(), "{\n  \"sitio\": \"centro\",\n  \"al_fondo\": false\n}");
  EXPECT_EQ(v->llamadas(), (Diario{"fijar_siempre_encima:no", "fijar_al_fondo:si", "fijar_al_fondo:no"}));
}

TEST_F(Salida, AlFondoFallidoNoTocaElArchivo) {
  struct Caso {
    std::string operacion;
    bool fondo;
    std::string error;
    Diario llamadas;
  };
  const std::vector<Caso> casos = {
      {"fijar_siempre_encima", true, "No se pudo soltar la salida: x", {"fijar_siempre_encima:no"}},
      {"fijar_al_fondo", true, "No se pudo mandar la salida al fondo: x",
       {"fijar_siempre_encima:no", "fijar_al_fondo:si"}},
      {"fijar_al_fondo", false, "No se pudo mandar la salida al fondo: x", {"fijar_al_fondo:no"}},
  };
  recordar(R"(["abajo-izquierda",null])");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.error);
    auto v = salida_abierta();
    v->hacer_fallar(c.operacion, "x");
    auto r = salida_al_fondo(shell, carpetas, c.fondo);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(v->llamadas(), c.llamadas);
    EXPECT_EQ(recordado(), R"(["abajo-izquierda",null])");
  }
}

TEST_F(Salida, ColocarGuardaElSitioYConservaElFondo) {
  auto sin = colocar_salida(shell, carpetas, Sitio::centro);
  ASSERT_FALSE(sin);
  EXPECT_EQ(sin.error(), "La salida no está abierta.");

  auto v = salida_abierta();
  auto r = colocar_salida(shell, carpetas, Sitio::abajo_derecha);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (EstadoDeSalida{true, 1080, 1920, 1.0, std::nullopt, Sitio::abajo_derecha, false, 2}));
  EXPECT_EQ(recordado(), "{\n  \"sitio\": \"abajo-derecha\",\n  \"al_fondo\": null\n}")
      << "no choice of the back made yet: it stays absent";

  ASSERT_TRUE(salida_al_fondo(shell, carpetas, true));
  r = colocar_salida(shell, carpetas, Sitio::arriba_izquierda);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->al_fondo);
  EXPECT_EQ(recordado(), "{\n  \"sitio\": \"arriba-izquierda\",\n  \"al_fondo\": true\n}");
  EXPECT_EQ(v->posicion, (PosicionFisica{12, 12}));
}

TEST_F(Salida, ColocarAvisaPorElAnchoMedido) {
  // After an opening that chose 540 × 960 the width alone decides the warning.
  salida_abierta({540, 960})->factor = 1.5;
  auto r = colocar_salida(shell, carpetas, Sitio::centro);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (EstadoDeSalida{true, 540, 960, 1.5, "Salida a 540×960: al moverla cambió la escala del monitor.",
                                Sitio::centro, false, 2}));
}

TEST_F(Salida, ColocarConArchivoInutilizableYConFallo) {
  // A name outside the six makes the file unusable: its al_fondo is lost as well.
  recordar(R"({"sitio":"derecha","al_fondo":true})");
  auto v = salida_abierta();
  ASSERT_TRUE(colocar_salida(shell, carpetas, Sitio::centro));
  EXPECT_EQ(recordado(), "{\n  \"sitio\": \"centro\",\n  \"al_fondo\": null\n}");

  v->hacer_fallar("fijar_posicion", "nope");
  auto r = colocar_salida(shell, carpetas, Sitio::abajo_izquierda);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "No se pudo mover la salida: nope");
  EXPECT_EQ(recordado(), "{\n  \"sitio\": \"centro\",\n  \"al_fondo\": null\n}");
}

}  // namespace
}  // namespace brevantix
