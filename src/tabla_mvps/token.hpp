#pragma once
// The link token the panel names a companion page by.

#include <string_view>

namespace brevantix {

// 20 to 100 bytes, each an ASCII letter, an ASCII digit, "-" or "_": such a token never needs escaping
// inside a URL path.
bool token_valido(std::string_view token);

}  // namespace brevantix
