#include "plataforma/windows/distribucion_windows.hpp"

#include <windows.h>

#include <algorithm>

#include "plataforma/combinaciones/teclas.hpp"
#include "plataforma/windows/teclas_win32.hpp"

namespace brevantix::windows {

RespuestasDeDistribucion respuestas_de(void* distribucion) {
  const HKL hkl = static_cast<HKL>(distribucion);
  return {
      [hkl](unsigned escaneo) { return MapVirtualKeyExW(escaneo, MAPVK_VSC_TO_VK_EX, hkl); },
      [hkl](unsigned vk, unsigned escaneo, bool shift) {
        BYTE estado[256] = {};
        // AltGr as the system sees it pressed: left Ctrl and right Alt.
        estado[VK_CONTROL] = estado[VK_LCONTROL] = estado[VK_MENU] = estado[VK_RMENU] = 0x80;
        if (shift) estado[VK_SHIFT] = estado[VK_LSHIFT] = 0x80;
        wchar_t texto[8];
        // Bit 2: the keyboard state is not changed, so a dead key asked about here is not left pending
        // for the streamer's next keystroke.
        constexpr UINT sin_cambiar_el_estado = 1u << 2;
        const int n = ToUnicodeEx(vk, escaneo & 0xFF, estado, texto, 8, sin_cambiar_el_estado, hkl);
        if (n == 0) return std::u16string();
        const int escritos = n < 0 ? 1 : std::min(n, 8);
        return std::u16string(texto, texto + escritos);
      }};
}

unsigned modificadores_win32(std::uint8_t m) {
  UINT r = MOD_NOREPEAT;
  if (m & Modificador::control) r |= MOD_CONTROL;
  if (m & Modificador::alt) r |= MOD_ALT;
  if (m & Modificador::shift) r |= MOD_SHIFT;
  if (m & Modificador::super) r |= MOD_WIN;
  return r;
}

std::optional<TeclaNativa> tecla_nativa_en(const Combinacion& c, const RespuestasDeDistribucion& d) {
  const auto tecla = tecla_fisica(c.tecla);
  const unsigned vk = tecla ? vk_de_tecla(*tecla, d.vk) : 0;
  if (vk == 0) return std::nullopt;
  return TeclaNativa{vk, modificadores_win32(c.modificadores)};
}

bool escribe_con_altgr(const Combinacion& c, const RespuestasDeDistribucion& d) {
  const std::uint8_t altgr = Modificador::control | Modificador::alt;
  if ((c.modificadores & ~Modificador::shift) != altgr) return false;
  const auto tecla = tecla_fisica(c.tecla);
  const auto codigo = tecla ? codigo_de_tecla(*tecla) : std::nullopt;
  const auto nativa = tecla_nativa_en(c, d);
  if (!codigo || !nativa) return false;
  const std::u16string texto = d.con_altgr(nativa->codigo, codigo->escaneo, (c.modificadores & Modificador::shift) != 0);
  return std::ranges::any_of(texto, [](char16_t u) { return u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0); });
}

}  // namespace brevantix::windows
