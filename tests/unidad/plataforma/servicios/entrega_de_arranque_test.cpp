// The single-instance hand-over, the same on every system, over a channel that plays a script: the
// message, the acknowledgement, the time limit on both sides, and the handler only for a whole message.
#include <gtest/gtest.h>

#include <optional>

#include "plataforma/servicios/entrega_de_arranque.hpp"

namespace brevantix {
namespace {

using namespace std::chrono_literals;

// Spelled out as a literal, final line end included, so a change in the text that travels between
// the two copies fails here.
const std::string mensaje = "brevantix: segundo arranque\n";

// Each read gets the next piece; past the script the peer is silent and the read ends at its deadline.
struct CanalGuionado : CanalDeEntrega {
  // One entry for each read: a piece to append, or a failure to return.
  std::vector<Resultado<std::string>> lecturas;
  std::optional<std::string> fallo_al_escribir;
  std::string escrito;
  // Not owned, and may be null. The handler in the test writes to the same list, which is what
  // lets the order of handling and answering be compared.
  std::vector<std::string>* sucesos = nullptr;
  // Deadline of the latest read or write, recorded before the outcome is decided, so it can be
  // checked after failures too.
  Instante ultimo_plazo{};
  std::size_t siguiente = 0;

  Hecho escribir(std::string_view bytes, Instante hasta) override {
    ultimo_plazo = hasta;
    if (fallo_al_escribir) return fallo(*fallo_al_escribir);
    escrito += bytes;
    if (sucesos) sucesos->push_back("escribe " + std::string(bytes));
    return {};
  }
  // Appends to leido instead of replacing it, so pieces build up across calls; a failure leaves it
  // as it was.
  Hecho leer(std::string& leido, Instante hasta) override {
    ultimo_plazo = hasta;
    if (siguiente == lecturas.size()) return fallo(std::string(entrega_sin_respuesta));
    const auto& l = lecturas[siguiente++];
    if (!l) return fallo(l.error());
    leido += *l;
    return {};
  }
};

std::vector<Resultado<std::string>> trozos(std::initializer_list<Resultado<std::string>> t) { return t; }

TEST(EntregaDeArranque, LaCopiaNuevaEnviaElMensajeYEsperaElAcuseConPlazo) {
  // Failures while waiting for the acknowledgement share this prefix. A failed write has a text of
  // its own, since the message never went out.
  const std::string sin_acuse = "the running copy did not confirm the hand-over: ";
  struct Caso {
    const char* nombre;
    std::vector<Resultado<std::string>> respuesta;
    std::optional<std::string> fallo_al_escribir;
    Hecho esperado;
  };
  // The line end is part of the acknowledgement: "ok" alone keeps the wait going until the silence
  // ends it, while "okay\n" departs from "ok\n" at its third character and is refused as
  // unexpected.
  const std::vector<Caso> casos = {
      {"acknowledged", trozos({"ok\n"}), {}, {}},
      {"acknowledged in pieces", trozos({"o", "k", "\n"}), {}, {}},
      {"a silent peer", {}, {}, fallo(sin_acuse + "no answer in time")},
      {"half an acknowledgement, then silence", trozos({"ok"}), {}, fallo(sin_acuse + "no answer in time")},
      {"the peer closes", trozos({fallo(std::string(entrega_cerrada))}), {}, fallo(sin_acuse + "the other side closed the channel")},
      {"another answer", trozos({"okay\n"}), {}, fallo(sin_acuse + "an unexpected message")},
      {"cannot write", {}, "Broken pipe (os error 32)",
       fallo("could not hand the start over to the running copy: Broken pipe (os error 32)")},
  };
  for (const auto& caso : casos) {
    CanalGuionado canal;
    canal.lecturas = caso.respuesta;
    canal.fallo_al_escribir = caso.fallo_al_escribir;
    const auto antes = std::chrono::steady_clock::now();
    EXPECT_EQ(entregar_arranque(canal, 5s), caso.esperado) << caso.nombre;
    if (!caso.fallo_al_escribir) EXPECT_EQ(canal.escrito, mensaje) << caso.nombre;
    // Every wait is bounded by the limit given, counted from the start.
    EXPECT_GE(canal.ultimo_plazo, antes + 5s) << caso.nombre;
    // The clock is read before and after the call, so a deadline of start plus 5 s must fall
    // between the two bounds however long the call took.
    EXPECT_LE(canal.ultimo_plazo, std::chrono::steady_clock::now() + 5s) << caso.nombre;
  }
}

TEST(EntregaDeArranque, LaCopiaQueCorreSoloAtiendeUnMensajeEnteroYContestaDespues) {
  struct Caso {
    const char* nombre;
    std::vector<Resultado<std::string>> llegada;
    Hecho esperado;
    std::vector<std::string> sucesos;
  };
  // The handler comes first and the acknowledgement second, so the new copy hears "ok" only once
  // its start has been attended to.
  const std::vector<std::string> atendida = {"atiende", "escribe ok\n"};
  // Whenever the message is not exactly right, the list of events stays empty: no handler and no
  // answer. Text without its line end counts as unfinished, so the close is what gets reported,
  // while one extra byte after a whole message makes it unexpected.
  const std::vector<Caso> casos = {
      {"whole", trozos({mensaje}), {}, atendida},
      {"in pieces", trozos({"brevantix: ", "segundo", " arranque\n"}), {}, atendida},
      {"a silent peer", {}, fallo(std::string(entrega_sin_respuesta)), {}},
      {"part of it, then silence", trozos({"brevantix: segun"}), fallo(std::string(entrega_sin_respuesta)), {}},
      {"part of it, then closed", trozos({"brevantix: segun", fallo(std::string(entrega_cerrada))}),
       fallo(std::string(entrega_cerrada)), {}},
      {"no line end", trozos({"brevantix: segundo arranque", fallo(std::string(entrega_cerrada))}),
       fallo(std::string(entrega_cerrada)), {}},
      {"something else", trozos({"GET / HTTP/1.1\r\n"}), fallo("an unexpected message"), {}},
      {"more than the message", trozos({mensaje + "x"}), fallo("an unexpected message"), {}},
  };
  for (const auto& caso : casos) {
    std::vector<std::string> sucesos;
    CanalGuionado canal;
    canal.lecturas = caso.llegada;
    canal.sucesos = &sucesos;
    const auto antes = std::chrono::steady_clock::now();
    EXPECT_EQ(atender_arranque(canal, [&] { sucesos.push_back("atiende"); }, 5s), caso.esperado) << caso.nombre;
    EXPECT_EQ(sucesos, caso.sucesos) << caso.nombre;
    EXPECT_GE(canal.ultimo_plazo, antes + 5s) << caso.nombre;
    EXPECT_LE(canal.ultimo_plazo, std::chrono::steady_clock::now() + 5s) << caso.nombre;
  }
}

// A channel read without blocking uses the same reading.
TEST(EntregaDeArranque, LaLecturaSinBloqueoDistingueIncompletaCompletaEInvalida) {
  using E = LecturaDeEntrega::Estado;
  // Keeps what it has read between calls, so the second piece completes the first.
  LecturaDeEntrega partida;
  EXPECT_EQ(partida.anadir("brevantix: "), E::incompleta);
  EXPECT_EQ(partida.anadir("segundo arranque\n"), E::completa);
  // Invalid as soon as a character departs from the message, here the "t" where "segundo" should
  // begin, without waiting for a line end.
  EXPECT_EQ(LecturaDeEntrega().anadir("brevantix: tercer"), E::invalida);
  EXPECT_EQ(LecturaDeEntrega().anadir(""), E::incompleta);
  // The same reading, set up to expect the acknowledgement instead of the message.
  EXPECT_EQ(LecturaDeEntrega::del_acuse().anadir(acuse_de_entrega()), E::completa);
}

}  // namespace
}  // namespace brevantix
