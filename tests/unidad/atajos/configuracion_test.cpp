// Applying configurations over a double of the shortcut service.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "atajos/configuracion.hpp"
#include "atajos/regla_de_tecleo.hpp"
#include "banco_de_atajos.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/comun/archivos.hpp"

namespace brevantix {
namespace {

using pruebas::BancoDeAtajos;

Combinacion combinacion(std::string_view texto) { return *interpretar_combinacion(texto); }

TEST(Registro, CadaEntradaQuedaPuestaOFallidaConSuMotivo) {
  BancoDeAtajos b;
  b.servicio.ocupadas.push_back(combinacion("Ctrl+F9"));
  const std::vector<AtajoDeEfecto> lista = {
      {"Ctrl+KeyA", "e1", "Confeti"},  {"Shift+KeyA", "e2", "Lluvia"}, {"Ctrl+Foo", "e3", "Raro"},
      {"Ctrl+F9", "e4", "Ocupado"},    {"ctrl+a", "e5", "Repetido"},
  };
  auto estado = *configurar_atajos(b.s, lista, "tok", "https://panel");
  const std::string no_entiende = "el sistema no entiende esa combinación (" + interpretar_combinacion("Ctrl+Foo").error() + ")";
  EXPECT_EQ(estado.puestos, (std::vector<std::string>{"Ctrl+KeyA"}));
  EXPECT_EQ(estado.fallidos, (std::vector<AtajoFallido>{{"Shift+KeyA", std::string(motivo_de_tecleo)},
                                                        {"Ctrl+Foo", no_entiende},
                                                        {"Ctrl+F9", "HotKey already registered: Control+F9"},
                                                        {"ctrl+a", "HotKey already registered: Control+KeyA"}}));
  EXPECT_TRUE(estado.conToken);
  EXPECT_EQ(b.lineas(), (std::vector<std::string>{
                            "configurando 5 atajos",
                            "puesto Ctrl+KeyA → Confeti",
                            "NO PUESTO Shift+KeyA → " + std::string(motivo_de_tecleo),
                            "FALLÓ Ctrl+Foo → " + no_entiende,
                            "FALLÓ Ctrl+F9 → HotKey already registered: Control+F9",
                            "FALLÓ ctrl+a → HotKey already registered: Control+KeyA",
                        }));
  EXPECT_EQ(b.servicio.registradas(), std::vector<Combinacion>{combinacion("Ctrl+KeyA")});
  EXPECT_EQ(a_json(estado).dump(),
            R"({"puestos":["Ctrl+KeyA"],"fallidos":[{"atajo":"Shift+KeyA","motivo":")" + std::string(motivo_de_tecleo) +
                R"("},{"atajo":"Ctrl+Foo","motivo":)" + JsonOrdenado(no_entiende).dump() +
                R"(},{"atajo":"Ctrl+F9","motivo":"HotKey already registered: Control+F9"},)"
                R"({"atajo":"ctrl+a","motivo":"HotKey already registered: Control+KeyA"}],"conToken":true})");
  EXPECT_EQ(estado_de_atajos(b.estado), estado);
}

