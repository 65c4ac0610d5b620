// "salida.json": strict reading, the exact layout, and replacing the file whole.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dobles/carpetas_doble.hpp"
#include "salida/recordado.hpp"

namespace brevantix {
namespace {

using dobles::CarpetasDoble;

std::filesystem::path carpeta_de(CarpetasDoble& c) { return *c.carpeta_de_datos / "com.quorvant.brevantix"; }

void escribir(const std::filesystem::path& ruta, std::string_view texto) {
  std::filesystem::create_directories(ruta.parent_path());
  std::ofstream(ruta, std::ios::binary) << texto;
}

std::string leer(const std::filesystem::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Recordado, LecturaEstricta) {
  struct Caso {
    std::string texto;
    Recordado esperado;
  };
  const Recordado nada;
  const std::vector<Caso> casos = {
      {"{\n  \"sitio\": \"abajo-derecha\",\n  \"al_fondo\": null\n}", {Sitio::abajo_derecha, std::nullopt}},
      {R"({"al_fondo":true,"sitio":"monitor-secundario"})", {Sitio::monitor_secundario, true}},
      {R"({"sitio":null,"al_fondo":false,"otro":[1,2]})", {std::nullopt, false}},
      {R"(["centro",true])", {Sitio::centro, true}},
      {R"([null,null])", nada},
      {" \t\r\n{\"sitio\":\"arriba-izquierda\",\"al_fondo\":null} \n", {Sitio::arriba_izquierda, std::nullopt}},
      // Unusable: both members are lost, even the good one.
      {R"({"sitio":"izquierda","al_fondo":true})", nada},
      {R"({"sitio":"Centro","al_fondo":true})", nada},
      {R"({"sitio":"centro","al_fondo":"true"})", nada},
      {R"({"sitio":"centro","al_fondo":1})", nada},
      {R"({"sitio":3,"al_fondo":true})", nada},
      {R"({"sitio":"centro","al_fondo":true,"al_fondo":true})", nada},
      {R"({"sitio":"centro"})", nada},
      {R"(["centro"])", nada},
      {R"(["centro",true,null])", nada},
      {R"({"sitio":"centro","al_fondo":true} x)", nada},
      {R"({"sitio":"centro","al_fondo":true}{})", nada},
      {R"({"sitio":"centro","al_fondo":tr)", nada},  // half written
      {"\"centro\"", nada},
      {"null", nada},
      {"", nada},
      {"{\"sitio\":\"centro\",\"al_fondo\":true,\"x\":\"\xff\"}", nada},  // not UTF-8
      {"\xEF\xBB\xBF{\"sitio\":\"centro\",\"al_fondo\":true}", nada},  // a byte-order mark is not white space
      {R"({"sitio":"centro","al_fondo":true,"\u001duplicado":"sitio"})", {Sitio::centro, true}},
      {R"({"sitio":"centro","al_fondo":true,"\u001duplicado":0})", {Sitio::centro, true}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(analizar_recordado(c.texto), c.esperado);
  }
}

TEST(Recordado, DisenoExactoDeCuatroLineas) {
  EXPECT_EQ(texto_de_recordado({Sitio::abajo_derecha, std::nullopt}),
            "{\n  \"sitio\": \"abajo-derecha\",\n  \"al_fondo\": null\n}");
  EXPECT_EQ(texto_de_recordado({std::nullopt, true}), "{\n  \"sitio\": null,\n  \"al_fondo\": true\n}");
  EXPECT_EQ(texto_de_recordado({Sitio::centro, false}), "{\n  \"sitio\": \"centro\",\n  \"al_fondo\": false\n}");
}

TEST(Recordado, GuardaCreandoLaCarpetaYLeeLoGuardado) {
  CarpetasDoble carpetas;
  EXPECT_EQ(leer_recordado(carpetas), Recordado{}) << "no file yet";
  for (const auto sitio : {Sitio::abajo_izquierda, Sitio::monitor_secundario}) {
    const Recordado r{sitio, true};
    guardar_recordado(carpetas, r);
    EXPECT_EQ(leer_recordado(carpetas), r);
  }
  EXPECT_EQ(leer(carpeta_de(carpetas) / "salida.json"),
            "{\n  \"sitio\": \"monitor-secundario\",\n  \"al_fondo\": true\n}");
  // Replaced in one step: nothing but the file is left beside it.
  std::vector<std::string> nombres;
  for (const auto& e : std::filesystem::directory_iterator(carpeta_de(carpetas))) {
    nombres.push_back(e.path().filename().string());
  }
  EXPECT_EQ(nombres, std::vector<std::string>{"salida.json"});
}

TEST(Recordado, SinCarpetaNoLeeNiEscribe) {
  CarpetasDoble carpetas;
  escribir(carpeta_de(carpetas) / "salida.json", R"({"sitio":"centro","al_fondo":true})");
  const auto datos = carpetas.carpeta_de_datos;
  carpetas.carpeta_de_datos.reset();
  EXPECT_EQ(leer_recordado(carpetas), Recordado{});
  guardar_recordado(carpetas, {Sitio::abajo_derecha, false});
  carpetas.carpeta_de_datos = datos;
  EXPECT_EQ(leer_recordado(carpetas), (Recordado{Sitio::centro, true}));
}

TEST(Recordado, UnaEscrituraImposibleSeCallaYNoDejaRastro) {
  CarpetasDoble carpetas;
  // The application folder's place is taken by a file: neither the folder nor the file can be made.
  escribir(*carpetas.carpeta_de_datos / "com.quorvant.brevantix", "x");
  guardar_recordado(carpetas, {Sitio::centro, true});
  EXPECT_EQ(leer(*carpetas.carpeta_de_datos / "com.quorvant.brevantix"), "x");
  EXPECT_EQ(leer_recordado(carpetas), Recordado{});

  // A folder where the file should be: the rename fails and the temporary file is removed.
  CarpetasDoble otras;
  std::filesystem::create_directories(carpeta_de(otras) / "salida.json" / "dentro");
  guardar_recordado(otras, {Sitio::centro, true});
  std::vector<std::string> nombres;
  for (const auto& e : std::filesystem::directory_iterator(carpeta_de(otras))) {
    nombres.push_back(e.path().filename().string());
  }
  EXPECT_EQ(nombres, std::vector<std::string>{"salida.json"});
}

}  // namespace
}  // namespace brevantix
