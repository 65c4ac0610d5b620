// The window commands' bodies take their arguments in the index's order and answer JSON.
#include <gtest/gtest.h>

#include "dobles/plataforma_doble.hpp"
#include "main/aplicacion.hpp"

namespace brevantix {
namespace {

TEST(CuerposDeVentanas, ArgumentosYRespuestas) {
  dobles::PlataformaDoble p;
  p.shell.principal = Monitor{.nombre = "m", .tamano = {1080, 1920}, .posicion = {}, .area_de_trabajo = {}, .escala = 1.0};
  p.shell.lista_de_monitores = std::vector<Monitor>{*p.shell.principal};
  auto main = p.shell.agregar_ventana(dobles::con_etiqueta("main"));
  main->direccion = "https://panel.example/inicio";
  Aplicacion app(p.plataforma);
  auto c = cuerpos_de_comandos(app);
  const std::string token = "abcdefghij_KLMNO-789";

  auto abierta = c.at("abrir_salida")({std::string("https://panel.example/salida"), false});
  ASSERT_TRUE(abierta) << abierta.error();
  EXPECT_EQ(abierta->dump(), R"({"abierta":true,"ancho":1080,"alto":1920,"escala":1.0,"aviso":null,)"
                            R"("sitio":null,"al_fondo":false,"monitores":1})");
  EXPECT_FALSE(p.shell.creadas.back().siempre_encima);
  auto salida = p.shell.ventana_doble("salida");
  salida->monitor = p.shell.principal;

  auto colocada = c.at("colocar_salida")({Sitio::monitor_secundario});
  ASSERT_TRUE(colocada) << colocada.error();
  EXPECT_EQ(colocada->at("sitio"), "monitor-secundario");
  EXPECT_EQ(c.at("salida_siempre_encima")({true}), Respuesta(JsonOrdenado(nullptr)));
  EXPECT_EQ(c.at("salida_al_fondo")({true}), Respuesta(JsonOrdenado(nullptr)));
  EXPECT_EQ(c.at("estado_de_salida")({})->at("al_fondo"), true);
  EXPECT_EQ(salida->llamadas().back(), "escala");
  EXPECT_EQ(c.at("cerrar_salida")({})->at("abierta"), false);
  p.shell.procesar();
  EXPECT_EQ(c.at("salida_siempre_encima")({true}), Respuesta(fallo("La salida no está abierta.")));

  EXPECT_EQ(c.at("abrir_tabla_mvps")({token}), Respuesta(JsonOrdenado(nullptr)));
  EXPECT_EQ(c.at("abrir_ver_live")({token, std::string("grupal")}), Respuesta(JsonOrdenado(nullptr)));
  EXPECT_EQ(p.shell.creadas.back().direccion, "https://panel.example/en-vivo/" + token + "?live=grupal");
  EXPECT_EQ(c.at("abrir_ver_live")({token, std::string("otro")}), Respuesta(fallo("Ese live no existe.")));
  EXPECT_EQ(c.at("cerrar_tabla_mvps")({}), Respuesta(JsonOrdenado(nullptr)));
  p.shell.procesar();
  EXPECT_FALSE(p.shell.ventana("tabla-mvps"));
}

}  // namespace
}  // namespace brevantix
