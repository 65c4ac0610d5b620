// Presses, configurations and log writes at the same time (also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <thread>

#include "atajos/configuracion.hpp"
#include "atajos/disparo.hpp"
#include "banco_de_atajos.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/comun/archivos.hpp"

namespace brevantix {
namespace {

TEST(Concurrencia, PulsacionesConfiguracionesYBitacoraSeSolapanSinPerderNada) {
  pruebas::BancoDeAtajos b;
  const std::vector<AtajoDeEfecto> lista_a = {{"Ctrl+KeyA", "a", "A"}, {"Ctrl+KeyB", "b", "B"}};
  const std::vector<AtajoDeEfecto> lista_b = {{"Ctrl+KeyB", "b2", "B2"}, {"Ctrl+KeyC", "c", "C"}, {"Shift+KeyD", "d", "D"}};
  constexpr int vueltas = 100;
  configurar_atajos(b.s, lista_a, "tok", "https://p");
  std::thread configurador([&] {
    for (int i = 0; i < vueltas; ++i) configurar_atajos(b.s, i % 2 ? lista_a : lista_b, i % 3 ? "tok" : "", "https://p");
  });
  std::thread lector([&] {
    for (int i = 0; i < vueltas; ++i) {
      auto e = estado_de_atajos(b.estado);
      const auto n = e.puestos.size() + e.fallidos.size();
      EXPECT_TRUE(n == 2 || n == 3) << n;
    }
  });
  const auto ctrl_b = *interpretar_combinacion("Ctrl+B");
  for (int i = 0; i < vueltas; ++i) al_pulsar(b.s, ctrl_b, EstadoDeTecla::pulsada);
  configurador.join();
  lector.join();
  b.http.esperar();

  // Every press found Ctrl+B in whichever list was complete at that moment: one request each.
  EXPECT_EQ(b.http.peticiones().size(), static_cast<std::size_t>(vueltas));
  EXPECT_EQ(b.eventos().size(), static_cast<std::size_t>(vueltas));
  // Lines from several threads never mix inside the file.
  auto registro = leer_archivo(*b.carpetas.carpeta_local / "com.quorvant.brevantix" / "logs" / "atajos.log");
  ASSERT_TRUE(registro);
  std::size_t lineas = 0;
  for (std::size_t i = 0; i < registro->size();) {
    const auto fin = registro->find('\n', i);
    ASSERT_NE(fin, std::string::npos);
    EXPECT_TRUE(registro->compare(i, 6, "[día ") == 0) << registro->substr(i, fin - i);
    ++lineas;
    i = fin + 1;
  }
  EXPECT_EQ(lineas, b.lineas().size());
}

}  // namespace
}  // namespace brevantix
