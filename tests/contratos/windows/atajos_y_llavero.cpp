// RegisterHotKey under Wine and Credential Manager, under the same contracts as the doubles.
#include <windows.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "apoyo/hilos_de_ui.hpp"
#include "contratos/atajos_contrato.hpp"
#include "contratos/llavero_contrato.hpp"
#include "plataforma/windows/atajos_windows.hpp"
#include "plataforma/windows/llavero_windows.hpp"

namespace brevantix::contrato {

using namespace std::chrono_literals;

using apoyo::UiDePrueba;

// Another program: a service of its own, with its own window and thread.
struct OtroPrograma {
  UiDePrueba ui;
  windows::AtajosWindows atajos{ui};
};

WORD vk(const Combinacion& c) {
  if (c.tecla.starts_with("Key")) return static_cast<WORD>(c.tecla[3]);
  return static_cast<WORD>(VK_F1 + std::stoi(c.tecla.substr(1)) - 1);  // F1...F12
}

struct AtajosWindows {
  UiDePrueba ui;
  windows::AtajosWindows atajos{ui};

  AtajosGlobales& servicio() { return atajos; }
  std::shared_ptr<void> ocupar(const Combinacion& c) {
    auto otro = std::make_shared<OtroPrograma>();
    EXPECT_TRUE(otro->atajos.registrar(c));
    return otro;
  }
  bool otro_puede_tomar(const Combinacion& c) {
    OtroPrograma otro;
    return otro.atajos.registrar(c).has_value();
  }
  void pulsar(const Combinacion& c) {
    std::vector<WORD> teclas;
    if (c.modificadores & Modificador::control) teclas.push_back(VK_CONTROL);
    if (c.modificadores & Modificador::alt) teclas.push_back(VK_MENU);
    if (c.modificadores & Modificador::shift) teclas.push_back(VK_SHIFT);
    if (c.modificadores & Modificador::super) teclas.push_back(VK_LWIN);
    teclas.push_back(vk(c));
    std::vector<INPUT> entradas;
    for (WORD t : teclas) {
      INPUT i{};
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = t;
      entradas.push_back(i);
    }
    for (auto it = teclas.rbegin(); it != teclas.rend(); ++it) {
      INPUT i{};
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = *it;
      i.ki.dwFlags = KEYEVENTF_KEYUP;
      entradas.push_back(i);
    }
    SendInput(static_cast<UINT>(entradas.size()), entradas.data(), sizeof(INPUT));
  }
  void atender(const std::function<bool()>& hasta) {
    for (const auto fin = std::chrono::steady_clock::now() + 30s; !hasta() && std::chrono::steady_clock::now() < fin;) {
      ui.atender();
      if (!hasta()) std::this_thread::sleep_for(10ms);
    }
  }
};

struct LlaveroWindows {
  windows::LlaveroWindows real;
  Llavero& llavero() { return real; }
};

using Atajos = ::testing::Types<AtajosWindows>;
INSTANTIATE_TYPED_TEST_SUITE_P(atajos, ContratoDeAtajos, Atajos);
using Llaveros = ::testing::Types<LlaveroWindows>;
INSTANTIATE_TYPED_TEST_SUITE_P(llavero, ContratoDelLlavero, Llaveros);

}  // namespace brevantix::contrato
