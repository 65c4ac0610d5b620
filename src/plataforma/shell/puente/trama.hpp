#pragma once
// The framing of a page's request as the bridge's isolated script posts it: plain text and bytes, no
// engine types, so that it can be tested and fuzzed on its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/servicios/shell.hpp"

namespace brevantix {

struct PeticionDePagina {
  std::string comando;
  std::string argumentos;
  std::string origen;
  std::vector<Adjunto> adjuntos = {};
};

// The message's text: "<origin>\n<name as a JSON string><arguments>"; nullopt when it has another shape.
std::optional<PeticionDePagina> partir_peticion(std::string_view texto);

// A byte array the page sent as a string of U+0000..U+00FF (one character per byte), given here in UTF-8;
// nullopt when a character is outside that range.
std::optional<std::vector<std::uint8_t>> bytes_de_texto_binario(std::string_view utf8);

}  // namespace brevantix
