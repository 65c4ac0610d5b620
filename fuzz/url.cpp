// Arbitrary bytes through the URL parser. Whatever parses must serialise to text that parses back to the
// same serialisation, its components put back together must give that text, and wherever the quick reader
// of common addresses answers, the state machine must give the same URL. The first byte picks a base URL and
// a component setter, so relative references and the setters are explored too; the rest is the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "plataforma/url/analizador.hpp"
#include "plataforma/url/url.hpp"

namespace {

using brevantix::Url;

[[noreturn]] void fallar(const char* que, std::string_view a, std::string_view b) {
  std::fprintf(stderr, "%s\n  first:  <%.*s>\n  second: <%.*s>\n", que, static_cast<int>(a.size()), a.data(),
               static_cast<int>(b.size()), b.data());
  std::abort();
}

const Url* base(unsigned cual) {
  static const Url bases[] = {
      *brevantix::analizar_url("https://ana:secreto@example.com:8080/a/b/c?q=1#f"),
      *brevantix::analizar_url("file:///C:/dir/file.txt"),
      *brevantix::analizar_url("sc://host/a/b?x"),
  };
  return cual == 0 ? nullptr : &bases[cual - 1];
}

// The components are views into the serialisation: put back together they must give it whole.
void comprobar_componentes(const Url& url) {
  const std::string& href = url.href();
  std::string armada(url.protocolo());
  const bool con_host = std::string_view(href).substr(armada.size()).starts_with("//");
  if (con_host) {
    armada += "//";
    armada += url.usuario();
    if (!url.contrasena().empty()) {
      armada += ':';
      armada += url.contrasena();
    }
    if (!url.usuario().empty() || !url.contrasena().empty()) armada += '@';
    std::string host(url.nombre_de_host());
    if (!url.puerto().empty()) {
      host += ':';
      host += url.puerto();
    }
    if (host != url.host()) fallar("host and port do not make the host", host, url.host());
    armada += host;
  } else if (!url.nombre_de_host().empty() || !url.puerto().empty() || !url.usuario().empty()) {
    fallar("host-less URL with host parts", href, url.nombre_de_host());
  } else if (url.ruta().starts_with("//")) {
    armada += "/.";
  }
  armada += url.ruta();
  if (!href.starts_with(armada)) fallar("components do not make the serialisation", href, armada);
  std::string_view resto = std::string_view(href).substr(armada.size());
  for (auto [marca, parte] : {std::pair{'?', url.consulta()}, std::pair{'#', url.fragmento()}}) {
    if (!parte.empty()) {
      if (!resto.starts_with(parte)) fallar("query or fragment out of place", href, parte);
      resto.remove_prefix(parte.size());
    } else if (resto.starts_with(marca) && (resto.size() == 1 || (marca == '?' && resto[1] == '#'))) {
      resto.remove_prefix(1);
    }
  }
  if (!resto.empty()) fallar("serialisation longer than its components", href, resto);
}

void comprobar(const Url& url) {
  comprobar_componentes(url);
  const std::string href = url.href();
  for (char c : href) {
    if (static_cast<unsigned char>(c) > 0x7F) fallar("non-ASCII serialisation", href, "");
  }
  const auto otra = brevantix::analizar_url(href);
  if (!otra) fallar("serialisation does not parse", href, "");
  if (otra->href() != href) fallar("serialisation is not idempotent", href, otra->href());
  // The accessors must not trip the sanitizers either.
  (void)url.origen();
  (void)url.host();
  (void)url.puerto();
  (void)url.consulta();
  (void)url.fragmento();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  if (largo == 0) return 0;
  const unsigned selector = datos[0];
  const std::string_view entrada(reinterpret_cast<const char*>(datos + 1), largo - 1);

  {
    using brevantix::url_detalle::Analizador;
    Url rapida;
    if (Analizador::analizar_rapido(entrada, rapida)) {
      Url lenta;
      if (!Analizador::analizar(entrada, nullptr, lenta, std::nullopt)) {
        fallar("the quick reader took what the state machine refuses", entrada, rapida.href());
      }
      if (lenta.href() != rapida.href() || lenta.puerto() != rapida.puerto() || lenta.ruta() != rapida.ruta()) {
        fallar("the quick reader and the state machine differ", rapida.href(), lenta.href());
      }
    }
  }

  auto url = brevantix::analizar_url(entrada, base(selector % 4));
  if (!url) return 0;
  comprobar(*url);

  switch ((selector / 4) % 4) {
    case 1:
      url->fijar_ruta(entrada);
      comprobar(*url);
      break;
    case 2:
      url->fijar_consulta(entrada);
      comprobar(*url);
      break;
    case 3:
      url->fijar_fragmento(entrada);
      comprobar(*url);
      break;
    default:
      break;
  }
  return 0;
}
