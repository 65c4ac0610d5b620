// Who may call what: every sender kind against the three kinds of command.
#include <gtest/gtest.h>

#include "config/origenes.hpp"
#include "config/permisos.hpp"
#include "main/acceso.hpp"
#include "main/comandos.hpp"
#include "main/indice_de_comandos.hpp"

namespace brevantix {
namespace {

std::string con_puerto(const config::Origen& o, unsigned puerto) {
  return "https://" + o.host + ":" + std::to_string(puerto);
}

struct Remite {
  std::string descripcion;
  std::string ventana;
  std::string origen;
  bool permitido;
};

std::vector<Remite> remitentes() {
  const auto& panel = config::origen_panel();
  const auto& alterno = config::origen_alterno();
  return {
      {"main, panel", "main", panel.texto(), true},
      {"main, panel with its default port written", "main", con_puerto(panel, panel.puerto), true},
      {"main, alternate", "main", alterno.texto(), true},
      {"salida, panel", "salida", panel.texto(), true},
      {"salida, alternate", "salida", alterno.texto(), true},
      {"main, local page", "main", "brevantix://localhost", true},
      {"salida, local page", "salida", "brevantix://localhost", true},
      {"main, subdomain of the panel", "main", "https://sub." + panel.host + (panel.puerto == 443 ? "" : ":" + std::to_string(panel.puerto)), false},
      {"main, panel over http", "main", "http://" + panel.host + (panel.puerto == 443 ? "" : ":" + std::to_string(panel.puerto)), false},
      {"main, panel on another port", "main", con_puerto(panel, panel.puerto + 1u), false},
      {"main, other origin", "main", "https://example.com", false},
      {"main, panel with a path", "main", panel.texto() + "/app", false},
      {"main, host differing in a suffix", "main", "https://" + panel.host + ".example.com", false},
      {"main, opaque origin", "main", "null", false},
      {"main, empty origin", "main", "", false},
      {"main, local scheme on another host", "main", "brevantix://otro", false},
      {"tabla-mvps, panel", "tabla-mvps", panel.texto(), false},
      {"ver-live, panel", "ver-live", panel.texto(), false},
      {"tabla-mvps, local page", "tabla-mvps", "brevantix://localhost", false},
      {"unknown window, panel", "otra", panel.texto(), false},
  };
}

TEST(Acceso, CadaRemitenteContraCadaClaseDeComando) {
  std::vector<std::string_view> muestras = {"version_de_la_app", "leer_clave", "cerrar_salida", "updater.check",
                                            "updater.downloadAndInstall", "process.restart", "event.listen",
                                            "window.innerSize"};
  for (const auto& c : comandos_del_programa()) muestras.push_back(c.nombre);
  for (const auto& r : remitentes()) {
    for (auto comando : muestras) {
      EXPECT_EQ(acceso_permitido(comando, r.ventana, r.origen), r.permitido) << r.descripcion << " calling " << comando;
    }
  }
}

TEST(Acceso, NombresFueraDeLasTablasSeRechazanParaTodos) {
  const std::string panel = config::origen_panel().texto();
  for (std::string_view nombre : {"VERSION_DE_LA_APP", "Version_de_la_app", "", "version_de_la_app ", "process.exit",
                                  "window.setSize", "window.create", "webview.create", "global-shortcut.register",
                                  "plugin:global-shortcut|register", "updater.CHECK"}) {
    EXPECT_FALSE(acceso_permitido(nombre, "main", panel)) << nombre;
    EXPECT_FALSE(acceso_permitido(nombre, "main", "brevantix://localhost")) << nombre;
  }
  EXPECT_EQ(texto_de_acceso_denegado("VERSION_DE_LA_APP"), "Command VERSION_DE_LA_APP not allowed by ACL");
}

TEST(Acceso, LaConcesionCubreExactamenteLoQueSeDeclara) {
  const auto& indice = indice_de_comandos();
  // 18 program commands, 4 updater commands, the restart and the shell's own set.
  EXPECT_EQ(indice.entradas().size(), 18u + 4u + 1u + indice.integrados().size());
  for (const auto& [comando, entrada] : indice.entradas()) {
    ASSERT_EQ(entrada.acceso.size(), 3u) << comando;
    for (const auto& e : entrada.acceso) EXPECT_EQ(e.ventanas, (std::vector<std::string_view>{"main", "salida"}));
  }
  // Every program command belongs to exactly the permission the index names.
  for (const auto& c : comandos_del_programa()) {
    int veces = 0;
    for (const auto& p : indice.permisos()) {
      for (auto n : p.comandos) {
        if (n == c.nombre) {
          ++veces;
          EXPECT_EQ(p.id, c.permiso) << c.nombre;
        }
      }
    }
    EXPECT_EQ(veces, 1) << c.nombre;
  }
}

TEST(Acceso, NingunIntegradoCreaNiMueveVentanasNiRegistraAtajos) {
  for (auto c : indice_de_comandos().integrados()) {
    const std::string n(c);
    const bool cambia = n.find("set") != std::string::npos || n.find("create") != std::string::npos ||
                        n.find("hide") != std::string::npos || n.find("show") != std::string::npos ||
                        n.find("close") != std::string::npos || n.find("shortcut") != std::string::npos ||
                        n.find("register") != std::string::npos || n.find("minimize") != std::string::npos;
    EXPECT_FALSE(cambia) << n;
  }
}

}  // namespace
}  // namespace brevantix
