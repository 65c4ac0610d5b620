// The machine identifier's digest input, from the two machine facts as the system gives them.
#include <gtest/gtest.h>

#include "dobles/sistema_doble.hpp"
#include "maquina/identificador.hpp"

namespace brevantix {
namespace {

using Direccion = std::array<std::uint8_t, 6>;
constexpr Direccion direccion = {0x02, 0xFC, 0x00, 0x00, 0x00, 0x01};

struct Caso {
  std::optional<std::string> guid;
  std::optional<Direccion> direccion;
  std::optional<std::string> entrada;
};

TEST(Identificador, EntradaDelResumen) {
  const std::vector<Caso> casos = {
      {"6F1E2D3C-ABCD", direccion, "brevantix|6f1e2d3c-abcd|02:fc:00:00:00:01"},
      {" \t6f1e2d3c-abcd\n\u3000", direccion, "brevantix|6f1e2d3c-abcd|02:fc:00:00:00:01"},  // Unicode blanks
      {"6f1e2d3c", std::nullopt, "brevantix|6f1e2d3c|"},
      {std::nullopt, direccion, "brevantix||02:fc:00:00:00:01"},
      {"  \n", direccion, "brevantix||02:fc:00:00:00:01"},
      {"ÀÉ", Direccion{0xAB, 0, 0, 0, 0, 0x0F}, "brevantix|àé|ab:00:00:00:00:0f"},
      {"  \n", std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.guid.value_or("(sin guid)"));
    dobles::SistemaDoble sistema;
    sistema.guid = c.guid;
    sistema.direccion = c.direccion;
    EXPECT_EQ(entrada_del_identificador(sistema), c.entrada);
    if (!c.entrada) {
      EXPECT_EQ(id_del_equipo(sistema), "");
    }
  }
}

TEST(Identificador, Sha256EnHexadecimalMinuscula) {
  dobles::SistemaDoble sistema;
  sistema.guid = "6F1E2D3C4B5A69788796A5B4C3D2E1F0 ";
  sistema.direccion = direccion;
  // sha256("brevantix|6f1e2d3c4b5a69788796a5b4c3d2e1f0|02:fc:00:00:00:01")
  EXPECT_EQ(id_del_equipo(sistema), "0ad9e9e6994d13d762a8ddabcd29b3fc8bb6d7217207556a8fc941324f78eb6d");
}

}  // namespace
}  // namespace brevantix
