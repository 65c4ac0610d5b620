// The global shortcut service and its key table against the real system (Wine here).
#include "plataforma/windows/atajos_windows.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "apoyo/hilos_de_ui.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/windows/distribucion_windows.hpp"
#include "plataforma/windows/teclas_win32.hpp"

namespace brevantix::windows {
namespace {

using namespace std::chrono_literals;

using apoyo::UiDePrueba;

// Keys no Windows keyboard tells apart from another key (Numpad Enter is VK_RETURN) or has at all.
const std::set<std::string_view> sin_tecla_en_windows = {"NumpadEnter", "NumpadEqual", "MediaPlay", "MediaPause"};

TEST(AtajosWindowsTeclas, CadaTeclaFisicaTieneSuSitioYNingunaLoComparte) {
  const HKL us = LoadKeyboardLayoutW(L"00000409", 0);
  ASSERT_NE(us, nullptr);
  std::map<unsigned, std::string_view> escaneos;
  std::map<unsigned, std::string_view> vks;
  for (const auto& [nombre, tecla] : teclas_fisicas()) {
    const auto codigo = codigo_de_tecla(tecla);
    if (sin_tecla_en_windows.contains(nombre)) {
      EXPECT_FALSE(codigo) << nombre;
      EXPECT_EQ(vk_de_tecla(tecla, us), 0u) << nombre;
      continue;
    }
    ASSERT_TRUE(codigo) << nombre;
    EXPECT_TRUE(escaneos.emplace(codigo->escaneo, nombre).second) << nombre << " shares its scan code with " << escaneos[codigo->escaneo];
    const unsigned vk = vk_de_tecla(tecla, us);
    EXPECT_NE(vk, 0u) << nombre;
    EXPECT_TRUE(vks.emplace(vk, nombre).second) << nombre << " shares its key with " << vks[vk];
  }
  const std::pair<TeclaFisica, unsigned> en_us[] = {
      {TeclaFisica::KeyA, 'A'}, {TeclaFisica::KeyQ, 'Q'}, {TeclaFisica::KeyZ, 'Z'}, {TeclaFisica::Digit0, '0'},
      {TeclaFisica::Semicolon, VK_OEM_1}, {TeclaFisica::Slash, VK_OEM_2}, {TeclaFisica::Backquote, VK_OEM_3},
      {TeclaFisica::Minus, VK_OEM_MINUS}, {TeclaFisica::Numpad0, VK_NUMPAD0}, {TeclaFisica::Insert, VK_INSERT}};
  for (const auto& [tecla, vk] : en_us) EXPECT_EQ(vk_de_tecla(tecla, us), vk) << static_cast<int>(tecla);
}

// Layouts Wine cannot load (every LoadKeyboardLayout answers its US layout), given by their answers: AZERTY
// swaps A/Q and Z/W, and its AltGr level types "@" on Digit2 (as the Spanish one does) and "€" on KeyE.
RespuestasDeDistribucion azerty() {
  const std::map<unsigned, unsigned> vks = {{0x10, 'A'}, {0x1E, 'Q'}, {0x11, 'Z'}, {0x2C, 'W'}, {0x03, '2'},
                                            {0x12, 'E'}, {0x2E, 'C'}, {0x1B, VK_OEM_6}};
  return {[vks](unsigned escaneo) { return vks.contains(escaneo) ? vks.at(escaneo) : 0u; },
          [](unsigned vk, unsigned, bool shift) -> std::u16string {
            if (vk == '2' && !shift) return u"@";
            if (vk == 'E' && !shift) return u"€";
            if (vk == 'A' && shift) return u"Æ";  // on the key marked Q
            if (vk == 'C') return u"\x03";  // a control code is no character
            if (vk == VK_OEM_6) return u"^";  // a dead key answers its spacing form
            return u"";
          }};
}

TEST(AtajosWindowsTeclas, UnaDistribucionSeJuzgaPorSusRespuestas) {
  const auto d = azerty();
  const UINT ctrl = MOD_CONTROL | MOD_NOREPEAT;
  const std::pair<Combinacion, TeclaNativa> teclas[] = {
      {{Modificador::control, "KeyA"}, {'Q', ctrl}}, {{Modificador::control, "KeyQ"}, {'A', ctrl}},
      {{Modificador::control, "KeyZ"}, {'W', ctrl}}, {{Modificador::control, "KeyW"}, {'Z', ctrl}},
      {{Modificador::control | Modificador::shift, "F5"}, {VK_F5, ctrl | MOD_SHIFT}},
  };
  for (const auto& [c, tecla] : teclas) EXPECT_EQ(tecla_nativa_en(c, d), tecla) << texto_de_combinacion(c);
  EXPECT_FALSE(tecla_nativa_en({Modificador::control, "KeyK"}, d)) << "no key there";

  const std::uint8_t altgr = Modificador::control | Modificador::alt;
  const std::pair<Combinacion, bool> escriben[] = {
      {{altgr, "Digit2"}, true},
      {{altgr, "KeyE"}, true},
      {{altgr, "BracketRight"}, true},
      {{static_cast<std::uint8_t>(altgr | Modificador::shift), "KeyQ"}, true},
      {{altgr, "KeyQ"}, false},
      {{static_cast<std::uint8_t>(altgr | Modificador::shift), "Digit2"}, false},
      {{altgr, "KeyC"}, false},
      {{altgr, "F5"}, false},
      {{static_cast<std::uint8_t>(altgr | Modificador::super), "Digit2"}, false},
      {{Modificador::control, "Digit2"}, false},
      {{Modificador::alt, "Digit2"}, false},
      {{Modificador::alt | Modificador::shift, "KeyE"}, false},
  };
  for (const auto& [c, escribe] : escriben) EXPECT_EQ(escribe_con_altgr(c, d), escribe) << texto_de_combinacion(c);

  // The system's US layout has no AltGr level.
  const auto us = respuestas_de(LoadKeyboardLayoutW(L"00000409", 0));
  EXPECT_EQ(us.vk(0x10), static_cast<unsigned>('Q'));
  EXPECT_FALSE(escribe_con_altgr({altgr, "Digit2"}, us));
  EXPECT_FALSE(escribe_con_altgr({altgr, "KeyE"}, us));
}

class AtajosWindowsTest : public ::testing::Test {
 protected:
  UiDePrueba ui;
  AtajosWindows atajos{ui};
  std::vector<Combinacion> pulsadas;
  void SetUp() override {
    ASSERT_TRUE(atajos.iniciar([this](const Combinacion& c, EstadoDeTecla e) {
      if (e == EstadoDeTecla::pulsada) pulsadas.push_back(c);
    }));
  }
};

TEST_F(AtajosWindowsTest, UnaCombinacionSoloSeRegistraUnaVez) {
  const Combinacion c{Modificador::control | Modificador::alt, "F7"};
  ASSERT_TRUE(atajos.registrar(c));
  const std::string ocupado = "HotKey already registered: " + texto_de_combinacion(c);
  const auto otra_vez = atajos.registrar(c);
  ASSERT_FALSE(otra_vez);
  EXPECT_EQ(otra_vez.error(), ocupado);

  // Another window (of any program) asking for the same keys.
  UiDePrueba otra_ui;
  AtajosWindows otro(otra_ui);
  const auto ajeno = otro.registrar(c);
  ASSERT_FALSE(ajeno);
  EXPECT_EQ(ajeno.error(), ocupado);
  EXPECT_TRUE(otro.registrar({Modificador::control | Modificador::alt | Modificador::shift, "F7"}));

  // Released, they are free for the other one.
  ASSERT_TRUE(atajos.quitar_todos());
  EXPECT_TRUE(otro.registrar(c));
  EXPECT_TRUE(atajos.registrar({Modificador::control | Modificador::alt, "F8"}));
}

TEST_F(AtajosWindowsTest, TeclaSinCodigoEnWindows) {
  for (const std::string tecla : {"NumpadEnter", "Fn", ""}) {
    const auto r = atajos.registrar({Modificador::control, tecla});
    ASSERT_FALSE(r) << tecla;
    EXPECT_EQ(r.error(), "Unable to register hotkey: Unknown VKCode for " + tecla);
  }
}

void pulsar(std::initializer_list<WORD> teclas) {
  std::vector<INPUT> entradas;
  for (WORD vk : teclas) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    entradas.push_back(i);
  }
  for (auto it = teclas.end(); it != teclas.begin();) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = *--it;
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    entradas.push_back(i);
  }
  SendInput(static_cast<UINT>(entradas.size()), entradas.data(), sizeof(INPUT));
}