// Keys that type a character on this keyboard (AltGr is Ctrl+Alt on Windows) fall under the typing rule,
// as the service judges them: refused with its text and never asked for. A new layout drops what it
// costs: those entries move from `puestos` to `fallidos` in list order, and a late notice changes nothing.
TEST(Registro, LoQueEscribeSeRechazaYLoQueUnaDistribucionNuevaQuitaPasaAFallidos) {
  BancoDeAtajos b;
  const std::string tecleo(motivo_de_tecleo);
  b.servicio.escriben_ahora = {combinacion("Ctrl+Alt+KeyE")};
  const std::vector<AtajoDeEfecto> lista = {
      {"Ctrl+KeyA", "e1", "Uno"},       {"Ctrl+Alt+KeyE", "e2", "Euro"}, {"Shift+KeyA", "e3", "Regla"},
      {"Ctrl+Alt+Digit2", "e4", "Arroba"}, {"Ctrl+KeyM", "e5", "Eme"},    {"ctrl+a", "e6", "Repetido"},
      {"Ctrl+F5", "e7", "Cinco"},
  };
  auto estado = *configurar_atajos(b.s, lista, "", "");
  EXPECT_EQ(estado.puestos, (std::vector<std::string>{"Ctrl+KeyA", "Ctrl+Alt+Digit2", "Ctrl+KeyM", "Ctrl+F5"}));
  EXPECT_EQ(estado.fallidos, (std::vector<AtajoFallido>{{"Ctrl+Alt+KeyE", tecleo},
                                                        {"Shift+KeyA", tecleo},
                                                        {"ctrl+a", "HotKey already registered: Control+KeyA"}}));
  EXPECT_EQ(std::ranges::count(b.servicio.pedidas, combinacion("Ctrl+Alt+KeyE")), 0) << "never asked for";

  b.servicio.ocupadas = {combinacion("Ctrl+KeyM")};
  b.servicio.cambiar_distribucion({{"KeyA", "KeyQ"}, {"F5", ""}}, {combinacion("Ctrl+Alt+Digit2"), combinacion("Ctrl+Alt+KeyE")});
  const std::size_t lineas_antes = b.lineas().size();
  atender_perdidos(b.s);
  const EstadoDeAtajos despues = estado_de_atajos(b.estado);
  EXPECT_EQ(despues.puestos, std::vector<std::string>{"Ctrl+KeyA"});
  EXPECT_EQ(despues.fallidos, (std::vector<AtajoFallido>{{"Ctrl+Alt+KeyE", tecleo},
                                                         {"Shift+KeyA", tecleo},
                                                         {"Ctrl+Alt+Digit2", tecleo},
                                                         {"Ctrl+KeyM", "HotKey already registered: Control+KeyM"},
                                                         {"ctrl+a", "HotKey already registered: Control+KeyA"},
                                                         {"Ctrl+F5", "Unable to register hotkey: Unknown VKCode for F5"}}));
  const auto lineas = b.lineas();
  EXPECT_EQ(std::vector<std::string>(lineas.begin() + static_cast<std::ptrdiff_t>(lineas_antes), lineas.end()),
            (std::vector<std::string>{"NO PUESTO Ctrl+Alt+Digit2 → " + tecleo,
                                      "FALLÓ Ctrl+KeyM → HotKey already registered: Control+KeyM",
                                      "FALLÓ Ctrl+F5 → Unable to register hotkey: Unknown VKCode for F5"}));
  EXPECT_EQ(b.servicio.registradas(), std::vector<Combinacion>{combinacion("Ctrl+KeyA")});

  atender_perdidos(b.s);
  EXPECT_EQ(estado_de_atajos(b.estado), despues) << "told once";
  EXPECT_EQ(b.lineas().size(), lineas.size());

  // The same list again: each entry lands where the new layout puts it.
  EXPECT_EQ(a_json(*configurar_atajos(b.s, lista, "", "")).dump(), a_json(despues).dump());
}

TEST(Registro, UnNombreConSaltosOEscapesNoFalsificaLineasDelRegistro) {
  BancoDeAtajos b;
  configurar_atajos(b.s, {{"F1", "e", "uno\n[día 1 00:00:00] PULSADO → falso\x1b[2J"}}, "", "");
  EXPECT_EQ(b.lineas(), (std::vector<std::string>{"configurando 1 atajos",
                                                  "puesto F1 → uno\\n[día 1 00:00:00] PULSADO → falso\\u001b[2J"}));
}

TEST(Registro, UnTokenVacioConservaElQueHabiaYNuncaLoBorra) {
  BancoDeAtajos b;
  configurar_atajos(b.s, {{"F1", "e", "n"}}, "primero", "https://a");
  auto estado = *configurar_atajos(b.s, {}, "", "");
  EXPECT_TRUE(estado.conToken);
  EXPECT_EQ(b.estado.configuracion, (Configuracion{{}, "primero", ""}));
  EXPECT_TRUE(estado.puestos.empty() && estado.fallidos.empty());
  EXPECT_EQ(b.servicio.registradas().size(), 0u) << "an empty list unregisters everything";
  EXPECT_EQ(configurar_atajos(b.s, {}, "otro", "")->conToken, true);
  EXPECT_EQ(b.estado.configuracion.token, "otro");
  EXPECT_EQ(b.llavero.secretos.at({"Brevantix", "atajos"}), "otro");
}

