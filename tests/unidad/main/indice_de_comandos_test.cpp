// The index read from the entries: names of any length are found, the permission lists come from the
// entries' own permissions, and a name declared twice in any two groups stops the build.
#include <gtest/gtest.h>

#include "main/indice_de_comandos.hpp"

namespace brevantix {
namespace {

Respuesta nada(const ServiciosDeComandos&, const Argumentos&) { return JsonOrdenado(nullptr); }

const std::string largo(40, 'l');

TEST(IndiceDeComandos, EncuentraCadaNombreEnSuGrupoYDerivaLosPermisos) {
  const Comando programa[] = {
      {"x", {}, Ejecucion::inmediata, "permitir-a", nada},
      {"nuevos", {}, Ejecucion::en_segundo_plano, "permitir-b", nada},
      {largo, {}, Ejecucion::inmediata, "permitir-a", nada},
  };
  const EntradaDeActualizacion actualizacion[] = {{"u.comprobar", nullptr}};
  const std::string_view integrados[] = {"i.uno"};
  const auto indice = construir_indice(programa, actualizacion, integrados);
  ASSERT_TRUE(indice) << indice.error();

  for (const auto& c : programa) {
    const auto* e = indice->buscar(c.nombre);
    ASSERT_NE(e, nullptr) << c.nombre;
    EXPECT_EQ(e->comando, &c);
    EXPECT_EQ(e->actualizacion, nullptr);
  }
  ASSERT_NE(indice->buscar("u.comprobar"), nullptr);
  EXPECT_EQ(indice->buscar("u.comprobar")->actualizacion, &actualizacion[0]);
  ASSERT_NE(indice->buscar("i.uno"), nullptr);
  EXPECT_EQ(indice->buscar("i.uno")->comando, nullptr);
  EXPECT_EQ(indice->buscar("i.uno")->actualizacion, nullptr);
  using namespace std::string_view_literals;
  for (auto otro : {""sv, "X"sv, "nuevo"sv, "nuevos "sv, std::string_view(largo).substr(1)}) {
    EXPECT_EQ(indice->buscar(otro), nullptr) << otro;
  }
  // Every name, of whatever group, carries the whole grant.
  for (const auto& [nombre, e] : indice->entradas()) EXPECT_EQ(e.acceso.size(), std::size(config::contextos_concedidos)) << nombre;

  ASSERT_EQ(indice->permisos().size(), 2u);
  EXPECT_EQ(indice->permisos()[0].id, "permitir-a");
  EXPECT_EQ(indice->permisos()[0].comandos, (std::vector<std::string_view>{"x", largo}));
  EXPECT_EQ(indice->permisos()[1].id, "permitir-b");
  EXPECT_EQ(indice->permisos()[1].comandos, (std::vector<std::string_view>{"nuevos"}));
  EXPECT_EQ(indice->del_actualizador(), (std::vector<std::string_view>{"u.comprobar"}));
  EXPECT_EQ(indice->integrados(), (std::vector<std::string_view>{"i.uno"}));
}

TEST(IndiceDeComandos, UnNombreDeclaradoDosVecesNoSeConstruye) {
  const Comando programa[] = {{"doble", {}, Ejecucion::inmediata, "permitir-a", nada}};
  const Comando programa_repetido[] = {programa[0], programa[0]};
  const EntradaDeActualizacion actualizacion[] = {{"doble", nullptr}};
  const std::string_view integrados[] = {"doble"};
  auto fallo_de = [](const Resultado<IndiceDeComandos>& r) { return r ? std::string("built") : r.error(); };
  const std::string esperado = "the command `doble` is declared twice";
  EXPECT_EQ(fallo_de(construir_indice(programa_repetido, {}, {})), esperado);
  EXPECT_EQ(fallo_de(construir_indice(programa, actualizacion, {})), esperado);
  EXPECT_EQ(fallo_de(construir_indice(programa, {}, integrados)), esperado);
  EXPECT_EQ(fallo_de(construir_indice({}, actualizacion, integrados)), esperado);

  // The program's own groups do not collide.
  const auto& del_programa = indice_del_programa();
  EXPECT_TRUE(del_programa) << del_programa.error();
}

}  // namespace
}  // namespace brevantix