TEST_F(AtajosWindowsTest, LaPulsacionLlegaAlHiloDeUi) {
  const Combinacion c{Modificador::control | Modificador::shift, "KeyK"};
  const Combinacion despues{Modificador::control | Modificador::shift, "KeyL"};
  ASSERT_TRUE(atajos.registrar(c));
  ASSERT_TRUE(atajos.registrar(despues));
  // Presses arrive in order: once the last one is here, an unregistered one before it would be too.
  pulsar({VK_CONTROL, VK_SHIFT, 'J'});
  pulsar({VK_CONTROL, VK_SHIFT, 'K'});
  pulsar({VK_CONTROL, VK_SHIFT, 'L'});
  for (const auto hasta = std::chrono::steady_clock::now() + 30s;
       (pulsadas.empty() || pulsadas.back() != despues) && std::chrono::steady_clock::now() < hasta;) {
    ui.atender(1s);
  }
  EXPECT_EQ(pulsadas, (std::vector<Combinacion>{c, despues}));
}

// A list re-applied releases only the shortcuts it dropped: the others stay registered, and ids go round
// their range, so lists that come and go never run out of them.
TEST_F(AtajosWindowsTest, QuitarUnaDejaLasDemasYSusIdsVuelvenAServir) {
  const Combinacion quitada{Modificador::control | Modificador::shift, "KeyU"};
  const Combinacion queda{Modificador::control | Modificador::shift, "KeyI"};
  ASSERT_TRUE(atajos.registrar(quitada));
  ASSERT_TRUE(atajos.registrar(queda));
  ASSERT_TRUE(atajos.quitar(quitada));
  EXPECT_TRUE(atajos.quitar({Modificador::control, "F11"})) << "not held: no failure";

  UiDePrueba otra_ui;
  AtajosWindows otro(otra_ui);
  EXPECT_FALSE(otro.registrar(queda));
  ASSERT_TRUE(otro.registrar(quitada)) << "released for anybody";
  ASSERT_TRUE(otro.quitar(quitada));

  // More registrations than there are ids, each released before the next.
  const Combinacion va_y_viene{Modificador::control | Modificador::alt, "F9"};
  for (int i = 0; i <= 0xBFFF; ++i) {
    ASSERT_TRUE(atajos.registrar(va_y_viene)) << "registration " << i;
    ASSERT_TRUE(atajos.quitar(va_y_viene));
  }

  // The released keys no longer reach us; the kept ones do (their press is the barrier).
  pulsar({VK_CONTROL, VK_SHIFT, 'U'});
  pulsar({VK_CONTROL, VK_SHIFT, 'I'});
  ASSERT_TRUE(ui.atender(3s));
  EXPECT_EQ(pulsadas, std::vector<Combinacion>{queda});
}

