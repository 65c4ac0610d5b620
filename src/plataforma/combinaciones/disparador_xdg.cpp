#include "plataforma/combinaciones/disparador_xdg.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "plataforma/combinaciones/teclas.hpp"

namespace brevantix {
namespace {

// XKB names of the keys whose name is not simply the code's own tail ("KeyA" -> "a", "Digit1" -> "1",
// "F5" -> "F5").
constexpr std::array<std::pair<std::string_view, std::string_view>, 44> nombres_xkb{{
    {"Backquote", "grave"},
    {"Backslash", "backslash"},
    {"BracketLeft", "bracketleft"},
    {"BracketRight", "bracketright"},
    {"Comma", "comma"},
    {"Equal", "equal"},
    {"Minus", "minus"},
    {"Period", "period"},
    {"Quote", "apostrophe"},
    {"Semicolon", "semicolon"},
    {"Slash", "slash"},
    {"Backspace", "BackSpace"},
    {"CapsLock", "Caps_Lock"},
    {"Enter", "Return"},
    {"Space", "space"},
    {"Tab", "Tab"},
    {"Delete", "Delete"},
    {"End", "End"},
    {"Home", "Home"},
    {"Insert", "Insert"},
    {"PageDown", "Page_Down"},
    {"PageUp", "Page_Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"ArrowUp", "Up"},
    {"NumLock", "Num_Lock"},
    {"NumpadAdd", "KP_Add"},
    {"NumpadDecimal", "KP_Decimal"},
    {"NumpadDivide", "KP_Divide"},
    {"NumpadEnter", "KP_Enter"},
    {"NumpadEqual", "KP_Equal"},
    {"NumpadMultiply", "KP_Multiply"},
    {"NumpadSubtract", "KP_Subtract"},
    {"Escape", "Escape"},
    {"PrintScreen", "Print"},
    {"ScrollLock", "Scroll_Lock"},
    {"Pause", "Pause"},
    {"AudioVolumeDown", "XF86AudioLowerVolume"},
    {"AudioVolumeMute", "XF86AudioMute"},
    {"AudioVolumeUp", "XF86AudioRaiseVolume"},
    {"MediaPlay", "XF86AudioPlay"},
    {"MediaPause", "XF86AudioPause"},
    {"MediaStop", "XF86AudioStop"},
}};

std::string nombre_xkb(std::string_view codigo) {
  for (const auto& [c, x] : nombres_xkb) {
    if (c == codigo) return std::string(x);
  }
  // One symbol serves both: keyboards with a single play/pause key send XF86AudioPlay.
  if (codigo == "MediaPlayPause") return "XF86AudioPlay";
  if (codigo == "MediaTrackNext") return "XF86AudioNext";
  if (codigo == "MediaTrackPrevious") return "XF86AudioPrev";
  if (codigo.size() == 4 && codigo.starts_with("Key")) return std::string(1, static_cast<char>(codigo[3] - 'A' + 'a'));
  if (codigo.size() == 6 && codigo.starts_with("Digit")) return std::string(codigo.substr(5));
  if (codigo.starts_with("Numpad") && codigo.size() == 7) return "KP_" + std::string(codigo.substr(6));
  if (codigo.size() >= 2 && codigo[0] == 'F' && codigo[1] >= '1' && codigo[1] <= '9') return std::string(codigo);
  return {};
}

}  // namespace

std::string disparador_xdg(const Combinacion& c) {
  if (!tecla_fisica(c.tecla)) return {};
  std::string tecla = nombre_xkb(c.tecla);
  if (tecla.empty()) return {};
  std::string t;
  for (auto [m, nombre] : {std::pair{control, "CTRL"}, {alt, "ALT"}, {shift, "SHIFT"}, {super, "LOGO"}}) {
    if (c.modificadores & m) t += std::string(nombre) + "+";
  }
  return t + tecla;
}

}  // namespace brevantix
