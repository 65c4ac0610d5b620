#include <gtest/gtest.h>

#include "dobles/llavero_en_memoria.hpp"
#include "llavero/comandos_de_clave.hpp"
#include "llavero/secretos.hpp"

namespace brevantix {
namespace {

using dobles::LlaveroEnMemoria;

const LlaveroEnMemoria::Clave entrada_de_acceso{"Brevantix", "acceso"};

struct ComandosDeClave : ::testing::Test {
  LlaveroEnMemoria doble;

  std::string guardado() { return doble.secretos.at(entrada_de_acceso); }
  void guardar_en_crudo(std::string texto) { doble.secretos[entrada_de_acceso] = std::move(texto); }
  // The reply as the panel gets it, member order included.
  std::string leido() { return leer_clave(doble).dump(); }
};

TEST_F(ComandosDeClave, Guardar_FormaCompactaEnLaEntradaDeAcceso) {
  ASSERT_EQ(guardar_clave(doble, "a@b.c", "x"), JsonOrdenado(nullptr));
  EXPECT_EQ(doble.abiertas, std::vector{entrada_de_acceso});
  EXPECT_EQ(guardado(), R"({"email":"a@b.c","clave":"x"})");
  EXPECT_EQ(guardado().size(), 29u);
  EXPECT_EQ(bytes_en_utf16(guardado()), 58u);
}

TEST_F(ComandosDeClave, Guardar_EscapaComoJsonYDejaLoDemasComoEs) {
  ASSERT_TRUE(guardar_clave(doble, "ñú@b.c", "a\"b\\c\nd\te\x01😀"));
  EXPECT_EQ(guardado(), R"({"email":"ñú@b.c","clave":"a\"b\\c\nd\te\u0001😀"})");
}

TEST_F(ComandosDeClave, IdaYVuelta) {
  struct Caso {
    std::string email;
    std::string clave;
  };
  for (const auto& [email, clave] : std::vector<Caso>{
           {"a@b.c", "x"},
           {" ", " "},  // blanks are values
           {"ana@correo.es", "comillas \" y \\ barras \\\\"},
           {"línea@b.c", "una\notra\r\nfin"},
           {"jösé@b.c", "contraseña ÁÉÍÓÚ €"},
           {"x@y.z", "😀 fuera del plano básico"},
       }) {
    ASSERT_EQ(guardar_clave(doble, email, clave), JsonOrdenado(nullptr)) << clave;
    JsonOrdenado esperado;
    esperado["email"] = email;
    esperado["clave"] = clave;
    EXPECT_EQ(leido(), esperado.dump()) << clave;
  }
  EXPECT_EQ(doble.secretos.size(), 1u);
}

TEST_F(ComandosDeClave, Guardar_CampoVacio_NoTocaElLlavero) {
  guardar_en_crudo("anterior");
  for (auto [email, clave] : {std::pair{"", "x"}, {"a@b.c", ""}, {"", ""}}) {
    EXPECT_EQ(guardar_clave(doble, email, clave), fallo("faltan el correo o la contraseña"));
  }
  EXPECT_TRUE(doble.abiertas.empty());
  EXPECT_EQ(guardado(), "anterior");
}

TEST_F(ComandosDeClave, Guardar_TextoQueNoEsUtf8_NoSePuedePreparar) {
  auto r = guardar_clave(doble, "a@b.c", "\xff");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("no se pudo preparar: ")) << r.error();
  EXPECT_NE(r.error().find("invalid UTF-8"), std::string::npos) << r.error();
  EXPECT_TRUE(doble.abiertas.empty());
}

TEST_F(ComandosDeClave, Guardar_FallosDelLlavero) {
  guardar_en_crudo("anterior");
  doble.fallo_al_abrir = fallo_del_almacen("sin nombre");
  EXPECT_EQ(guardar_clave(doble, "a@b.c", "x"),
            fallo("no se pudo abrir el llavero: Platform secure storage failure: sin nombre"));
  doble.fallo_al_abrir.reset();

  doble.fallo_al_fijar = fallo_sin_acceso("no hay bus");
  EXPECT_EQ(guardar_clave(doble, "a@b.c", "x"),
            fallo("el llavero no lo aceptó: Couldn't access platform secure storage: no hay bus"));
  doble.fallo_al_fijar = fallo_del_almacen("rechazado");
  EXPECT_EQ(guardar_clave(doble, "a@b.c", "x"),
            fallo("el llavero no lo aceptó: Platform secure storage failure: rechazado"));
  EXPECT_EQ(guardado(), "anterior");
}

// `{"email":"a@b.c","clave":""}` is 28 units, so the password's length decides: 1252 fits, 1253 does not.
TEST_F(ComandosDeClave, Guardar_DemasiadoLargo_ConservaLoAnterior) {
  ASSERT_TRUE(guardar_clave(doble, "a@b.c", "previa"));
  EXPECT_EQ(guardar_clave(doble, "a@b.c", std::string(1253, 'z')),
            fallo("el llavero no lo aceptó: Attribute 'password encoded as UTF-16' is longer than platform limit "
                  "of 2560 chars"));
  EXPECT_EQ(leido(), R"({"email":"a@b.c","clave":"previa"})");
  // Escapes count as written: a quote takes two units.
  EXPECT_FALSE(guardar_clave(doble, "a@b.c", std::string(627, '"')));
  EXPECT_TRUE(guardar_clave(doble, "a@b.c", std::string(1252, 'z')));
  EXPECT_TRUE(guardar_clave(doble, "a@b.c", std::string(626, '"')));
}

