#include "plataforma/windows/teclas_win32.hpp"

#include <windows.h>

#include <utility>

namespace brevantix::windows {
namespace {

using T = TeclaFisica;

// The keys the layout decides: only the scan code is fixed.
constexpr std::pair<TeclaFisica, CodigoDeTecla> tabla[] = {
    {T::Backquote, {0x29, 0}}, {T::Backslash, {0x2B, 0}}, {T::BracketLeft, {0x1A, 0}}, {T::BracketRight, {0x1B, 0}},
    {T::Comma, {0x33, 0}}, {T::Equal, {0x0D, 0}}, {T::Minus, {0x0C, 0}}, {T::Period, {0x34, 0}}, {T::Quote, {0x28, 0}},
    {T::Semicolon, {0x27, 0}}, {T::Slash, {0x35, 0}},
    {T::Digit0, {0x0B, 0}}, {T::Digit1, {0x02, 0}}, {T::Digit2, {0x03, 0}}, {T::Digit3, {0x04, 0}}, {T::Digit4, {0x05, 0}},
    {T::Digit5, {0x06, 0}}, {T::Digit6, {0x07, 0}}, {T::Digit7, {0x08, 0}}, {T::Digit8, {0x09, 0}}, {T::Digit9, {0x0A, 0}},
    {T::KeyA, {0x1E, 0}}, {T::KeyB, {0x30, 0}}, {T::KeyC, {0x2E, 0}}, {T::KeyD, {0x20, 0}}, {T::KeyE, {0x12, 0}},
    {T::KeyF, {0x21, 0}}, {T::KeyG, {0x22, 0}}, {T::KeyH, {0x23, 0}}, {T::KeyI, {0x17, 0}}, {T::KeyJ, {0x24, 0}},
    {T::KeyK, {0x25, 0}}, {T::KeyL, {0x26, 0}}, {T::KeyM, {0x32, 0}}, {T::KeyN, {0x31, 0}}, {T::KeyO, {0x18, 0}},
    {T::KeyP, {0x19, 0}}, {T::KeyQ, {0x10, 0}}, {T::KeyR, {0x13, 0}}, {T::KeyS, {0x1F, 0}}, {T::KeyT, {0x14, 0}},
    {T::KeyU, {0x16, 0}}, {T::KeyV, {0x2F, 0}}, {T::KeyW, {0x11, 0}}, {T::KeyX, {0x2D, 0}}, {T::KeyY, {0x15, 0}},
    {T::KeyZ, {0x2C, 0}},
    // The same on every layout. The number pad has its own codes: by scan code alone it would be the
    // arrows and Insert, Delete, Home... of the editing block.
    {T::Backspace, {0x0E, VK_BACK}}, {T::CapsLock, {0x3A, VK_CAPITAL}}, {T::Enter, {0x1C, VK_RETURN}},
    {T::Space, {0x39, VK_SPACE}}, {T::Tab, {0x0F, VK_TAB}}, {T::Delete, {0xE053, VK_DELETE}}, {T::End, {0xE04F, VK_END}},
    {T::Home, {0xE047, VK_HOME}}, {T::Insert, {0xE052, VK_INSERT}}, {T::PageDown, {0xE051, VK_NEXT}},
    {T::PageUp, {0xE049, VK_PRIOR}}, {T::ArrowDown, {0xE050, VK_DOWN}}, {T::ArrowLeft, {0xE04B, VK_LEFT}},
    {T::ArrowRight, {0xE04D, VK_RIGHT}}, {T::ArrowUp, {0xE048, VK_UP}}, {T::NumLock, {0x45, VK_NUMLOCK}},
    {T::Numpad0, {0x52, VK_NUMPAD0}}, {T::Numpad1, {0x4F, VK_NUMPAD1}}, {T::Numpad2, {0x50, VK_NUMPAD2}},
    {T::Numpad3, {0x51, VK_NUMPAD3}}, {T::Numpad4, {0x4B, VK_NUMPAD4}}, {T::Numpad5, {0x4C, VK_NUMPAD5}},
    {T::Numpad6, {0x4D, VK_NUMPAD6}}, {T::Numpad7, {0x47, VK_NUMPAD7}}, {T::Numpad8, {0x48, VK_NUMPAD8}},
    {T::Numpad9, {0x49, VK_NUMPAD9}}, {T::NumpadAdd, {0x4E, VK_ADD}}, {T::NumpadDecimal, {0x53, VK_DECIMAL}},
    {T::NumpadDivide, {0xE035, VK_DIVIDE}}, {T::NumpadMultiply, {0x37, VK_MULTIPLY}},
    {T::NumpadSubtract, {0x4A, VK_SUBTRACT}}, {T::Escape, {0x01, VK_ESCAPE}}, {T::PrintScreen, {0xE037, VK_SNAPSHOT}},
    {T::ScrollLock, {0x46, VK_SCROLL}}, {T::Pause, {0xE11D, VK_PAUSE}},
    {T::F1, {0x3B, VK_F1}}, {T::F2, {0x3C, VK_F2}}, {T::F3, {0x3D, VK_F3}}, {T::F4, {0x3E, VK_F4}},
    {T::F5, {0x3F, VK_F5}}, {T::F6, {0x40, VK_F6}}, {T::F7, {0x41, VK_F7}}, {T::F8, {0x42, VK_F8}},
    {T::F9, {0x43, VK_F9}}, {T::F10, {0x44, VK_F10}}, {T::F11, {0x57, VK_F11}}, {T::F12, {0x58, VK_F12}},
    {T::F13, {0x64, VK_F13}}, {T::F14, {0x65, VK_F14}}, {T::F15, {0x66, VK_F15}}, {T::F16, {0x67, VK_F16}},
    {T::F17, {0x68, VK_F17}}, {T::F18, {0x69, VK_F18}}, {T::F19, {0x6A, VK_F19}}, {T::F20, {0x6B, VK_F20}},
    {T::F21, {0x6C, VK_F21}}, {T::F22, {0x6D, VK_F22}}, {T::F23, {0x6E, VK_F23}}, {T::F24, {0x76, VK_F24}},
    {T::AudioVolumeDown, {0xE02E, VK_VOLUME_DOWN}}, {T::AudioVolumeMute, {0xE020, VK_VOLUME_MUTE}},
    {T::AudioVolumeUp, {0xE030, VK_VOLUME_UP}}, {T::MediaPlayPause, {0xE022, VK_MEDIA_PLAY_PAUSE}},
    {T::MediaStop, {0xE024, VK_MEDIA_STOP}}, {T::MediaTrackNext, {0xE019, VK_MEDIA_NEXT_TRACK}},
    {T::MediaTrackPrevious, {0xE010, VK_MEDIA_PREV_TRACK}},
};

}  // namespace

std::optional<CodigoDeTecla> codigo_de_tecla(TeclaFisica tecla) {
  for (const auto& [t, codigo] : tabla) {
    if (t == tecla) return codigo;
  }
  return std::nullopt;
}

unsigned vk_de_tecla(TeclaFisica tecla, const std::function<unsigned(unsigned escaneo)>& vk_del_escaneo) {
  const auto codigo = codigo_de_tecla(tecla);
  if (!codigo) return 0;
  if (codigo->vk_fijo) return codigo->vk_fijo;
  return vk_del_escaneo(codigo->escaneo);
}

unsigned vk_de_tecla(TeclaFisica tecla, void* distribucion) {
  const HKL hkl = static_cast<HKL>(distribucion);
  return vk_de_tecla(tecla, [hkl](unsigned escaneo) { return MapVirtualKeyExW(escaneo, MAPVK_VSC_TO_VK_EX, hkl); });
}

}  // namespace brevantix::windows
