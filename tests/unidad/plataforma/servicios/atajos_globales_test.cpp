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

TEST(ServicioDeAtajos, CadaEntradaDeUnaListaTieneSuResultadoYSuTexto) {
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

TEST(ServicioDeAtajos, UnBackendPorConjuntosRecibeLaListaEnUnaSolaLlamadaYLosNumerosLibresMasBajos) {
  PorConjuntos servicio;
  ASSERT_EQ(servicio.registrar_todas(std::vector{ctrl_k, ctrl_j, alt_j}), (std::vector<Hecho>{{}, {}, {}}));
  ASSERT_TRUE(servicio.quitar(ctrl_j));
  EXPECT_EQ(servicio.quitadas, std::vector{ctrl_j});
  EXPECT_EQ(servicio.registrar_todas(std::vector{ctrl_k, f7, sin_tecla, ctrl_j, f7}),
            (std::vector<Hecho>{fallo("HotKey already registered: Control+KeyK"), fallo("HotKey already registered: F7"),
                                fallo("Unable to register hotkey: Unknown VKCode for Nada"), {},
                                fallo("HotKey already registered: F7")}));
  EXPECT_EQ(servicio.conjuntos, (std::vector<std::vector<Combinacion>>{{ctrl_k, ctrl_j, alt_j}, {f7, ctrl_j}}));
  // The released number 2 is given again, and the refused F7 gives it back to the next list.
  EXPECT_EQ(servicio.numeros, (std::vector<int>{1, 2, 3, 2, 4}));
  EXPECT_EQ(servicio.registradas(), (std::vector{ctrl_k, alt_j, ctrl_j}));
}

TEST(ServicioDeAtajos, LoQueNoSePudoSoltarSigueRegistradoYSePuedeSoltarLuego) {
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

}  // namespace
}  // namespace brevantix
