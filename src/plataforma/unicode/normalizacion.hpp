#pragma once
// Canonical normalization: NFD (full canonical decomposition in canonical order) and NFC (NFD, then
// canonical composition). Input must be scalar values.

#include <string>
#include <string_view>

namespace brevantix::unicode {

std::u32string nfd(std::u32string_view texto);
std::u32string nfc(std::u32string_view texto);
bool es_nfc(std::u32string_view texto);

}  // namespace brevantix::unicode
