// The three commands of Downloads and machine identity from the page's JSON to their subsystems.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <iterator>

#include "dobles/plataforma_doble.hpp"
#include "main/aplicacion.hpp"

namespace brevantix {
namespace {

class Cuerpos : public ::testing::Test {
 protected:
  Respuesta llamar(std::string comando, std::string argumentos) {
    std::promise<Respuesta> promesa;
    auto futuro = promesa.get_future();
    despachador.despachar({std::move(comando), std::move(argumentos), {"main", "x"}},
                          [&](Respuesta r) { promesa.set_value(std::move(r)); });
    return futuro.get();
  }

  dobles::PlataformaDoble p;
  Aplicacion app{p.plataforma};
  Despachador despachador{app.tareas, cuerpos_de_comandos(app)};
};

// The program's table has a body for each of the eighteen and nothing else: none of them is "not found".
TEST_F(Cuerpos, CadaComandoDelProgramaTieneSuCuerpo) {
  const auto cuerpos = cuerpos_de_comandos(app);
  for (const auto& c : comandos_del_programa()) EXPECT_TRUE(cuerpos.contains(c.nombre)) << c.nombre;
  EXPECT_EQ(cuerpos.size(), comandos_del_programa().size());
}

TEST_F(Cuerpos, GuardarEnDescargas) {
  EXPECT_EQ(llamar("guardar_en_descargas", R"({"nombre":"dir/Ventas.CSV","contenido":[104,105,0,255]})"),
            JsonOrdenado("Ventas.csv"));
  std::ifstream f(*p.carpetas.carpeta_de_descargas / "Ventas.csv", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), std::string("hi\0\xff", 4));

  EXPECT_EQ(llamar("guardar_en_descargas", R"({"nombre":"datos","contenido":[]})"),
            Respuesta(fallo("Ese archivo no se puede guardar.")));
}

TEST_F(Cuerpos, IdentificadorEInformeSinNadaQueEncontrar) {
  EXPECT_EQ(llamar("id_del_equipo", "{}"), JsonOrdenado(""));
  const auto informe = llamar("datos_de_la_maquina", "{}");
  ASSERT_TRUE(informe);
  EXPECT_EQ(informe->dump(), R"({"memoriaGb":0.0,"procesador":"","nucleos":0,"hilos":0,"grafica":"","sistema":""})");
}

}  // namespace
}  // namespace brevantix
