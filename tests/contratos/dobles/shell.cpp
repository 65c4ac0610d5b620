// The shell double under the same contract as the real shells.
#include "contratos/shell_contrato.hpp"
#include "dobles/shell_doble.hpp"

namespace brevantix::contrato {

struct ShellDoble {
  static constexpr bool espera_al_crear = true;  // its creations can be held back while the label is taken

  ShellDoble() {
    Monitor m{"DOBLE-1", {1920, 1080}, {0, 0}, {{0, 0}, {1920, 1040}}, 1.0};
    // The second monitor begins at x 1920, where the first one's width ends, and differs in its
    // last value, 1.25 against 1.0.
    doble.lista_de_monitores = std::vector<Monitor>{m, Monitor{"DOBLE-2", {1280, 1024}, {1920, 0}, {{1920, 0}, {1280, 1024}}, 1.25}};
    doble.principal = m;
  }

  Shell& shell() { return doble; }
  BucleDelShell& bucle() { return doble; }
  AjustesDeVentana ajustes(const std::string& etiqueta, std::vector<std::string> eventos) {
    AjustesDeVentana a;
    a.etiqueta = etiqueta;
    a.titulo = "Contrato " + etiqueta;
    a.direccion = "https://contrato.test/pagina";
    // Kept by label because the window does not exist yet; escuchando subscribes it to them once
    // it does.
    eventos_[etiqueta] = std::move(eventos);
    return a;
  }
  void escuchando(const std::string& etiqueta) {
    auto v = doble.ventana_doble(etiqueta);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(v);
    for (const auto& e : eventos_[etiqueta]) v->escuchar(e);
  }
  std::string origen() { return "https://contrato.test"; }
  // The lookup by label gives one window or none, so the count is 1 or 0.
  int vistas(const std::string& etiqueta) { return doble.ventana_doble(etiqueta) ? 1 : 0; }
  std::vector<std::string> oidos(const std::string& etiqueta) {
    std::vector<std::string> o;
    if (auto v = doble.ventana_doble(etiqueta)) {
      for (const auto& [evento, carga] : v->eventos()) o.push_back(evento + " " + carga.dump());
    }
    return o;
  }
  void durante_la_creacion(std::function<void()> trabajo) {
    // std::function copies its callable, so the work sits behind a shared_ptr and all copies see
    // it as spent. It is emptied before it runs, so a window created from inside the work does not
    // start it again.
    auto una_vez = std::make_shared<std::function<void()>>(std::move(trabajo));
    doble.al_crear = [una_vez](const AjustesDeVentana&) {
      if (auto t = std::exchange(*una_vez, nullptr)) t();
    };
  }

  dobles::ShellDoble doble;
  std::map<std::string, std::vector<std::string>> eventos_;
};

using Shells = ::testing::Types<ShellDoble>;
INSTANTIATE_TYPED_TEST_SUITE_P(shell, ContratoDelShell, Shells);

}  // namespace brevantix::contrato
