// The updater download's own rules, written once above every system: the request's check, the size
// limit, cancellation and their texts, over a streaming hook that plays a script.
#include <gtest/gtest.h>

#include <variant>

#include "plataforma/servicios/descargador.hpp"

namespace brevantix {
namespace {

// The start of a response. An absent longitud means the server announced no length; the notices
// show it as "-".
struct Empieza {
  long estado;
  std::optional<std::uint64_t> longitud;
};
struct Trozo {
  std::string bytes;
};
// Cancels from inside the transfer, between two steps. The hook reports nothing itself, so the
// refusal has to come from the next call on the reception or from the front once the transfer
// ends.
struct Cancela {};
struct Falla {
  std::string texto;
};
using Paso = std::variant<Empieza, Trozo, Cancela, Falla>;

// Plays its steps as a system would see them arrive; a step the front refuses ends the transfer with the
// system's own vague text, which the front's must win over.
struct DescargadorGuionado : Descargador {
  std::vector<Paso> pasos;
  // Counts how often the front reached the hook; 0 proves that it refused the request beforehand.
  int transferencias = 0;
  Hecho transferir(const PeticionDeDescarga&, RecepcionDeDescarga& r) override {
    ++transferencias;
    for (const auto& paso : pasos) {
      // Starts as success, so a step that calls nothing on the reception lets the script go on.
      Hecho h;
      if (const auto* e = std::get_if<Empieza>(&paso)) h = r.empezar(e->estado, e->longitud);
      if (const auto* t = std::get_if<Trozo>(&paso)) h = r.recibir(t->bytes);
      if (std::holds_alternative<Cancela>(paso)) cancelar();
      if (const auto* f = std::get_if<Falla>(&paso)) return fallo(f->texto);
      if (!h) return fallo("write error");
    }
    return {};
  }
};

TEST(Descargador, ReglasYTextosDeUnaDescarga) {
  const std::string cancelada = "the download was cancelled: the program is closing";
  struct Caso {
    const char* nombre;
    std::vector<Paso> pasos;
    std::vector<std::pair<std::string, std::string>> cabeceras;
    Resultado<std::string> esperado;
    // Only accepted steps leave a notice, so this list also shows where the front stopped the
    // transfer.
    std::vector<std::string> avisos;
  };
  // The limit is 10 bytes, inclusive. An announced 11 is refused before any notice goes out.
  // Without an announcement the bytes are added up as they arrive: 6 pass, 5 more would make 11,
  // so that chunk gets no notice and the script ends before its third one. After a cancellation
  // its text replaces even the system's own "Operation timed out".
  const std::vector<Caso> casos = {
      {"whole body in chunks", {Empieza{200, 10}, Trozo{"hola "}, Trozo{"mundo"}}, {}, "hola mundo",
       {"empieza 200 10", "trozo 5", "trozo 5"}},
      {"a response without a body", {Empieza{204, std::nullopt}}, {}, "", {"empieza 204 -"}},
      {"exactly the limit", {Empieza{200, std::nullopt}, Trozo{"0123456789"}}, {}, "0123456789",
       {"empieza 200 -", "trozo 10"}},
      {"announced over the limit",
       {Empieza{200, 11}, Trozo{"x"}},
       {},
       fallo("the download was refused: the server announces 11 bytes, over the limit of 10 bytes"),
       {}},
      {"a body past the limit",
       {Empieza{200, std::nullopt}, Trozo{"012345"}, Trozo{"6789A"}, Trozo{"B"}},
       {},
       fallo("the download was refused: the body goes past the limit of 10 bytes"),
       {"empieza 200 -", "trozo 6"}},
      {"cancelled while it arrives", {Empieza{200, 3}, Trozo{"a"}, Cancela{}, Trozo{"b"}}, {}, fallo(cancelada),
       {"empieza 200 3", "trozo 1"}},
      {"cancelled while the system waits", {Empieza{200, 3}, Cancela{}, Falla{"Operation timed out"}}, {},
       fallo(cancelada), {"empieza 200 3"}},
      {"the system's failure", {Empieza{200, 3}, Trozo{"a"}, Falla{"Connection reset"}}, {}, fallo("Connection reset"),
       {"empieza 200 3", "trozo 1"}},
      {"a header with a line break", {Empieza{200, 1}}, {{"X-A", "b\r\nX-C: d"}},
       fallo("the request header X-A holds a control character"), {}},
  };
  for (const auto& caso : casos) {
    DescargadorGuionado d;
    d.pasos = caso.pasos;
    std::vector<std::string> avisos;
    const AvisosDeDescarga a{[&](long estado, std::optional<std::uint64_t> longitud) {
                               avisos.push_back("empieza " + std::to_string(estado) + " " +
                                                (longitud ? std::to_string(*longitud) : "-"));
                             },
                             [&](std::size_t n) { avisos.push_back("trozo " + std::to_string(n)); }};
    const auto r = d.obtener({"https://127.0.0.1/u", caso.cabeceras, {}, 10}, a);
    // Reduces the response to its body so that success and failure compare against one expected
    // value.
    EXPECT_EQ(r ? Resultado<std::string>(r->cuerpo) : fallo(r.error()), caso.esperado) << caso.nombre;
    EXPECT_EQ(avisos, caso.avisos) << caso.nombre;
    // The one case with headers is the one with a bad header, so their presence stands for a
    // refused request. A case with good headers would need another condition here.
    EXPECT_EQ(d.transferencias, caso.cabeceras.empty() ? 1 : 0) << caso.nombre << ": a bad request never reaches the system";
  }
}

TEST(Descargador, TrasCancelarNingunaDescargaLlegaAlSistema) {
  DescargadorGuionado d;
  d.pasos = {Empieza{200, 1}, Trozo{"a"}};
  // Cancelling lasts: done before obtener is called, it still refuses the download, and the
  // scripted steps are never played.
  d.cancelar();
  const auto r = d.obtener({"https://127.0.0.1/u", {}, {}, 0}, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "the download was cancelled: the program is closing");
  EXPECT_EQ(d.transferencias, 0);
}

}  // namespace
}  // namespace brevantix
