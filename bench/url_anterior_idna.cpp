// The old parser's international domain names go through today's UTS #46 (the old one was ICU's, which left
// the build); ASCII names, all of the panel set, never reach it.
#include <optional>
#include <string>
#include <string_view>

#include "plataforma/url/idna.hpp"

namespace brevantix_anterior::url_detalle {

std::optional<std::string> dominio_a_ascii(std::string_view dominio) {
  return brevantix::url_detalle::dominio_a_ascii(dominio);
}

}  // namespace brevantix_anterior::url_detalle
