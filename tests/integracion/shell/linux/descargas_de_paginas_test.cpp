// A page saves nothing by itself, in any window: files reach Downloads only through the program's command.
#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "apoyo/escena.hpp"
#include "apoyo/servidor_de_paginas.hpp"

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

// Every download WebKit starts in this process, and those it has ended (saved, failed or cancelled). An
// emission hook runs before any handler of the signal, so it sees the downloads the shell cancels at once.
class DescargasVistas {
 public:
  DescargasVistas()
      : clase_(g_type_class_ref(WEBKIT_TYPE_WEB_CONTEXT)), senal_(g_signal_lookup("download-started", WEBKIT_TYPE_WEB_CONTEXT)) {
    gancho_ = g_signal_add_emission_hook(senal_, 0, &DescargasVistas::al_empezar, this, nullptr);
  }
  ~DescargasVistas() {
    g_signal_remove_emission_hook(senal_, gancho_);
    g_type_class_unref(clase_);
  }
  // Once every download started has ended and those named by `rutas` are among them.
  bool esperar_que_terminen(const std::vector<std::string>& rutas, std::chrono::seconds espera) {
    std::unique_lock l(m_);
    return cambio_.wait_for(l, espera, [&] {
      return empezadas_ == terminadas_.size() && std::ranges::all_of(rutas, [&](const std::string& ruta) {
               return std::ranges::any_of(terminadas_, [&](const std::string& uri) { return uri.ends_with(ruta); });
             });
    });
  }

 private:
  static gboolean al_empezar(GSignalInvocationHint*, guint, const GValue* valores, gpointer datos) {
    auto* yo = static_cast<DescargasVistas*>(datos);
    {
      std::lock_guard l(yo->m_);
      ++yo->empezadas_;
    }
    g_signal_connect(g_value_get_object(&valores[1]), "finished", G_CALLBACK(+[](WebKitDownload* d, gpointer datos) {
                       auto* yo = static_cast<DescargasVistas*>(datos);
                       std::lock_guard l(yo->m_);
                       yo->terminadas_.emplace_back(webkit_uri_request_get_uri(webkit_download_get_request(d)));
                       yo->cambio_.notify_all();
                     }),
                     yo);
    return TRUE;
  }

  gpointer clase_;
  guint senal_;
  gulong gancho_ = 0;
  std::mutex m_;
  std::condition_variable cambio_;
  std::size_t empezadas_ = 0;
  std::vector<std::string> terminadas_;
};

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
  DescargasVistas vistas;
  Escena escena;
  auto estado = escena.correr([&] {
    for (const auto& v : ventanas) ASSERT_TRUE(escena.abrir(v, servidor.origen() + "/descargar?v=" + v));
    for (const auto& v : ventanas) {
      ASSERT_TRUE(escena.esperar("prueba.clic", [&](const Informe& i) { return i.argumentos["v"] == v; })) << v;
    }
    // The attachments were asked for (WebKit had a reply to save), and every download has ended: whatever
    // WebKit would have written is there by now.
    std::vector<std::string> adjuntos;
    for (const auto& v : ventanas) adjuntos.push_back("/adjunto-" + v + ".csv");
    ASSERT_TRUE(vistas.esperar_que_terminen(adjuntos, 30s));
    for (const auto& ruta : adjuntos) EXPECT_GT(servidor.pedidas(ruta), 0) << ruta;
    EXPECT_EQ(con_marca(descargas, marca), std::vector<std::string>{}) << descargas;
    EXPECT_EQ(con_marca(g_get_home_dir(), marca), std::vector<std::string>{});
  });
  EXPECT_EQ(estado, 0);
}

}  // namespace
}  // namespace brevantix::prueba