TEST_F(ComandosDeClave, Leer_FormasAceptadas) {
  struct Caso {
    std::string guardado;
    std::string respuesta;
  };
  for (const auto& [texto, respuesta] : std::vector<Caso>{
           {R"(["a@b.c","x"])", R"({"email":"a@b.c","clave":"x"})"},
           {R"({"clave":"x","otro":[1,{"y":null}],"email":"a@b.c"})", R"({"email":"a@b.c","clave":"x"})"},
           {" \r\n\t{\"email\":\"\",\"clave\":\"\"} \n", R"({"email":"","clave":""})"},
           {R"({"otro":1,"otro":2,"email":"a","clave":"b"})", R"({"email":"a","clave":"b"})"},
           {R"({"email":"a","clave":"b","\u001duplicado":1})", R"({"email":"a","clave":"b"})"},
           {R"({"email":"a","clave":"b","\u001duplicado":"email"})", R"({"email":"a","clave":"b"})"},
           {R"({"email":"\u00f1","clave":"\ud83d\ude00"})", R"({"email":"ñ","clave":"😀"})"},
       }) {
    guardar_en_crudo(texto);
    EXPECT_EQ(leido(), respuesta) << texto;
  }
}

TEST_F(ComandosDeClave, Leer_NullParaTodoLoDemas) {
  EXPECT_EQ(leido(), "null") << "nothing saved";
  for (const std::string& texto : std::vector<std::string>{
           "", "no es json", "null", R"("a@b.c")", "{}", R"({"email":"a@b.c"})", R"({"clave":"x"})",
           R"({"email":"a@b.c","clave":1})", R"({"email":null,"clave":"x"})",
           R"({"email":"a","clave":"b","clave":"c"})", R"({"email":"a","email":"a","clave":"b"})",
           R"(["a@b.c"])", R"(["a@b.c","x","y"])", R"(["a@b.c",1])", R"({"email":"a","clave":"b"} x)",
           R"({"email":"a","clave":"b"}{})", R"({"email":"a","clave":"b")", "\xEF\xBB\xBF[\"a\",\"b\"]",
           R"({"email":"a","clave":"b","x":)" + std::string(1000000, '[') + std::string(1000000, ']') + "}",
       }) {
    guardar_en_crudo(texto);
    EXPECT_EQ(leido(), "null") << texto;
  }
  guardar_en_crudo(R"({"email":"a","clave":"b"})");
  for (auto f : {fallo_sin_acceso("x"), fallo_del_almacen("y"), fallo_datos_inservibles(), fallo_sin_entrada()}) {
    doble.fallo_al_leer = f;
    EXPECT_EQ(leido(), "null") << f.descripcion;
  }
  doble.fallo_al_leer.reset();
  doble.fallo_al_abrir = fallo_del_almacen("z");
  EXPECT_EQ(leido(), "null");
}

TEST_F(ComandosDeClave, Olvidar_DosVecesYSinNadaGuardado) {
  ASSERT_TRUE(guardar_clave(doble, "a@b.c", "x"));
  EXPECT_EQ(olvidar_clave(doble), JsonOrdenado(nullptr));
  EXPECT_TRUE(doble.secretos.empty());
  EXPECT_EQ(olvidar_clave(doble), JsonOrdenado(nullptr));
  EXPECT_EQ(leido(), "null");
  EXPECT_EQ(doble.abiertas, std::vector(4, entrada_de_acceso));
}

TEST_F(ComandosDeClave, Olvidar_FallosDelLlavero) {
  guardar_en_crudo("algo");
  doble.fallo_al_abrir = fallo_sin_acceso("a");
  EXPECT_EQ(olvidar_clave(doble), fallo("no se pudo abrir el llavero: Couldn't access platform secure storage: a"));
  doble.fallo_al_abrir.reset();
  doble.fallo_al_borrar = fallo_sin_acceso("bloqueado");
  EXPECT_EQ(olvidar_clave(doble), fallo("el llavero no la soltó: Couldn't access platform secure storage: bloqueado"));
  doble.fallo_al_borrar = fallo_del_almacen("b");
  EXPECT_EQ(olvidar_clave(doble), fallo("el llavero no la soltó: Platform secure storage failure: b"));
  EXPECT_EQ(guardado(), "algo");
}

TEST(SecretosDelPrograma, EntradaDeAtajos) {
  LlaveroEnMemoria doble;
  ASSERT_TRUE(guardar_secreto(doble, cuenta_de_atajos, "tok-123"));
  EXPECT_EQ(doble.secretos.at({"Brevantix", "atajos"}), "tok-123");
  EXPECT_EQ(leer_secreto(doble, cuenta_de_atajos), "tok-123");
  EXPECT_EQ(guardar_secreto(doble, cuenta_de_atajos, std::string(1281, 't')).error().tipo,
            TipoDeFalloDelLlavero::demasiado_largo);
  EXPECT_EQ(leer_secreto(doble, cuenta_de_acceso).error().tipo, TipoDeFalloDelLlavero::sin_entrada);
  doble.fallo_al_abrir = fallo_del_almacen("x");
  EXPECT_EQ(leer_secreto(doble, cuenta_de_atajos).error().descripcion, "Platform secure storage failure: x");
}

}  // namespace
}  // namespace brevantix
