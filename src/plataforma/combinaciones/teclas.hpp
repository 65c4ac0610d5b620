#pragma once
// The physical keys a shortcut may use, by their KeyboardEvent `code` names ("KeyA", "Digit1", "F5"): a
// name stands for a place on the keyboard, not for what the layout prints on it. This is the one list of
// names; each system maps a TeclaFisica to its own key codes.

#include <optional>
#include <span>
#include <string_view>

namespace brevantix {

#define BREVANTIX_TECLAS_FISICAS(X)                                                                               \
  X(Backquote) X(Backslash) X(BracketLeft) X(BracketRight) X(Comma) X(Equal) X(Minus) X(Period) X(Quote)        \
  X(Semicolon) X(Slash) X(Digit0) X(Digit1) X(Digit2) X(Digit3) X(Digit4) X(Digit5) X(Digit6) X(Digit7)         \
  X(Digit8) X(Digit9) X(KeyA) X(KeyB) X(KeyC) X(KeyD) X(KeyE) X(KeyF) X(KeyG) X(KeyH) X(KeyI) X(KeyJ) X(KeyK)   \
  X(KeyL) X(KeyM) X(KeyN) X(KeyO) X(KeyP) X(KeyQ) X(KeyR) X(KeyS) X(KeyT) X(KeyU) X(KeyV) X(KeyW) X(KeyX)       \
  X(KeyY) X(KeyZ) X(Backspace) X(CapsLock) X(Enter) X(Space) X(Tab) X(Delete) X(End) X(Home) X(Insert)          \
  X(PageDown) X(PageUp) X(ArrowDown) X(ArrowLeft) X(ArrowRight) X(ArrowUp) X(NumLock) X(Numpad0) X(Numpad1)     \
  X(Numpad2) X(Numpad3) X(Numpad4) X(Numpad5) X(Numpad6) X(Numpad7) X(Numpad8) X(Numpad9) X(NumpadAdd)         \
  X(NumpadDecimal) X(NumpadDivide) X(NumpadEnter) X(NumpadEqual) X(NumpadMultiply) X(NumpadSubtract) X(Escape) \
  X(PrintScreen) X(ScrollLock) X(Pause) X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11)     \
  X(F12) X(F13) X(F14) X(F15) X(F16) X(F17) X(F18) X(F19) X(F20) X(F21) X(F22) X(F23) X(F24)                   \
  X(AudioVolumeDown) X(AudioVolumeMute) X(AudioVolumeUp) X(MediaPlay) X(MediaPause) X(MediaPlayPause)           \
  X(MediaStop) X(MediaTrackNext) X(MediaTrackPrevious)

#define BREVANTIX_ENUMERADOR(nombre) nombre,
enum class TeclaFisica { BREVANTIX_TECLAS_FISICAS(BREVANTIX_ENUMERADOR) };
#undef BREVANTIX_ENUMERADOR

struct NombreDeTecla {
  std::string_view nombre;
  TeclaFisica tecla;
};

// Every key with its name, in the order above.
std::span<const NombreDeTecla> teclas_fisicas();

// The key of an exact name; nullopt for a name not in the list.
std::optional<TeclaFisica> tecla_fisica(std::string_view nombre);

}  // namespace brevantix
