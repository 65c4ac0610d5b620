// The machine report: the query's output lines, the memory rounding, the member order, a failed job.
#include <gtest/gtest.h>

#include "dobles/plataforma_doble.hpp"
#include "dobles/sistema_doble.hpp"
#include "maquina/datos_de_la_maquina.hpp"

namespace brevantix {
namespace {

constexpr std::uint64_t total_del_sondeo = 8'497'336'320;  // 7.9 GiB

struct CasoDeSalida {
  std::string salida;
  std::string grafica;
  double memoria;
};

TEST(Informe, LineasDeLaConsulta) {
  const std::vector<CasoDeSalida> casos = {
      {"G:NVIDIA GeForce RTX 3060\nG:Microsoft Basic Display Adapter\nM:17179869184\n", "NVIDIA GeForce RTX 3060", 16.0},
      {"G:NVIDIA GeForce RTX 3060\r\nG:Microsoft Basic Display Adapter\r\nM:17179869184\r\n", "NVIDIA GeForce RTX 3060", 16.0},
      {"G:NVIDIA GeForce RTX 3060\nG:NVIDIA GeForce RTX 3060\n", "NVIDIA GeForce RTX 3060", 7.9},
      {"G:Intel UHD\nG:INTEL UHD\n", "Intel UHD + INTEL UHD", 7.9},
      {"G:   Radeon RX 6600   \nG:Radeon RX 6600", "Radeon RX 6600", 7.9},
      {"  G:Sangría\t\n", "Sangría", 7.9},
      {"G:Parsec Virtual Display Adapter\nG:VirtualBox Graphics Adapter\nG:Microsoft Remote Display Adapter\n", "", 7.9},
      {"G:\nG:   \ng:minúscula\nX:otra\nbasura\n\n", "", 7.9},
      {"M:", "", 7.9},
      {"M:abc", "", 7.9},
      {"M:-5", "", 7.9},
      {"M:0", "", 7.9},
      {"M:++17179869184", "", 7.9},
      {"M:17 179869184", "", 7.9},
      {"M:+17179869184", "", 16.0},
      {"M:  17179869184  \n", "", 16.0},
      {"M:17179869184\nM:abc\n", "", 7.9},
      {"M:abc\nM:17179869184", "", 16.0},
      {"M:18446744073709551616", "", 7.9},
      {"M:18446744073709551615", "", 17179869184.0},
      {"G:A\nM:1073741824\nG:B\n", "A + B", 1.0},
  };
  DatosDelSistema sondeo;
  sondeo.memoria_total = total_del_sondeo;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.salida);
    const auto datos = componer_datos(sondeo, c.salida);
    EXPECT_EQ(datos.grafica, c.grafica);
    EXPECT_EQ(datos.memoriaGb, c.memoria);
  }
}

TEST(Informe, RedondeoAUnDecimalConMitadesHaciaFuera) {
  const std::vector<std::pair<std::uint64_t, double>> casos = {
      {0, 0.0}, {268'435'456, 0.3}, {1'342'177'280, 1.3}, {805'306'368, 0.8}, {total_del_sondeo, 7.9},
      {17'179'869'184, 16.0}, {107'374'182, 0.1}, {53'687'091, 0.0},
  };
  for (const auto& [bytes, gib] : casos) EXPECT_EQ(gib_con_un_decimal(bytes), gib) << bytes;
}

TEST(Informe, DatosDelSondeo) {
  DatosDelSistema sondeo;
  sondeo.procesadores = {"  Intel(R) Core(TM) i7 \t", "otro"};
  sondeo.nucleos_fisicos = 1;
  sondeo.nombre_largo = "Debian GNU/Linux 12 (bookworm)";
  sondeo.nombre_de_reserva = "Linux 6.1";
  auto d = componer_datos(sondeo, "");
  EXPECT_EQ(d.procesador, "Intel(R) Core(TM) i7");
  EXPECT_EQ(d.hilos, 2u);
  EXPECT_EQ(d.nucleos, 1u);
  EXPECT_EQ(d.sistema, "Debian GNU/Linux 12 (bookworm)");

  sondeo.nombre_largo.reset();
  sondeo.nombre_de_reserva = "  Linux 6.1 ";
  EXPECT_EQ(componer_datos(sondeo, "").sistema, "Linux 6.1");

  sondeo = {};
  d = componer_datos(sondeo, "");
  EXPECT_EQ(d.procesador, "");
  EXPECT_EQ(d.hilos, 0u);
  EXPECT_EQ(d.sistema, "");
}

TEST(Informe, MiembrosEnSuOrden) {
  const DatosDeLaMaquina d{16.0, "CPU", 4, 8, "GPU", "SO"};
  EXPECT_EQ(a_json(d).dump(),
            R"({"memoriaGb":16.0,"procesador":"CPU","nucleos":4,"hilos":8,"grafica":"GPU","sistema":"SO"})");
}

TEST(Informe, UnTrabajoFallidoDaElInformeVacio) {
  dobles::SistemaDoble sistema;
  sistema.datos.procesadores = {"CPU"};
  sistema.sondeo_falla = true;
  dobles::ProcesosSinUso procesos;
  const auto d = datos_de_la_maquina(sistema, procesos, {"brevantix-equipo", {}});
  EXPECT_EQ(a_json(d).dump(),
            R"({"memoriaGb":0.0,"procesador":"","nucleos":0,"hilos":0,"grafica":"","sistema":""})");

  // The same job succeeding, for contrast: the probe's facts and an empty query output.
  sistema.sondeo_falla = false;
  sistema.datos.memoria_total = total_del_sondeo;
  EXPECT_EQ(a_json(datos_de_la_maquina(sistema, procesos, {"brevantix-equipo", {}})).dump(),
            R"({"memoriaGb":7.9,"procesador":"CPU","nucleos":0,"hilos":1,"grafica":"","sistema":""})");
}

}  // namespace
}  // namespace brevantix
