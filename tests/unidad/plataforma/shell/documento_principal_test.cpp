// Where the main window's top document may go: the trusted origins, the program's own pages, and elsewhere
// only when a trusted document started the navigation (its referrer).
#include "plataforma/shell/documento_principal.hpp"

#include <gtest/gtest.h>

namespace brevantix {
namespace {

TEST(DocumentoPrincipal, SoloUnDocumentoDeConfianzaLoLlevaFueraDeLosOrigenesDeConfianza) {
  const std::vector<std::string> confiados = {"https://panel.example", "https://alterno.example:8443"};
  struct Caso {
    const char* destino;
    const char* referente;
    bool vedado;
  };
  const Caso casos[] = {
      {"https://panel.example/mvps", "", false},
      {"https://PANEL.example:443/", "https://otro.example/", false},  // a trusted destination, whoever asks
      {"https://alterno.example:8443/x", "", false},
      {"brevantix://localhost/index.html", "", false},
      {"about:blank", "", false},
      {"https://panel.example:8443/", "https://panel.example/", false},  // the panel's own navigation
      {"http://panel.example/", "https://alterno.example:8443/x?y", false},
      {"https://panel.example:8443/", "https://panel.example:8443/marco", true},  // a frame of another origin
      {"https://panel.example:8443/", "", true},  // no referrer: nobody vouches for it
      {"http://panel.example/", "http://panel.example/", true},
      {"https://otro.example/", "https://sub.panel.example/", true},
      {"https://otro.example/", "https://alterno.example/", true},  // the port is part of the origin
      {"https://otro.example/", "not a url", true},
      {"data:text/html,<p>x", "https://panel.example/", false},  // the referrer is a trusted document's
      {"not a url", "https://panel.example/", true},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(documento_principal_vedado(c.destino, c.referente, confiados, "brevantix"), c.vedado)
        << c.destino << " from " << c.referente;
  }
  // A window with no trusted origins goes anywhere.
  EXPECT_FALSE(documento_principal_vedado("https://otro.example/", "", {}, "brevantix"));
}

}  // namespace
}  // namespace brevantix
