#include <gtest/gtest.h>

#include "atajos/regla_de_tecleo.hpp"

namespace brevantix {
namespace {

TEST(ReglaDeTecleo, Casos) {
  const std::vector<std::pair<std::string, bool>> casos = {
      {"Shift+KeyA", true},      {"Alt+Digit4", true},     {"Shift+Space", true},     {"Shift+-", true},
      {"Alt+ñ", true},           {"Shift+€", true},        {"Ctrl+KeyA", false},      {"Alt+Control+Digit4", false},
      {"CTRL+Space", false},     {"Shift+Cmd+-", false},   {"cOnTrOl+KeyA", false},   {"Meta+KeyA", false},
      {"super+a", false},        {"Command+a", false},     {"a", false},              {"KeyA", false},
      {"Shift+F5", false},       {"Shift+Numpad4", false}, {"Shift+Enter", false},    {"Shift+Digit10", false},
      {"Shift + KeyA", true},    {"Shift + a", true},      {"\tAlt\n+ Digit4 ", true}, {"Shift +  ", false},   {"Shift+space", false},   {"Shift+keya", false},      {"Shift+", false},
      {"Shift++", false},         {"Alt+KeyAB", false},     {" ctrl+KeyA", false},     {"Shift+ ctrl +KeyA", false},      {"Option+a", true},
  };
  for (const auto& [atajo, rechazado] : casos) EXPECT_EQ(rechazado_por_tecleo(atajo), rechazado) << atajo;
}

}  // namespace
}  // namespace brevantix
