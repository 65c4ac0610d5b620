/*
 * Translates a physical key to its Linux input event code through one fixed table. `codigo_evdev`
 * searches the table, and its result is what `keycode_x11` in the header turns into an X11
 * keycode. The table is constant, so lookups share no changing state and need no set-up or
 * locking.
 */
#include "plataforma/gtk/teclas_x11.hpp"

#include <linux/input-event-codes.h>

#include <array>
#include <utility>

namespace brevantix::linux_gtk {
namespace {

using T = TeclaFisica;

// Codes follow the place of keys on the keyboard, not the alphabet or the digits, so they can't be
// computed from the key's name: `KEY_A` is 30 but `KEY_B` is 48, and `KEY_1` is 2 while `KEY_0` is
// 11. X11 keycodes end at 255, so with the offset of 8 a new row needs a code of 247 or less; the
// highest here, `KEY_PAUSECD`, is 201 and gives 209.
constexpr std::pair<TeclaFisica, unsigned> tabla[] = {
    {T::Backquote, KEY_GRAVE}, {T::Backslash, KEY_BACKSLASH}, {T::BracketLeft, KEY_LEFTBRACE},
    {T::BracketRight, KEY_RIGHTBRACE}, {T::Comma, KEY_COMMA}, {T::Equal, KEY_EQUAL}, {T::Minus, KEY_MINUS},
    {T::Period, KEY_DOT}, {T::Quote, KEY_APOSTROPHE}, {T::Semicolon, KEY_SEMICOLON}, {T::Slash, KEY_SLASH},
    {T::Digit0, KEY_0}, {T::Digit1, KEY_1}, {T::Digit2, KEY_2}, {T::Digit3, KEY_3}, {T::Digit4, KEY_4},
    {T::Digit5, KEY_5}, {T::Digit6, KEY_6}, {T::Digit7, KEY_7}, {T::Digit8, KEY_8}, {T::Digit9, KEY_9},
    {T::KeyA, KEY_A}, {T::KeyB, KEY_B}, {T::KeyC, KEY_C}, {T::KeyD, KEY_D}, {T::KeyE, KEY_E}, {T::KeyF, KEY_F},
    {T::KeyG, KEY_G}, {T::KeyH, KEY_H}, {T::KeyI, KEY_I}, {T::KeyJ, KEY_J}, {T::KeyK, KEY_K}, {T::KeyL, KEY_L},
    {T::KeyM, KEY_M}, {T::KeyN, KEY_N}, {T::KeyO, KEY_O}, {T::KeyP, KEY_P}, {T::KeyQ, KEY_Q}, {T::KeyR, KEY_R},
    {T::KeyS, KEY_S}, {T::KeyT, KEY_T}, {T::KeyU, KEY_U}, {T::KeyV, KEY_V}, {T::KeyW, KEY_W}, {T::KeyX, KEY_X},
    {T::KeyY, KEY_Y}, {T::KeyZ, KEY_Z},
    {T::Backspace, KEY_BACKSPACE}, {T::CapsLock, KEY_CAPSLOCK}, {T::Enter, KEY_ENTER}, {T::Space, KEY_SPACE},
    {T::Tab, KEY_TAB}, {T::Delete, KEY_DELETE}, {T::End, KEY_END}, {T::Home, KEY_HOME}, {T::Insert, KEY_INSERT},
    {T::PageDown, KEY_PAGEDOWN}, {T::PageUp, KEY_PAGEUP}, {T::ArrowDown, KEY_DOWN}, {T::ArrowLeft, KEY_LEFT},
    {T::ArrowRight, KEY_RIGHT}, {T::ArrowUp, KEY_UP}, {T::NumLock, KEY_NUMLOCK},
    {T::Numpad0, KEY_KP0}, {T::Numpad1, KEY_KP1}, {T::Numpad2, KEY_KP2}, {T::Numpad3, KEY_KP3}, {T::Numpad4, KEY_KP4},
    {T::Numpad5, KEY_KP5}, {T::Numpad6, KEY_KP6}, {T::Numpad7, KEY_KP7}, {T::Numpad8, KEY_KP8}, {T::Numpad9, KEY_KP9},
    {T::NumpadAdd, KEY_KPPLUS}, {T::NumpadDecimal, KEY_KPDOT}, {T::NumpadDivide, KEY_KPSLASH},
    {T::NumpadEnter, KEY_KPENTER}, {T::NumpadEqual, KEY_KPEQUAL}, {T::NumpadMultiply, KEY_KPASTERISK},
    {T::NumpadSubtract, KEY_KPMINUS}, {T::Escape, KEY_ESC}, {T::PrintScreen, KEY_SYSRQ}, {T::ScrollLock, KEY_SCROLLLOCK},
    {T::Pause, KEY_PAUSE},
    {T::F1, KEY_F1}, {T::F2, KEY_F2}, {T::F3, KEY_F3}, {T::F4, KEY_F4}, {T::F5, KEY_F5}, {T::F6, KEY_F6},
    {T::F7, KEY_F7}, {T::F8, KEY_F8}, {T::F9, KEY_F9}, {T::F10, KEY_F10}, {T::F11, KEY_F11}, {T::F12, KEY_F12},
    {T::F13, KEY_F13}, {T::F14, KEY_F14}, {T::F15, KEY_F15}, {T::F16, KEY_F16}, {T::F17, KEY_F17}, {T::F18, KEY_F18},
    {T::F19, KEY_F19}, {T::F20, KEY_F20}, {T::F21, KEY_F21}, {T::F22, KEY_F22}, {T::F23, KEY_F23}, {T::F24, KEY_F24},
    {T::AudioVolumeDown, KEY_VOLUMEDOWN}, {T::AudioVolumeMute, KEY_MUTE}, {T::AudioVolumeUp, KEY_VOLUMEUP},
    {T::MediaPlay, KEY_PLAYCD}, {T::MediaPause, KEY_PAUSECD}, {T::MediaPlayPause, KEY_PLAYPAUSE},
    {T::MediaStop, KEY_STOPCD}, {T::MediaTrackNext, KEY_NEXTSONG}, {T::MediaTrackPrevious, KEY_PREVIOUSSONG},
};

}  // namespace

// Scans the rows in order, so the first would win if a key were listed twice. `KeyA` gives 30,
// which `keycode_x11` makes 38. A key with no row gives nullopt, and the caller must check for
// that before adding the offset.
std::optional<unsigned> codigo_evdev(TeclaFisica tecla) {
  for (const auto& [t, codigo] : tabla) {
    if (t == tecla) return codigo;
  }
  return std::nullopt;
}

}  // namespace brevantix::linux_gtk
