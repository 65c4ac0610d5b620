// The Debian package of this build, unpacked into a private root as dpkg installs it, and the installed
// program started from there on the demo panel.
#include <filesystem>
#include <fstream>

#include "escritorio.hpp"
#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

namespace fs = std::filesystem;

TEST_F(PruebaE2E, ElProgramaInstaladoDesdeElPaqueteCargaYHallaSuAyudante) {
  const fs::path paquetes = carpeta_ / "paquete", raiz = carpeta_ / "raiz";
  const auto cpack = ejecutar({"cpack", "--config", BREVANTIX_CONFIGURACION_CPACK, "-B", paquetes.string()}, 170s);
  ASSERT_EQ(cpack.estado, 0) << cpack.salida;
  const fs::path deb = paquetes / "brevantix_0.6.2_amd64.deb";
  ASSERT_TRUE(fs::exists(deb)) << cpack.salida;
  ASSERT_EQ(ejecutar({"dpkg", "-x", deb.string(), raiz.string()}, 60s).estado, 0);

  const fs::path usr = raiz / "usr", ayudante = usr / "lib" / "brevantix" / "brevantix-equipo";
  for (const fs::path& archivo : {usr / "bin" / "brevantix", ayudante,
                                 usr / "share" / "applications" / "com.quorvant.brevantix.desktop",
                                 usr / "share" / "metainfo" / "com.quorvant.brevantix.metainfo.xml",
                                 usr / "share" / "icons" / "hicolor" / "32x32" / "apps" / "com.quorvant.brevantix.png",
                                 usr / "share" / "icons" / "hicolor" / "128x128" / "apps" / "com.quorvant.brevantix.png",
                                 usr / "share" / "icons" / "hicolor" / "256x256" / "apps" / "com.quorvant.brevantix.png"}) {
    EXPECT_TRUE(fs::is_regular_file(archivo)) << archivo;
  }
  EXPECT_FALSE(fs::exists(usr / "bin" / "brevantix-equipo")) << "the helper is not beside the installed program";
  const auto consulta = ejecutar({ayudante.string()});
  EXPECT_EQ(consulta.estado, 0);
  EXPECT_NE(consulta.salida.find("M:"), std::string::npos) << consulta.salida;

  // A stand-in for the installed helper, so the report shows which program the installed copy ran; and one
  // more size in the private root's icon theme (the 32 px image, which GTK shows as it is), so the windows
  // show whether their icon came from the theme.
  fs::remove(ayudante);
  { std::ofstream(ayudante) << "#!/bin/sh\necho 'G:Ayudante del paquete'\necho M:\n"; }
  fs::permissions(ayudante, fs::perms(0755));
  const fs::path iconos = usr / "share" / "icons" / "hicolor";
  fs::create_directories(iconos / "48x48" / "apps");
  fs::copy_file(iconos / "32x32" / "apps" / "com.quorvant.brevantix.png", iconos / "48x48" / "apps" / "com.quorvant.brevantix.png");
  entorno_extra_.push_back("XDG_DATA_DIRS=" + (usr / "share").string() + ":/usr/share");

  programa_ = usr / "bin" / "brevantix";
  const auto id = guion({{{"invocar", "datos_de_la_maquina"}}});
  Proceso& programa = arrancar(id);
  const json r = resultado(id);
  ASSERT_TRUE(r.is_object()) << "the panel did not load in the installed program";
  EXPECT_EQ(paso(r, 0).value("ok", json()).value("grafica", json()), "Ayudante del paquete") << paso(r, 0).dump();

  const auto ventana = esperar_ventana(programa.pid(), titulo_principal, 20s);
  ASSERT_TRUE(ventana.has_value());
  EXPECT_EQ(iconos_de(*ventana), (std::vector<int>{32, 32, 128, 256}));
}

}  // namespace
}  // namespace brevantix::e2e
