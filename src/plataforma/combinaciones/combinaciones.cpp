#include "plataforma/combinaciones/combinaciones.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "config/origenes.hpp"
#include "plataforma/combinaciones/teclas.hpp"

namespace brevantix {
namespace {

std::string mayusculas(std::string_view s) {
  std::string m(s);
  std::ranges::transform(m, m.begin(), [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
  return m;
}

struct Alias {
  std::string_view escrito;
  std::string_view codigo;
};

constexpr Alias alias[] = {
    {"`", "Backquote"},     {"\\", "Backslash"},     {"[", "BracketLeft"},          {"]", "BracketRight"},
    {",", "Comma"},         {"=", "Equal"},          {"-", "Minus"},                {".", "Period"},
    {"'", "Quote"},         {";", "Semicolon"},      {"/", "Slash"},                {"UP", "ArrowUp"},
    {"DOWN", "ArrowDown"},  {"LEFT", "ArrowLeft"},   {"RIGHT", "ArrowRight"},       {"ESC", "Escape"},
    {"PAUSEBREAK", "Pause"}, {"NUMADD", "NumpadAdd"}, {"NUMPADPLUS", "NumpadAdd"},   {"NUMPLUS", "NumpadAdd"},
    {"NUMDECIMAL", "NumpadDecimal"}, {"NUMDIVIDE", "NumpadDivide"}, {"NUMENTER", "NumpadEnter"},
    {"NUMEQUAL", "NumpadEqual"}, {"NUMMULTIPLY", "NumpadMultiply"}, {"NUMSUBTRACT", "NumpadSubtract"},
    {"VOLUMEDOWN", "AudioVolumeDown"}, {"VOLUMEMUTE", "AudioVolumeMute"}, {"VOLUMEUP", "AudioVolumeUp"},
    {"MEDIATRACKPREV", "MediaTrackPrevious"},
};

std::optional<std::string> tecla(std::string_view mayuscula) {
  if (mayuscula.size() == 1) {
    const char c = mayuscula[0];
    if (c >= 'A' && c <= 'Z') return std::string("Key") + c;
    if (c >= '0' && c <= '9') return std::string("Digit") + c;
  }
  if (mayuscula.size() == 4 && mayuscula.starts_with("NUM") && mayuscula[3] >= '0' && mayuscula[3] <= '9') {
    return std::string("Numpad") + mayuscula[3];
  }
  for (const auto& a : alias) {
    if (a.escrito == mayuscula) return std::string(a.codigo);
  }
  // Any key name, in any case.
  for (const auto& t : teclas_fisicas()) {
    if (mayusculas(t.nombre) == mayuscula) return std::string(t.nombre);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> modificador(std::string_view mayuscula) {
  static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 12> palabras = {{
      {"ALT", alt}, {"OPTION", alt}, {"CTRL", control}, {"CONTROL", control}, {"CMDORCTRL", control},
      {"CMDORCONTROL", control}, {"COMMANDORCTRL", control}, {"COMMANDORCONTROL", control}, {"SUPER", super},
      {"CMD", super}, {"COMMAND", super}, {"SHIFT", shift},
  }};
  for (const auto& [palabra, m] : palabras) {
    if (palabra == mayuscula) return m;
  }
  return std::nullopt;
}

std::string_view recortar(std::string_view s) {
  constexpr std::string_view blancos = " \t\n\r\f\v";
  const auto i = s.find_first_not_of(blancos);
  if (i == std::string_view::npos) return {};
  return s.substr(i, s.find_last_not_of(blancos) - i + 1);
}

std::string formato_invalido(std::string_view texto) {
  return "Invalid hotkey format: \"" + std::string(texto) +
         "\", an hotkey should have the modifiers first and only one main key, for example: \"Shift + Alt + K\"";
}

Resultado<std::string> leer_tecla(std::string_view parte) {
  if (auto t = tecla(mayusculas(parte))) return *t;
  return fallo("Couldn't recognize \"" + std::string(parte) +
               "\" as a valid key for hotkey, if you feel like it should be, please report this to " +
               config::direccion_de_soporte());
}

}  // namespace

std::vector<std::string_view> partes_de_combinacion(std::string_view texto) {
  std::vector<std::string_view> partes;
  for (std::size_t inicio = 0;;) {
    const auto fin = texto.find('+', inicio);
    partes.push_back(recortar(texto.substr(inicio, fin == std::string_view::npos ? std::string_view::npos : fin - inicio)));
    if (fin == std::string_view::npos) return partes;
    inicio = fin + 1;
  }
}

Resultado<Combinacion> interpretar_combinacion(std::string_view texto) {
  auto vacia = [&] { return fallo("Found empty token while parsing hotkey: " + std::string(texto)); };
  Combinacion c;
  const auto partes = partes_de_combinacion(texto);
  if (partes.size() == 1) {
    if (partes[0].empty()) return vacia();
    auto t = leer_tecla(partes[0]);
    if (!t) return fallo(t.error());
    c.tecla = std::move(*t);
    return c;
  }
  bool con_tecla = false;
  for (const auto parte : partes) {
    if (parte.empty()) return vacia();
    if (con_tecla) return fallo(formato_invalido(texto));
    if (auto m = modificador(mayusculas(parte))) {
      c.modificadores |= *m;
    } else {
      auto t = leer_tecla(parte);
      if (!t) return fallo(t.error());
      c.tecla = std::move(*t);
      con_tecla = true;
    }
  }
  if (!con_tecla) return fallo(formato_invalido(texto));
  return c;
}

std::string texto_de_combinacion(const Combinacion& c) {
  std::string t;
  for (auto [m, nombre] : {std::pair{control, "Control"}, {alt, "Alt"}, {shift, "Shift"}, {super, "Super"}}) {
    if (c.modificadores & m) t += std::string(nombre) + "+";
  }
  return t + c.tecla;
}

}  // namespace brevantix
