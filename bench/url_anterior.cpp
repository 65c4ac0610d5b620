// Built with the old parser's headers first on the include path and its namespace renamed.
#include "url_anterior.hpp"

#include "plataforma/url/url.hpp"

namespace url_anterior {

struct Base {
  brevantix::Url url;
};

const Base* leer_base(std::string_view texto) {
  auto url = brevantix::analizar_url(texto);
  if (!url) return nullptr;
  return new Base{std::move(*url)};
}

bool analizar(std::string_view entrada, const Base* base) {
  return brevantix::analizar_url(entrada, base != nullptr ? &base->url : nullptr).has_value();
}

}  // namespace url_anterior
