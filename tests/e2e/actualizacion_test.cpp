// The demo server offers a signed update: the program checks, downloads it with progress to the page,
// installs it over the copy that runs and restarts into it, in the same process. A build without an update
// key (configured by hand rather than with demo/configurar) refuses it and keeps running as it was.
#include <fstream>
#include <iterator>

#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

namespace fs = std::filesystem;

std::string leer(const fs::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST_F(PruebaE2E, SeActualizaConLaFirmaDeLaDemoYReiniciaEnLaVersionNueva) {
  // Without the build's own key pair, a fresh one signs: a keyless build must refuse whatever it gets.
  fs::path secreta = BREVANTIX_DEMO_CLAVE_DE_FIRMA;
  if (!BREVANTIX_CON_CLAVE_DE_ACTUALIZACION) {
    secreta = carpeta_ / "otra.key";
    ASSERT_EQ(ejecutar({"minisign", "-G", "-W", "-p", (carpeta_ / "otra.pub").string(), "-s", secreta.string()}).estado, 0);
  }
  ASSERT_TRUE(fs::exists(secreta)) << "configure this build with demo/configurar, which makes the update key";

  // The program runs from a copy; the update is that program with a marker after its end, which the
  // loader ignores, so the file on disk tells which one is there.
  const fs::path instalado = carpeta_ / "app" / "brevantix";
  fs::create_directories(instalado.parent_path());
  fs::copy_file(programa_, instalado);
  const std::string nueva = leer(programa_) + "\nbrevantix 0.7.0 (e2e)\n";
  const fs::path oferta = carpeta_ / "oferta";
  fs::create_directories(oferta);
  std::ofstream(oferta / "brevantix", std::ios::binary) << nueva;
  ASSERT_EQ(ejecutar({"minisign", "-S", "-s", secreta.string(), "-m", (oferta / "brevantix").string(), "-x",
                      (oferta / "brevantix.minisig").string(), "-t", "brevantix 0.7.0 (e2e)"})
                .estado,
            0);
  auto o = demo::leer_oferta(oferta, "0.7.0");
  ASSERT_TRUE(o) << o.error();
  servidor().ofrecer_actualizacion(std::move(*o));
  programa_ = instalado;

  if (!BREVANTIX_CON_CLAVE_DE_ACTUALIZACION) {
    const std::string id = guion({{{"invocar", "updater.check"}}, {{"invocar", "updater.downloadAndInstall"}, {"ms", 60000}}});
    Proceso& programa = arrancar(id);
    const json r = resultado(id, 0, 90s);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(paso(r, 0)["ok"]["version"], "0.7.0") << paso(r, 0).dump();
    EXPECT_EQ(paso(r, 1).value("error", ""), "no update key is configured in this build: updates cannot be verified");
    EXPECT_TRUE(programa.vivo());
    EXPECT_EQ(leer(instalado), leer(BREVANTIX_PROGRAMA));
    return;
  }

  const std::string antes = guion({
      {{"escuchar", "updater:progress"}},
      {{"invocar", "updater.check"}},
      {{"invocar", "updater.downloadAndInstall"}, {"ms", 60000}},
      {{"informar", true}},
      {{"pausa", 300}},
      {{"invocar", "process.restart"}, {"ms", 10000}},
  });
  const std::string despues = guion({{{"invocar", "updater.check"}}, {{"invocar", "app.version"}}});
  Proceso& programa = arrancar(antes);
  const json r = resultado(antes, 0, 90s);
  // The restarted program opens "/" again: from now on it runs the second script.
  servidor().guiones().armar_raiz(despues);
  ASSERT_TRUE(r.is_object());

  const json comprobado = paso(r, 1).value("ok", json());
  ASSERT_TRUE(comprobado.is_object()) << paso(r, 1).dump();
  EXPECT_EQ(comprobado["currentVersion"], "0.6.2");
  EXPECT_EQ(comprobado["version"], "0.7.0");
  EXPECT_EQ(paso(r, 2), (json{{"paso", 2}, {"invocar", "updater.downloadAndInstall"}, {"ok", nullptr}, {"ms", paso(r, 2)["ms"]}}));
  std::vector<json> progreso;
  for (const auto& e : r["eventos"]) progreso.push_back(e["payload"]);
  ASSERT_GE(progreso.size(), 3u);
  EXPECT_EQ(progreso.front(), (json{{"event", "Started"}, {"contentLength", nueva.size()}}));
  EXPECT_EQ(progreso.back(), (json{{"event", "Finished"}}));
  std::size_t total = 0;
  for (std::size_t i = 1; i + 1 < progreso.size(); ++i) total += progreso[i].value("chunkLength", 0u);
  EXPECT_EQ(total, nueva.size());

  // The same process, now the new program at the same path, and its page finds nothing newer.
  const json r2 = resultado(despues, 0, 90s);
  ASSERT_TRUE(r2.is_object());
  EXPECT_EQ(paso(r2, 0).value("ok", json("missing")), nullptr) << paso(r2, 0).dump();
  EXPECT_EQ(paso(r2, 1).value("ok", json()), "0.6.2");
  EXPECT_TRUE(programa.vivo());
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(programa.pid()) + "/exe"), instalado);
  EXPECT_EQ(leer(instalado), nueva);
  // The first page may still report as its window goes (its restart call is dropped then), but the restarted
  // program never ran it again: every report of it saw the update.
  for (const auto& otro : servidor().guiones().resultados(antes)) EXPECT_EQ(paso(otro, 1)["ok"]["version"], "0.7.0");
}

}  // namespace
}  // namespace brevantix::e2e