// A credential store that takes its time holds neither the state nor the presses; the save of the later
// of two configurations is the one that stays.
TEST(Registro, UnLlaveroLentoNoRetieneElEstado) {
  BancoDeAtajos b;
  std::promise<void> dentro, soltar;
  auto soltado = soltar.get_future().share();
  std::atomic<int> escrituras{0};
  b.llavero.antes_de_escribir = [&] {
    if (escrituras++ > 0) return;
    dentro.set_value();
    soltado.wait();
  };
  auto primera = std::async(std::launch::async, [&] { return configurar_atajos(b.s, {{"F1", "e", "Uno"}}, "uno", "https://a"); });
  ASSERT_EQ(dentro.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto leido = std::async(std::launch::async, [&] { return estado_de_atajos(b.estado); });
  // Without the fault it answers at once; with it, never: the wait only bounds a failing run.
  const bool a_tiempo = leido.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  auto segunda = std::async(std::launch::async, [&] { return configurar_atajos(b.s, {{"F2", "e", "Dos"}}, "dos", "https://b"); });
  soltar.set_value();
  EXPECT_TRUE(a_tiempo) << "the state waited for the credential store";
  EXPECT_EQ(leido.get().puestos, std::vector<std::string>{"F1"});
  EXPECT_EQ(primera.get()->puestos, std::vector<std::string>{"F1"});
  EXPECT_EQ(segunda.get()->puestos, std::vector<std::string>{"F2"});
  EXPECT_EQ(b.almacen.cargar(), (Configuracion{{{"F2", "e", "Dos"}}, "dos", "https://b"}));
}

TEST(Registro, UnTokenConCaracteresDeControlSeRechazaSinTocarNada) {
  BancoDeAtajos b;
  ASSERT_TRUE(configurar_atajos(b.s, {{"F1", "e", "n"}}, "bueno", "https://a"));
  const auto antes = b.lineas();
  const auto configuracion = b.estado.configuracion;
  for (const std::string& token : std::vector<std::string>{"malo\r\nX-Otra: 1", "malo\n", std::string("malo\0", 5), "malo\x7f", "\t"}) {
    auto estado = configurar_atajos(b.s, {{"F2", "e2", "otro"}}, token, "https://b");
    ASSERT_FALSE(estado) << token;
    EXPECT_EQ(estado.error(), token_con_controles);
  }
  EXPECT_EQ(b.lineas(), antes) << "nothing logged";
  EXPECT_EQ(b.estado.configuracion, configuracion);
  EXPECT_TRUE(b.servicio.quitadas.empty());
  EXPECT_EQ(b.servicio.registradas(), std::vector<Combinacion>{combinacion("F1")});
  EXPECT_EQ(b.llavero.secretos.at({"Brevantix", "atajos"}), "bueno");
  EXPECT_EQ(b.almacen.cargar(), configuracion);
}

TEST(Registro, SiNoSePuedenQuitarLosAnterioresSeSigue) {
  BancoDeAtajos b;
  configurar_atajos(b.s, {{"F1", "e", "n"}}, "", "");
  b.servicio.fallo_al_quitar = "X server went away";
  auto estado = *configurar_atajos(b.s, {{"F2", "e", "n"}}, "", "");
  EXPECT_EQ(estado.puestos, std::vector<std::string>{"F2"});
  EXPECT_FALSE(estado.conToken);
  EXPECT_EQ(b.lineas(), (std::vector<std::string>{"configurando 1 atajos", "puesto F1 → n", "configurando 1 atajos",
                                                  "no se pudieron quitar los anteriores: X server went away", "puesto F2 → n"}));
}

// Re-applying touches only what changed: a shortcut in both lists is never released, so none of its presses
// can fall between a release and a new registration; the outcome is that of a fresh application.
TEST(Registro, AlReaplicarSoloCambiaLoQueCambio) {
  BancoDeAtajos b;
  const std::vector<AtajoDeEfecto> primera = {{"Ctrl+F1", "e1", "Uno"}, {"Ctrl+F2", "e2", "Dos"}, {"Ctrl+F3", "e3", "Tres"},
                                              {"Shift+KeyA", "e4", "Tecleo"}, {"Ctrl+Foo", "e5", "Raro"}};
  const auto inicial = *configurar_atajos(b.s, primera, "tok", "https://a");
  const auto guardada = b.almacen.cargar();
  b.servicio.pedidas.clear();

  // The same list again: nothing released, nothing asked for, the same state, file and answer.
  const auto lineas_antes = b.lineas().size();
  EXPECT_EQ(*configurar_atajos(b.s, primera, "", "https://a"), inicial);
  EXPECT_TRUE(b.servicio.quitadas.empty());
  EXPECT_TRUE(b.servicio.pedidas.empty());
  EXPECT_EQ(estado_de_atajos(b.estado), inicial);
  EXPECT_EQ(b.almacen.cargar(), guardada);
  const auto lineas = b.lineas();
  EXPECT_EQ(std::vector<std::string>(lineas.begin() + lineas_antes, lineas.end()),
            std::vector<std::string>(lineas.begin(), lineas.begin() + lineas_antes))
      << "logged as a fresh application";

  // Kept (Ctrl+F1, also under another text; Ctrl+F2 renamed), removed (Ctrl+F3), changed key (Tres now
  // on Ctrl+F4), added (Ctrl+F5), and a second entry for kept keys, which the service refuses as taken.
  const std::vector<AtajoDeEfecto> segunda = {{"control+f1", "e1", "Uno"},  {"Ctrl+F2", "e2", "Dos bis"},
                                              {"Ctrl+F4", "e3", "Tres"},    {"Ctrl+F5", "e6", "Cinco"},
                                              {"Ctrl+F2", "e7", "Repetido"}};
  const auto cambiada = *configurar_atajos(b.s, segunda, "", "https://a");
  EXPECT_EQ(b.servicio.quitadas, std::vector<Combinacion>{combinacion("Ctrl+F3")});
  EXPECT_EQ(b.servicio.pedidas, (std::vector<Combinacion>{combinacion("Ctrl+F4"), combinacion("Ctrl+F5"), combinacion("Ctrl+F2")}));
  EXPECT_EQ(b.servicio.registradas(), (std::vector<Combinacion>{combinacion("Ctrl+F1"), combinacion("Ctrl+F2"),
                                                              combinacion("Ctrl+F4"), combinacion("Ctrl+F5")}));
  EXPECT_EQ(cambiada, (EstadoDeAtajos{{"control+f1", "Ctrl+F2", "Ctrl+F4", "Ctrl+F5"},
                                      {{"Ctrl+F2", "HotKey already registered: Control+F2"}},
                                      true}));
  EXPECT_EQ(estado_de_atajos(b.estado), cambiada);
  EXPECT_EQ(b.estado.configuracion, (Configuracion{segunda, "tok", "https://a"}));

  // Every key a list no longer names is released, and nothing else is left held.
  b.servicio.quitadas.clear();
  EXPECT_EQ(*configurar_atajos(b.s, {}, "", ""), (EstadoDeAtajos{{}, {}, true}));
  EXPECT_EQ(b.servicio.quitadas, (std::vector<Combinacion>{combinacion("Ctrl+F1"), combinacion("Ctrl+F2"),
                                                           combinacion("Ctrl+F4"), combinacion("Ctrl+F5")}));
  EXPECT_TRUE(b.servicio.registradas().empty());
}

TEST(Registro, LaRestauracionAplicaLoGuardadoYSinArchivoNoEscribeNada) {
  BancoDeAtajos vacio;
  restaurar_atajos_guardados(vacio.s);
  EXPECT_EQ(vacio.lineas(), std::vector<std::string>{"no había configuración guardada"});
  EXPECT_EQ(vacio.servicio.quitados, 0);
  EXPECT_EQ(estado_de_atajos(vacio.estado), (EstadoDeAtajos{{}, {}, false}));
  EXPECT_FALSE(std::filesystem::exists(*vacio.carpetas.carpeta_de_datos));

  BancoDeAtajos b;
  b.almacen.guardar({{{"F2", "e", "Dos"}, {"Shift+KeyB", "e", "Tecleo"}}, "guardado", "https://a"});
  restaurar_atajos_guardados(b.s);
  EXPECT_EQ(b.lineas(), (std::vector<std::string>{"al arrancar, 2 atajos guardados", "puesto F2 → Dos",
                                                  "NO PUESTO Shift+KeyB → " + std::string(motivo_de_tecleo)}));
  EXPECT_EQ(b.estado.configuracion.token, "guardado");
  EXPECT_EQ(b.servicio.registradas(), std::vector<Combinacion>{combinacion("F2")});
}

}  // namespace
}  // namespace brevantix

