// atajos.json byte for byte, the strict reading, and the token kept in the credential store.
#include <gtest/gtest.h>

#include <optional>

#include "atajos/almacen.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/llavero_en_memoria.hpp"
#include "plataforma/comun/archivos.hpp"
#include "plataforma/comun/json_estricto.hpp"

namespace brevantix {
namespace {

const std::pair<std::string, std::string> entrada_del_token{"Brevantix", "atajos"};

// The store is built from the two doubles, so it is declared after them. Tests change the doubles
// after construction and expect the store to see it.
class Almacen : public ::testing::Test {
 protected:
  // Dereferences the data folder, so it must not be called once a test has reset that folder.
  std::filesystem::path archivo() { return *carpetas.carpeta_de_datos / "com.quorvant.brevantix" / "atajos.json"; }
  // Creates the parent folder first, since nothing has been saved yet in most tests. A failed
  // ASSERT here leaves only this helper, not the test that called it.
  void escribir(std::string_view texto) {
    std::filesystem::create_directories(archivo().parent_path());
    ASSERT_TRUE(escribir_archivo_atomico(archivo(), texto));
  }
  dobles::CarpetasDoble carpetas;
  dobles::LlaveroEnMemoria llavero;
  AlmacenDeAtajos almacen{carpetas, llavero};
};

TEST_F(Almacen, GuardaConElFormatoExactoYElTokenEnElLlavero) {
  almacen.guardar({{{"Ctrl+\"Q\"", "e\\1", "Confeti ñandú"}, {"F5", "__detener_todo__", "Parar"}}, "secreto", "https://p/x/"});
  // The token member is written empty although "secreto" was saved. Member order, two-space
  // indentation and the lack of a final newline are all part of the comparison.
  EXPECT_EQ(leer_archivo(archivo()), R"({
  "lista": [
    {
      "atajo": "Ctrl+\"Q\"",
      "efectoId": "e\\1",
      "nombre": "Confeti ñandú"
    },
    {
      "atajo": "F5",
      "efectoId": "__detener_todo__",
      "nombre": "Parar"
    }
  ],
  "token": "",
  "baseUrl": "https://p/x/"
})");
  EXPECT_EQ(llavero.secretos.at(entrada_del_token), "secreto");
  // Loading joins both halves again: the empty token in the file is filled in from the credential
  // store.
  auto cargada = almacen.cargar();
  ASSERT_TRUE(cargada);
  EXPECT_EQ(*cargada, (Configuracion{{{"Ctrl+\"Q\"", "e\\1", "Confeti ñandú"}, {"F5", "__detener_todo__", "Parar"}}, "secreto", "https://p/x/"}));
}

// Saving an empty token does not delete the stored one: "anterior" survives the save and comes
// back on the next load.
TEST_F(Almacen, ListaVaciaYTokenVacioQueNoTocaElLlavero) {
  llavero.secretos[entrada_del_token] = "anterior";
  almacen.guardar({{}, "", ""});
  EXPECT_EQ(leer_archivo(archivo()), "{\n  \"lista\": [],\n  \"token\": \"\",\n  \"baseUrl\": \"\"\n}");
  EXPECT_EQ(llavero.secretos.at(entrada_del_token), "anterior");
  EXPECT_EQ(almacen.cargar(), (Configuracion{{}, "anterior", ""}));
}

// A token in the file wins over the credential store's, and the unknown member "otro" is ignored.
TEST_F(Almacen, UnTokenEnElArchivoSeUsaTalCual) {
  llavero.secretos[entrada_del_token] = "del llavero";
  escribir(R"({"lista":[],"token":"del archivo","baseUrl":"b","otro":1})");
  EXPECT_EQ(almacen.cargar(), (Configuracion{{}, "del archivo", "b"}));
}

// A restored token with a control character would forge request headers: it counts as no token, as
// configurar_atajos refuses such a token.
TEST_F(Almacen, UnTokenRestauradoConControlesNoCuenta) {
  // The store's token is optional so that a row can tell a missing entry from an empty one.
  struct Caso {
    std::string en_el_archivo;
    std::optional<std::string> en_el_llavero;
    std::string cargado;
  };
  // The row with a NUL gives its length, 4, because a plain literal would end at the NUL and lose
  // the character under test. The last row shows that spaces and non-ASCII letters are not
  // controls.
  const Caso casos[] = {
      {"", "abc\r\nX-Otra: 1", ""},
      {"", std::string("abc\0", 4), ""},
      {"", "abc\x7f", ""},
      {"abc\nX-Otra: 1", std::nullopt, ""},
      {"abc\tdef", "del llavero", "del llavero"},  // the file's token is none: the store's is taken
      {"", "con espacio y ñ", "con espacio y ñ"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.en_el_archivo + " / " + c.en_el_llavero.value_or("(none)"));
    // The rows share one fixture, so without this a secret from the row before would answer for a
    // row that has none.
    llavero.secretos.erase(entrada_del_token);
    if (c.en_el_llavero) llavero.secretos[entrada_del_token] = *c.en_el_llavero;
    // Built through the JSON library so that control characters are escaped in the file. Raw ones
    // would make the text invalid JSON, and the load would fail before the token was looked at.
    JsonOrdenado j;
    j["lista"] = JsonOrdenado::array();
    j["token"] = c.en_el_archivo;
    j["baseUrl"] = "https://p";
    escribir(j.dump());
    EXPECT_EQ(almacen.cargar(), (Configuracion{{}, c.cargado, "https://p"}));
  }
}

TEST_F(Almacen, FormasValidasEInvalidas) {
  // The value every accepted row must give, whether the configuration and its shortcuts are
  // written as objects or as arrays by position.
  const Configuracion una{{{"F1", "e", "n"}}, "", "b"};
  // A row with nullopt must be refused whole: a missing or repeated member, a wrong type, text
  // after the value or invalid UTF-8 gives no partial configuration. The row with 100000 nested
  // arrays is refused although they sit in an unknown member, which would otherwise be ignored.
  const std::vector<std::pair<std::string, std::optional<Configuracion>>> casos = {
      {R"({"lista":[{"atajo":"F1","efectoId":"e","nombre":"n","x":[]}],"token":"","baseUrl":"b"})", una},
      {R"([[["F1","e","n"]],"","b"])", una},
      {R"({"baseUrl":"b","token":"","lista":[["F1","e","n"]]})", una},
      {" \t\r\n" R"({"lista":[["F1","e","n"]],"token":"","baseUrl":"b"})" " \n\t\r", una},
      {R"({"lista":[],"token":""})", std::nullopt},
      {R"({"lista":[],"baseUrl":""})", std::nullopt},
      {R"({"token":"","baseUrl":""})", std::nullopt},
      {R"({"lista":[],"token":"","baseUrl":"","token":""})", std::nullopt},
      {R"({"lista":[{"atajo":"F1","efectoId":"e","nombre":"n","nombre":"m"}],"token":"","baseUrl":"b"})", std::nullopt},
      {R"({"lista":[{"atajo":"F1","efectoId":"e"}],"token":"","baseUrl":"b"})", std::nullopt},
      {R"({"lista":[["F1","e"]],"token":"","baseUrl":"b"})", std::nullopt},
      {R"({"lista":[["F1","e",1]],"token":"","baseUrl":"b"})", std::nullopt},
      {R"({"lista":{},"token":"","baseUrl":"b"})", std::nullopt},
      {R"({"lista":[],"token":null,"baseUrl":"b"})", std::nullopt},
      {R"([[],""])", std::nullopt},
      {R"({"lista":[],"token":"","baseUrl":""} {})", std::nullopt},
      // Any member name a file may hold is just another member.
      {R"({"lista":[["F1","e","n"]],"token":"","baseUrl":"b","\u001duplicado":1})", una},
      {R"({"lista":[["F1","e","n"]],"token":"","baseUrl":"b","\u001duplicado":"lista"})", una},
      {R"({"lista":[["F1","e","n"]],"token":"","baseUrl":"b","\u0001duplicado":["token"]})", una},
      // Only white space surrounds the value: a byte-order mark is not white space.
      {"\xEF\xBB\xBF" R"({"lista":[["F1","e","n"]],"token":"","baseUrl":"b"})", std::nullopt},
      {R"({"lista":[["F1","e","n"]],"token":"","baseUrl":"b","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
       std::nullopt},
      {R"({"lista":[],"token":"","baseUrl":""}x)", std::nullopt},
      {"{\"lista\":[],\"token\":\"\",\"baseUrl\":\"\xff\"}", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [texto, esperada] : casos) EXPECT_EQ(leer_configuracion(texto), esperada) << texto;
}

// No configuration holds more shortcuts than the cap, so a file with more was not written by the program.
TEST_F(Almacen, UnArchivoConMasAtajosDeLosQueCabenNoSeCarga) {
  auto con = [](std::size_t n) {
    Configuracion c{{}, "", "b"};
    for (std::size_t i = 0; i < n; ++i) c.lista.push_back({"F" + std::to_string(i), "e", "n"});
    return c;
  };
  // The cap itself still loads. One more is written without complaint but refused on reading, not
  // cut down to the cap.
  EXPECT_EQ(leer_configuracion(escribir_configuracion(con(maximo_de_atajos))), con(maximo_de_atajos));
  EXPECT_EQ(leer_configuracion(escribir_configuracion(con(maximo_de_atajos + 1))), std::nullopt);
}

TEST_F(Almacen, SinCarpetaDeDatosNoHayNadaQueLeerNiEscribir) {
  // The file is written while the folder is still known, so the failed load below comes from the
  // missing folder and not from a missing file.
  escribir(R"({"lista":[],"token":"","baseUrl":""})");
  carpetas.carpeta_de_datos.reset();
  EXPECT_FALSE(almacen.cargar());
  almacen.guardar({{}, "t", ""});
  // With nowhere to write the file, the token is not stored either, so no secret is left behind
  // without its configuration.
  EXPECT_TRUE(llavero.secretos.empty());
}

}  // namespace
}  // namespace brevantix
