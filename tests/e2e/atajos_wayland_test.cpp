// The built program in a Wayland-only session (a headless weston, no X11 display): shortcuts through the
// desktop's GlobalShortcuts portal, and a clear reason for every shortcut on a desktop without it.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apoyo/portal/portal_de_prueba.hpp"
#include "escritorio.hpp"
#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

namespace fs = std::filesystem;

// A headless Wayland compositor on a socket of its own in the environment's runtime folder.
class Weston {
 public:
  explicit Weston(const fs::path& carpeta) : socket_("brevantix-weston-" + std::to_string(getpid())) {
    proceso_ = std::make_unique<Proceso>(
        std::vector<std::string>{BREVANTIX_WESTON, "--backend=headless-backend.so", "--socket=" + socket_, "--idle-time=0"},
        prueba::CambiosDeEntorno{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, carpeta, "weston");
    const fs::path ruta = fs::path(std::getenv("XDG_RUNTIME_DIR")) / socket_;
    listo_ = esperar_que([&] { return fs::exists(ruta); }, 20s);
  }
  bool listo() const { return listo_; }
  const std::string& socket() const { return socket_; }
  std::string errores() const { return proceso_->errores(); }

 private:
  std::string socket_;
  std::unique_ptr<Proceso> proceso_;
  bool listo_ = false;
};

class AtajosEnWayland : public PruebaE2E {
 protected:
  void SetUp() override {
    PruebaE2E::SetUp();
    weston_ = std::make_unique<Weston>(carpeta_);
    ASSERT_TRUE(weston_->listo()) << weston_->errores();
    // Wayland only: no X11 display to fall back to.
    entorno_extra_ = {"DISPLAY", "WAYLAND_DISPLAY=" + weston_->socket(), "GDK_BACKEND=wayland", "XDG_SESSION_TYPE=wayland"};
  }
  std::string bitacora() const {
    std::ifstream f(carpeta_ / "XDG_STATE_HOME" / "com.quorvant.brevantix" / "logs" / "atajos.log");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  json configurar_k() {
    return {{"invocar", "configurar_atajos"},
            {"args",
             {{"lista", {{{"atajo", "Ctrl+Alt+KeyK"}, {"efectoId", "confeti"}, {"nombre", "Confeti"}}}},
              {"token", std::string(demo::token_demo)},
              {"baseUrl", servidor().origen_panel()}}}};
  }
  // Asked to end as a session logging out asks: the orderly end, status 0.
  static void termina_en_orden(Proceso& programa) {
    ASSERT_EQ(kill(programa.pid(), SIGTERM), 0);
    const auto estado = programa.esperar(20s);
    ASSERT_TRUE(estado.has_value()) << "still running after SIGTERM";
    EXPECT_EQ(*estado, 0) << programa.errores();
  }
  std::unique_ptr<Weston> weston_;
};

TEST_F(AtajosEnWayland, ConElPortalUnActivatedDisparaElEfectoUnaVezYDeactivatedNada) {
  prueba::PortalDePrueba portal;
  ASSERT_EQ(portal.error(), "");
  const auto id = guion({
      {{"escuchar", "atajo:disparado"}},
      configurar_k(),
      {{"informar", true}},
      {{"esperar_evento", "atajo:disparado"}, {"ms", 30000}},
      {{"invocar", "estado_de_atajos"}},
      {{"informar", true}},
      {{"esperar_evento", "atajo:disparado"}, {"ms", 30000}},
      {{"informar", true}},
  });
  Proceso& programa = arrancar(id);
  const json configurado = resultado(id, 0);
  ASSERT_TRUE(configurado.is_object()) << programa.errores();
  EXPECT_EQ(paso(configurado, 1).value("ok", json())["fallidos"][0]["motivo"],
            "Waiting for the desktop to confirm Control+Alt+KeyK (the desktop may ask you first)")
      << paso(configurado, 1).dump();

  // Bound once the desktop's answer is in: the log names the trigger the desktop chose.
  ASSERT_TRUE(esperar_que(
      [&] { return bitacora().find("puesto Ctrl+Alt+KeyK → Confeti (en el escritorio: CTRL+ALT+k)") != std::string::npos; },
      30s))
      << bitacora();
  portal.activar("Control+Alt+KeyK");
  portal.desactivar("Control+Alt+KeyK");
  const json disparado = resultado(id, 1);
  ASSERT_TRUE(disparado.is_object());
  EXPECT_EQ(paso(disparado, 3).value("ok", json())["payload"], "Confeti") << paso(disparado, 3).dump();
  EXPECT_EQ(paso(disparado, 4).value("ok", json())["puestos"], json({"Ctrl+Alt+KeyK"})) << paso(disparado, 4).dump();

  // A second press is a barrier: the release before it fired nothing.
  portal.activar("Control+Alt+KeyK");
  portal.desactivar("Control+Alt+KeyK");
  ASSERT_TRUE(resultado(id, 2).is_object());
  const auto efectos = servidor().bitacora().efectos();
  ASSERT_EQ(efectos.size(), 2u);
  for (const auto& e : efectos) {
    EXPECT_EQ(e.tipo, "disparar");
    EXPECT_EQ(e.cuerpo, R"({"efectoId":"confeti"})");
    EXPECT_TRUE(e.autorizado);
  }
  EXPECT_EQ(portal.llamadas("CreateSession").size(), 1u);
  EXPECT_TRUE(programa.vivo()) << programa.errores();
  termina_en_orden(programa);
}

TEST_F(AtajosEnWayland, SinElPortalCadaAtajoDiceElMotivoYElProgramaSigue) {
  const auto id = guion({
      configurar_k(),
      {{"informar", true}},
  });
  Proceso& programa = arrancar(id);
  ASSERT_TRUE(resultado(id, 0).is_object()) << programa.errores();
  ASSERT_TRUE(esperar_que(
      [&] {
        return bitacora().find("FALLÓ Ctrl+Alt+KeyK → global shortcuts need an X11 display or the desktop's "
                               "GlobalShortcuts portal: this session has no X11 display and its desktop does not "
                               "offer the portal") != std::string::npos;
      },
      30s))
      << bitacora();
  EXPECT_TRUE(programa.vivo()) << programa.errores();
  termina_en_orden(programa);
}

}  // namespace
}  // namespace brevantix::e2e