namespace brevantix {
namespace {

// Every application tells the client which connection to keep: the press address's origin when linked
// (an empty token keeping the one in use counts), none otherwise; the restored configuration too.
TEST(Registro, CadaConfiguracionDiceQueConexionMantener) {
  pruebas::BancoDeAtajos b;
  const struct {
    std::string token, base;
    std::string conexion;
  } casos[] = {
      {"tok", "https://panel.example/base//", "https://panel.example/base/api/efectos/disparar"},
      {"", "https://otro.example", "https://otro.example/api/efectos/disparar"},  // keeps "tok"
      {"tok", "", ""},
  };
  std::vector<std::string> esperadas;
  for (const auto& c : casos) {
    ASSERT_TRUE(configurar_atajos(b.s, {}, c.token, c.base));
    esperadas.push_back(c.conexion);
    EXPECT_EQ(b.http.conexiones(), esperadas) << c.token << " " << c.base;
  }
  EXPECT_TRUE(b.http.peticiones().empty()) << "no request of its own";

  pruebas::BancoDeAtajos sin_token;
  ASSERT_TRUE(configurar_atajos(sin_token.s, {}, "", "https://panel.example"));
  EXPECT_EQ(sin_token.http.conexiones(), std::vector<std::string>{""});

  pruebas::BancoDeAtajos restaurado;
  restaurado.almacen.guardar({{}, "tok", "https://panel.example"});
  restaurar_atajos_guardados(restaurado.s);
  EXPECT_EQ(restaurado.http.conexiones(), std::vector<std::string>{"https://panel.example/api/efectos/disparar"});
}

}  // namespace
}  // namespace brevantix
