// A page saves nothing by itself, in any window: files reach Downloads only through the program's command.
#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "integracion/shell/escena.hpp"
#include "integracion/shell/servidor_de_prueba.hpp"

namespace brevantix::prueba {
namespace {

using namespace std::chrono_literals;

// Entries of `carpeta` whose names hold `marca`.
std::vector<std::string> con_marca(const std::filesystem::path& carpeta, const std::string& marca) {
  std::vector<std::string> halladas;
  std::error_code e;
  for (const auto& entrada : std::filesystem::directory_iterator(carpeta, e)) {
    const std::string nombre = entrada.path().filename().string();
    if (nombre.find(marca) != std::string::npos) halladas.push_back(nombre);
  }
  return halladas;
}

TEST(DescargasDePaginas, UnaPaginaNoGuardaNadaPorSiMisma) {
  const std::string marca = "por-si-misma-" + std::to_string(getpid());
  ServidorDePrueba servidor;
  // An <a download> click, then a reply marked as an attachment, in each window.
  servidor.pagina("/descargar", pagina_de_prueba(R"JS(
    const v = new URLSearchParams(location.search).get('v');
    const a = document.createElement('a');
    a.href = '/enlace-' + v + '.csv';
    a.download = ')JS" + marca + R"JS(-enlace-' + v + '.csv';
    document.body.appendChild(a);
    a.click();
    await informar('clic', { v });
    await new Promise(r => setTimeout(r, 500));
    location = '/adjunto-' + v + '.csv';
  )JS"));
  const std::vector<std::string> ventanas = {"main", "salida"};
  for (const auto& v : ventanas) {
    servidor.adjunto("/enlace-" + v + ".csv", "a,b\r\n", marca + "-enlace-servidor-" + v + ".csv");
    servidor.adjunto("/adjunto-" + v + ".csv", "c,d\r\n", marca + "-adjunto-" + v + ".csv");
  }
  const char* especial = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  const std::filesystem::path descargas = especial ? especial : g_get_home_dir();
  Escena escena;
  auto estado = escena.correr([&] {
    for (const auto& v : ventanas) ASSERT_TRUE(escena.abrir(v, servidor.origen() + "/descargar?v=" + v));
    for (const auto& v : ventanas) {
      ASSERT_TRUE(escena.esperar("prueba.clic", [&](const Informe& i) { return i.argumentos["v"] == v; })) << v;
    }
    // The attachment was asked for: WebKit had a reply to save.
    const auto hasta = std::chrono::steady_clock::now() + 20s;
    auto pedidos = [&] {
      return std::ranges::all_of(ventanas, [&](const std::string& v) { return servidor.pedidas("/adjunto-" + v + ".csv") > 0; });
    };
    while (!pedidos() && std::chrono::steady_clock::now() < hasta) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(pedidos());
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(con_marca(descargas, marca), std::vector<std::string>{}) << descargas;
    EXPECT_EQ(con_marca(g_get_home_dir(), marca), std::vector<std::string>{});
  });
  EXPECT_EQ(estado, 0);
}

}  // namespace
}  // namespace brevantix::prueba
