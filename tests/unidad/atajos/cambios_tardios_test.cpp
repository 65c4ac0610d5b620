// The service's late answers (a desktop that binds after asking its user) reaching the shortcut state.
#include <gtest/gtest.h>

#include <thread>

#include "atajos/configuracion.hpp"
#include "banco_de_atajos.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"

namespace brevantix {
namespace {

using pruebas::BancoDeAtajos;

// Dereferences the result unchecked, so it may only be given text that parses as a combination.
Combinacion c(std::string_view t) { return *interpretar_combinacion(t); }

TEST(CambiosTardios, LoQueElSistemaConfirmaDespuesPasaAPuestosEnElOrdenDeLaLista) {
  BancoDeAtajos b;
  // The second callback passes the service's late answers to the shortcut state, and its result is
  // what `avisar` returns below.
  ASSERT_TRUE(b.servicio.iniciar([](const Combinacion&, EstadoDeTecla) {},
                                 [&](std::span<const CambioDeAtajo> cs) { return tomar_cambios(b.s, cs); }));
  // Set before configuring, so that the double leaves these two unconfirmed when they are
  // requested.
  b.servicio.en_espera = {c("Ctrl+KeyA"), c("Ctrl+KeyC")};
  const auto r = configurar_atajos(b.s,
                                   {{"Ctrl+KeyA", "a", "Aplausos"}, {"Ctrl+KeyB", "b", "Bombo"},
                                    {"ctrl+a", "a2", "Repetido"}, {"Ctrl+KeyC", "c", "Confeti"}},
                                   "tok", "https://x");
  ASSERT_TRUE(r);
  // Only Ctrl+KeyB is in place at once. Two entries wait for the desktop, and "ctrl+a" names the
  // same keys as the first entry, which makes three failures.
  EXPECT_EQ(r->puestos, (std::vector<std::string>{"Ctrl+KeyB"}));
  ASSERT_EQ(r->fallidos.size(), 3u);
  EXPECT_EQ(r->fallidos[0].motivo, "Waiting for the desktop to confirm Control+KeyA (the desktop may ask you first)");

  // Confirmed in the opposite order to the list, to show that `puestos` follows the list. The
  // empty text for Ctrl+KeyA leaves its log line without the desktop's part.
  const std::vector<CambioDeAtajo> confirmados = {{c("Ctrl+KeyC"), {}, "CTRL+c"}, {c("Ctrl+KeyA"), {}, ""}};
  ASSERT_TRUE(b.servicio.avisar(confirmados));
  auto e = estado_de_atajos(b.estado);
  EXPECT_EQ(e.puestos, (std::vector<std::string>{"Ctrl+KeyA", "Ctrl+KeyB", "Ctrl+KeyC"}));
  // The later entry of the same keys keeps its own reason: the service holds them for the first.
  ASSERT_EQ(e.fallidos.size(), 1u);
  EXPECT_EQ(e.fallidos[0].atajo, "ctrl+a");
  EXPECT_EQ(e.fallidos[0].motivo, "HotKey already registered: Control+KeyA");
  auto lineas = b.lineas();
  EXPECT_NE(std::ranges::find(lineas, "puesto Ctrl+KeyC → Confeti (en el escritorio: CTRL+c)"), lineas.end());
  EXPECT_NE(std::ranges::find(lineas, "puesto Ctrl+KeyA → Aplausos"), lineas.end());

  // Told again, nothing changes and nothing is logged twice; taken back, the entry leaves `puestos`.
  ASSERT_TRUE(b.servicio.avisar(confirmados));
  // An error in place of a success takes back a shortcut already confirmed, and its text becomes
  // the reason in `fallidos`.
  const std::vector<CambioDeAtajo> retirado = {{c("Ctrl+KeyC"), fallo("Unable to register hotkey: gone"), ""}};
  ASSERT_TRUE(b.servicio.avisar(retirado));
  e = estado_de_atajos(b.estado);
  EXPECT_EQ(e.puestos, (std::vector<std::string>{"Ctrl+KeyA", "Ctrl+KeyB"}));
  EXPECT_EQ(e.fallidos.back(), (AtajoFallido{"Ctrl+KeyC", "Unable to register hotkey: gone"}));
  lineas = b.lineas();
  EXPECT_EQ(std::ranges::count(lineas, "puesto Ctrl+KeyC → Confeti (en el escritorio: CTRL+c)"), 1);
  EXPECT_EQ(std::ranges::count(lineas, "FALLÓ Ctrl+KeyC → Unable to register hotkey: gone"), 1);
}

TEST(CambiosTardios, ConElEstadoOcupadoNoSeEsperaNiSeCambiaNada) {
  BancoDeAtajos b;
  ASSERT_TRUE(b.servicio.iniciar([](const Combinacion&, EstadoDeTecla) {},
                                 [&](std::span<const CambioDeAtajo> cs) { return tomar_cambios(b.s, cs); }));
  b.servicio.en_espera = {c("Ctrl+KeyA")};
  ASSERT_TRUE(configurar_atajos(b.s, {{"Ctrl+KeyA", "a", "Aplausos"}}, "tok", "https://x"));
  const std::vector<CambioDeAtajo> confirmado = {{c("Ctrl+KeyA"), {}, ""}};
  // Starts as true so that the false expected below can only come from the call.
  bool tomado = true;
  {
    // Held by another thread, as a configuration being applied holds it.
    std::unique_lock ocupado(b.estado.cerrojo);
    // Joined while the lock is still held: if taking the changes waited for the lock, the test
    // would hang here.
    std::thread([&] { tomado = b.servicio.avisar(confirmado); }).join();
  }
  EXPECT_FALSE(tomado);
  EXPECT_TRUE(estado_de_atajos(b.estado).puestos.empty());
  // A refused change is not kept for later. It takes effect only because the same notice is sent
  // again once the lock is free.
  EXPECT_TRUE(b.servicio.avisar(confirmado));
  EXPECT_EQ(estado_de_atajos(b.estado).puestos, (std::vector<std::string>{"Ctrl+KeyA"}));
}

}  // namespace
}  // namespace brevantix
