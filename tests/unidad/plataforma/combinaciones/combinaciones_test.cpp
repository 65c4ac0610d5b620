// The combination grammar: what parses, to which shortcut value, and the failure descriptions.
#include <gtest/gtest.h>

#include "config/origenes.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/combinaciones/disparador_xdg.hpp"
#include "plataforma/combinaciones/teclas.hpp"

namespace brevantix {
namespace {

struct Caso {
  std::string texto;
  std::string esperado;  // our text form, or the failure description
};

std::string no_reconoce(std::string tecla) {
  return "Couldn't recognize \"" + tecla + "\" as a valid key for hotkey, if you feel like it should be, please report this to " +
         config::origen_panel().texto() + "/soporte";
}

std::string formato(std::string texto) {
  return "Invalid hotkey format: \"" + texto +
         "\", an hotkey should have the modifiers first and only one main key, for example: \"Shift + Alt + K\"";
}

std::string vacio(std::string texto) { return "Found empty token while parsing hotkey: " + texto; }

TEST(Combinaciones, TablaDeTextos) {
  const std::vector<Caso> casos = {
      // Modifier families, in any case and with blanks round "+".
      {"Control+KeyA", "Control+KeyA"},
      {"ctrl + a", "Control+KeyA"},
      {"CmdOrCtrl+A", "Control+KeyA"},
      {"CommandOrControl+A", "Control+KeyA"},
      {"cmdorcontrol+a", "Control+KeyA"},
      {"commandorctrl+a", "Control+KeyA"},
      {"Option+F5", "Alt+F5"},
      {"alt+alt+F5", "Alt+F5"},
      {"Super+Space", "Super+Space"},
      {"Cmd+Space", "Super+Space"},
      {"command+space", "Super+Space"},
      {"shift+super+alt+ctrl+Digit1", "Control+Alt+Shift+Super+Digit1"},
      // Keys and aliases.
      {"F24", "F24"},
      {"a", "KeyA"},
      {"KEYZ", "KeyZ"},
      {"7", "Digit7"},
      {"Ctrl+`", "Control+Backquote"},
      {"Ctrl+\\", "Control+Backslash"},
      {"Ctrl+[", "Control+BracketLeft"},
      {"Ctrl+]", "Control+BracketRight"},
      {"Ctrl+,", "Control+Comma"},
      {"Ctrl+=", "Control+Equal"},
      {"Ctrl+-", "Control+Minus"},
      {"Ctrl+.", "Control+Period"},
      {"Ctrl+'", "Control+Quote"},
      {"Ctrl+;", "Control+Semicolon"},
      {"Ctrl+/", "Control+Slash"},
      {"Ctrl+Up", "Control+ArrowUp"},
      {"Ctrl+down", "Control+ArrowDown"},
      {"Ctrl+LEFT", "Control+ArrowLeft"},
      {"Ctrl+Right", "Control+ArrowRight"},
      {"Esc", "Escape"},
      {"PauseBreak", "Pause"},
      {"Num0", "Numpad0"},
      {"num9", "Numpad9"},
      {"NumAdd", "NumpadAdd"},
      {"NumpadPlus", "NumpadAdd"},
      {"NumPlus", "NumpadAdd"},
      {"NumDecimal", "NumpadDecimal"},
      {"NumDivide", "NumpadDivide"},
      {"NumEnter", "NumpadEnter"},
      {"NumEqual", "NumpadEqual"},
      {"NumMultiply", "NumpadMultiply"},
      {"NumSubtract", "NumpadSubtract"},
      {"VolumeDown", "AudioVolumeDown"},
      {"VolumeMute", "AudioVolumeMute"},
      {"VolumeUp", "AudioVolumeUp"},
      {"MediaTrackPrev", "MediaTrackPrevious"},
      {"mediaplaypause", "MediaPlayPause"},
      {"Ctrl+PrintScreen", "Control+PrintScreen"},
      {"Shift+NumpadSubtract", "Shift+NumpadSubtract"},
      // Failures.
      {"Ctrl+Foo", no_reconoce("Foo")},
      {"F25", no_reconoce("F25")},
      {"Shift", no_reconoce("Shift")},  // alone, a word is a key
      {"Ctrl+Num10", no_reconoce("Num10")},
      {"Ctrl+Ñ", no_reconoce("Ñ")},
      {"Ctrl+A+B", formato("Ctrl+A+B")},
      {"A+Shift", formato("A+Shift")},
      {"Ctrl+Shift", formato("Ctrl+Shift")},
      {"", vacio("")},
      {"   ", vacio("   ")},
      {"Ctrl+", vacio("Ctrl+")},
      {"Ctrl++A", vacio("Ctrl++A")},
      {"+A", vacio("+A")},
      {"A+", vacio("A+")},
  };
  for (const auto& c : casos) {
    auto r = interpretar_combinacion(c.texto);
    EXPECT_EQ(r ? texto_de_combinacion(*r) : r.error(), c.esperado) << c.texto;
  }
}

TEST(Combinaciones, DosTextosDeLasMismasTeclasSonElMismoAtajo) {
  EXPECT_EQ(interpretar_combinacion("Shift+Ctrl+KeyA"), interpretar_combinacion(" control + SHIFT + a "));
  EXPECT_NE(interpretar_combinacion("Ctrl+A"), interpretar_combinacion("Ctrl+Shift+A"));
  EXPECT_NE(interpretar_combinacion("Ctrl+A"), interpretar_combinacion("Ctrl+B"));
}

}  // namespace
}  // namespace brevantix

namespace brevantix {
namespace {

TEST(DisparadorXdg, ModificadoresYNombreXkbDeLaTecla) {
  const std::pair<std::string_view, std::string_view> casos[] = {
      {"Ctrl+Alt+KeyK", "CTRL+ALT+k"},         {"Shift+F5", "SHIFT+F5"},
      {"Super+Digit1", "LOGO+1"},              {"Ctrl+Shift+Alt+Super+F24", "CTRL+ALT+SHIFT+LOGO+F24"},
      {"Ctrl+Numpad4", "CTRL+KP_4"},           {"Ctrl+NumpadAdd", "CTRL+KP_Add"},
      {"Ctrl+Quote", "CTRL+apostrophe"},       {"Alt+ArrowUp", "ALT+Up"},
      {"Ctrl+Enter", "CTRL+Return"},           {"Ctrl+MediaPlayPause", "CTRL+XF86AudioPlay"},
      {"Ctrl+AudioVolumeUp", "CTRL+XF86AudioRaiseVolume"}, {"PrintScreen", "Print"},
  };
  for (const auto& [texto, disparador] : casos) {
    EXPECT_EQ(disparador_xdg(*interpretar_combinacion(texto)), disparador) << texto;
  }
}

TEST(DisparadorXdg, CadaTeclaDeLaGramaticaTieneNombre) {
  for (const auto& t : teclas_fisicas()) {
    EXPECT_NE(disparador_xdg({control, std::string(t.nombre)}), "") << t.nombre;
  }
  EXPECT_EQ(disparador_xdg({control, "NoEsTecla"}), "");
}

}  // namespace
}  // namespace brevantix