TEST_F(AtajosWindowsTest, F12EsDelDepurador) {
  for (const std::uint8_t m : {std::uint8_t{0}, std::uint8_t{Modificador::control | Modificador::shift}}) {
    EXPECT_EQ(atajos.registrar({m, "F12"}), fallo("Unable to register hotkey: F12 is reserved for the debugger"));
  }
  EXPECT_TRUE(atajos.registrar({Modificador::control | Modificador::shift, "F11"}));
}

// Ids only grow: a WM_HOTKEY still queued for a released shortcut's id finds no shortcut, even after
// everything was released and a new list registered.
TEST_F(AtajosWindowsTest, UnIdViejoEnLaColaNoDisparaOtraCombinacion) {
  const Combinacion vieja{Modificador::control | Modificador::shift, "KeyO"};
  const Combinacion nueva{Modificador::control | Modificador::shift, "KeyP"};
  const Combinacion barrera{Modificador::control | Modificador::shift, "KeyY"};
  ASSERT_TRUE(atajos.registrar(vieja));  // the first id of a new service
  ASSERT_TRUE(atajos.quitar_todos());
  ASSERT_TRUE(atajos.registrar(nueva));
  ASSERT_TRUE(atajos.registrar(barrera));
  const HWND ventana = FindWindowExW(HWND_MESSAGE, nullptr, L"BrevantixAtajos", nullptr);
  ASSERT_NE(ventana, nullptr);
  ASSERT_TRUE(PostMessageW(ventana, WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 'O')));
  // The barrier's press comes after the posted one.
  pulsar({VK_CONTROL, VK_SHIFT, 'Y'});
  for (const auto hasta = std::chrono::steady_clock::now() + 30s;
       std::ranges::find(pulsadas, barrera) == pulsadas.end() && std::chrono::steady_clock::now() < hasta;) {
    ui.atender(1s);
  }
  EXPECT_EQ(pulsadas, std::vector<Combinacion>{barrera});
}

}  // namespace
}  // namespace brevantix::windows
