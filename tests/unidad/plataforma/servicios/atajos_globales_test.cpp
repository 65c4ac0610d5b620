// The shortcut service's own rules, written once above every system: the registry, the duplicate check,
// the failure texts and whole lists, over hooks that keep everything in memory.
#include <gtest/gtest.h>

#include "dobles/atajos_globales_doble.hpp"

namespace brevantix {
namespace {

using dobles::AtajosGlobalesDoble;

const Combinacion ctrl_k{Modificador::control, "KeyK"};
const Combinacion ctrl_j{Modificador::control, "KeyJ"};
const Combinacion alt_j{Modificador::alt, "KeyJ"};
const Combinacion f7{0, "F7"};
const Combinacion sin_tecla{Modificador::control, "Nada"};

struct Caso {
  const char* nombre;
  std::vector<Combinacion> antes;  // registered by an earlier list
  std::function<void(AtajosGlobalesDoble&)> preparar;
  std::vector<Combinacion> lista;
  std::vector<Hecho> esperado;
  std::vector<Combinacion> registradas;  // afterwards, in the order of their numbers
};

TEST(AtajosGlobales, CadaEntradaDeUnaListaTieneSuResultadoYSuTexto) {
  const Hecho ok;
  const std::vector<Caso> casos = {
      {"all set", {}, {}, {ctrl_k, ctrl_j, f7}, {ok, ok, ok}, {ctrl_k, ctrl_j, f7}},
      {"no such key", {}, {}, {sin_tecla, ctrl_k}, {fallo("Unable to register hotkey: Unknown VKCode for Nada"), ok}, {ctrl_k}},
      {"held by an earlier list", {ctrl_k}, {}, {ctrl_j, ctrl_k},
       {ok, fallo("HotKey already registered: Control+KeyK")}, {ctrl_k, ctrl_j}},
      {"twice in one list", {}, {}, {ctrl_k, alt_j, ctrl_k},
       {ok, ok, fallo("HotKey already registered: Control+KeyK")}, {ctrl_k, alt_j}},
      {"held by another program, twice", {}, [](auto& s) { s.ocupadas = {ctrl_j}; }, {ctrl_j, ctrl_k, ctrl_j},
       {fallo("HotKey already registered: Control+KeyJ"), ok, fallo("HotKey already registered: Control+KeyJ")}, {ctrl_k}},
      {"the system's reason, twice", {}, [](auto& s) { s.rechazos = {{f7, "BadValue"}}; }, {f7, ctrl_k, f7},
       {fallo("Unable to register hotkey: BadValue"), ok, fallo("Unable to register hotkey: BadValue")}, {ctrl_k}},
      {"no service in this session", {}, [](auto& s) { s.sin_servicio = "no X11 here"; }, {ctrl_k, sin_tecla},
       {fallo("no X11 here"), fallo("no X11 here")}, {}},
      {"an empty list", {ctrl_k}, {}, {}, {}, {ctrl_k}},
  };
  for (const auto& caso : casos) {
    AtajosGlobalesDoble servicio;
    ASSERT_TRUE(servicio.iniciar([](const Combinacion&, EstadoDeTecla) {}));
    for (const auto& r : servicio.registrar_todas(caso.antes)) ASSERT_TRUE(r) << caso.nombre;
    if (caso.preparar) caso.preparar(servicio);
    EXPECT_EQ(servicio.registrar_todas(caso.lista), caso.esperado) << caso.nombre;
    EXPECT_EQ(servicio.registradas(), caso.registradas) << caso.nombre;
  }
}

// A backend that binds whole sets: one call with every new key, none it already holds, none repeated.
struct PorConjuntos : AtajosGlobalesDoble {
  std::vector<std::vector<Combinacion>> conjuntos;
  std::vector<int> numeros;
  std::vector<Agarre> agarrar_todas(std::span<const Pedido> pedidos) override {
    auto& conjunto = conjuntos.emplace_back();
    std::vector<Agarre> agarres;
    for (const auto& p : pedidos) {
      conjunto.push_back(p.combinacion);
      numeros.push_back(p.numero);
      agarres.push_back(p.combinacion == f7 ? Agarre::ocupado() : Agarre::puesto());
    }
    return agarres;
  }
};

TEST(AtajosGlobales, UnBackendPorConjuntosRecibeLaListaEnUnaSolaLlamadaYNumerosQueSoloCrecen) {
  PorConjuntos servicio;
  ASSERT_EQ(servicio.registrar_todas(std::vector{ctrl_k, ctrl_j, alt_j}), (std::vector<Hecho>{{}, {}, {}}));
  ASSERT_TRUE(servicio.quitar(ctrl_j));
  EXPECT_EQ(servicio.quitadas, std::vector{ctrl_j});
  EXPECT_EQ(servicio.registrar_todas(std::vector{ctrl_k, f7, sin_tecla, ctrl_j, f7}),
            (std::vector<Hecho>{fallo("HotKey already registered: Control+KeyK"), fallo("HotKey already registered: F7"),
                                fallo("Unable to register hotkey: Unknown VKCode for Nada"), {},
                                fallo("HotKey already registered: F7")}));
  EXPECT_EQ(servicio.conjuntos, (std::vector<std::vector<Combinacion>>{{ctrl_k, ctrl_j, alt_j}, {f7, ctrl_j}}));
  // The released number 2 is not given again: a press the system still had queued for it would be taken
  // for the new shortcut.
  EXPECT_EQ(servicio.numeros, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(servicio.registradas(), (std::vector{ctrl_k, alt_j, ctrl_j}));
  ASSERT_TRUE(servicio.quitar_todos());
  ASSERT_TRUE(servicio.registrar(ctrl_j));
  EXPECT_EQ(servicio.numeros.back(), 6) << "nor after releasing everything";
}

TEST(AtajosGlobales, LoQueNoSePudoSoltarSigueRegistradoYSePuedeSoltarLuego) {
  AtajosGlobalesDoble servicio;
  ASSERT_EQ(servicio.registrar_todas(std::vector{ctrl_k, f7}), (std::vector<Hecho>{{}, {}}));
  EXPECT_TRUE(servicio.quitar(ctrl_j)) << "one it does not hold is no failure";
  servicio.fallo_al_quitar = "the display went away";
  EXPECT_EQ(servicio.quitar(ctrl_k), fallo("the display went away"));
  EXPECT_EQ(servicio.quitar_todos(), fallo("the display went away"));
  EXPECT_EQ(servicio.registradas(), (std::vector{ctrl_k, f7}));
  EXPECT_EQ(servicio.registrar(ctrl_k), fallo("HotKey already registered: Control+KeyK")) << "still ours";
  servicio.fallo_al_quitar.reset();
  EXPECT_TRUE(servicio.quitar_todos());
  EXPECT_TRUE(servicio.registradas().empty());
  EXPECT_TRUE(servicio.registrar(ctrl_k));
}

// Past the system's last number the count goes round through the free ones, oldest first.
TEST(AtajosGlobales, LosNumerosDanLaVueltaPorLosLibres) {
  PorConjuntos servicio;
  servicio.ultimo = 3;
  ASSERT_EQ(servicio.registrar_todas(std::vector{ctrl_k, ctrl_j, alt_j}), (std::vector<Hecho>{{}, {}, {}}));
  ASSERT_TRUE(servicio.quitar(ctrl_j));
  ASSERT_TRUE(servicio.quitar(ctrl_k));
  // F7, refused by the backend, gives its number back.
  ASSERT_EQ(servicio.registrar_todas(std::vector{f7, ctrl_j}), (std::vector<Hecho>{fallo("HotKey already registered: F7"), {}}));
  ASSERT_TRUE(servicio.registrar(ctrl_k));
  EXPECT_EQ(servicio.registrar({Modificador::alt, "KeyK"}), fallo("Unable to register hotkey: every hot-key number is in use"));
  EXPECT_EQ(servicio.numeros, (std::vector<int>{1, 2, 3, 1, 2, 1}));
}

// A new keyboard layout moves the keys under the registry. Everything is released first, then registered
// again, so that two keys the layout swaps (A and Q, Z and W on AZERTY) can take each other's codes — one at
// a time, each would find its new code still held by the other. What types now, has no key or is taken
// leaves the registry, and is told once.
TEST(AtajosGlobales, UnaDistribucionNuevaSueltaTodoYVuelveARegistrarlo) {
  const Combinacion a{Modificador::control, "KeyA"}, q{Modificador::control, "KeyQ"};
  const Combinacion z{Modificador::control, "KeyZ"}, w{Modificador::control, "KeyW"};
  const Combinacion arroba{Modificador::control | Modificador::alt, "Digit2"};
  const Combinacion m{Modificador::control, "KeyM"}, f5{Modificador::control, "F5"};
  using D = AtajosGlobalesDoble;
  D servicio;
  int avisos = 0;
  ASSERT_TRUE(servicio.iniciar([](const Combinacion&, EstadoDeTecla) {}, {}, [&] { ++avisos; }));
  ASSERT_EQ(servicio.registrar_todas(std::vector{a, q, arroba, z, w, m, f5}), std::vector<Hecho>(7));

  servicio.cambiar_distribucion({});
  EXPECT_EQ(servicio.quitados, 0) << "the same keys: nothing released";

  servicio.ocupadas = {m};  // taken by another program meanwhile
  servicio.cambiar_distribucion({{"KeyA", "KeyQ"}, {"KeyQ", "KeyA"}, {"KeyZ", "KeyW"}, {"KeyW", "KeyZ"}, {"F5", ""}}, {arroba});
  EXPECT_EQ(servicio.registradas(), (std::vector{a, q, z, w}));
  EXPECT_EQ(servicio.teclas(), (std::vector{D::tecla_de({Modificador::control, "KeyQ"}), D::tecla_de(a),
                                            D::tecla_de({Modificador::control, "KeyW"}), D::tecla_de(z)}));
  EXPECT_EQ(avisos, 1);
  EXPECT_EQ(servicio.perdidos(), (std::vector<AtajoPerdido>{
                                     {arroba, true, ""},
                                     {m, false, "HotKey already registered: Control+KeyM"},
                                     {f5, false, "Unable to register hotkey: Unknown VKCode for F5"}}));
  EXPECT_TRUE(servicio.perdidos().empty()) << "told once";

  // Two on one key: the first keeps it. A lost one registered again before it was told is no longer lost.
  servicio.ocupadas.clear();
  ASSERT_TRUE(servicio.registrar(m));
  servicio.ocupadas = {m};
  servicio.cambiar_distribucion({{"KeyZ", "KeyW"}, {"KeyW", "KeyW"}});
  servicio.ocupadas.clear();
  ASSERT_TRUE(servicio.registrar(m));
  EXPECT_EQ(servicio.perdidos(), (std::vector<AtajoPerdido>{{w, false, "HotKey already registered: Control+KeyW"}}));
  EXPECT_EQ(avisos, 2);
}

}  // namespace
}  // namespace brevantix
