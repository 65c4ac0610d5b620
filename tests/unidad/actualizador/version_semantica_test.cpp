// Semantic versions: the grammar and the precedence order, as tables.
#include <gtest/gtest.h>

#include "actualizador/version_semantica.hpp"

namespace brevantix::actualizador {
namespace {

// Runs leer_version over accepted and refused texts, takes one version apart into its fields, and
// then orders parsed versions with precedencia. The ordering test compares neighbours of a rising
// chain in both directions, then pairs that must rank as equal. It builds on the grammar, since
// precedencia takes parsed versions and not text.
TEST(VersionSemantica, Gramatica) {
  struct Caso {
    std::string texto;
    bool valida;
  };
  // Leading zeros are refused in the three numbers and in numeric pre-release parts, but allowed
  // in build metadata ("+001"). A single lower-case "v" may come first. 18446744073709551615 is
  // the largest unsigned 64-bit value, so one more is refused. In "1.0.0--" the pre-release is the
  // single identifier "-".
  const std::vector<Caso> casos = {
      {"0.6.2", true},           {"v0.7.0", true},          {"1.0.0-alpha", true},        {"1.0.0-alpha.1", true},
      {"1.0.0-0.3.7", true},     {"1.0.0-x.7.z.92", true},  {"1.0.0+20130313144700", true}, {"1.0.0-beta+exp.sha.5114f85", true},
      {"1.0.0+001", true},       {"1.0.0--", true},          {"18446744073709551615.0.0", true},
      {"", false},               {"1", false},               {"1.0", false},               {"1.0.0.0", false},
      {"01.0.0", false},         {"1.00.0", false},          {"1.0.0-01", false},          {"1.0.0-", false},
      {"1.0.0-a..b", false},     {"1.0.0+", false},          {"1.0.0+a+b", false},         {"1.0.0-é", false},
      {" 1.0.0", false},         {"1.0.0 ", false},          {"vv1.0.0", false},           {"V1.0.0", false},
      {"18446744073709551616.0.0", false},                   {"-1.0.0", false},            {"1.0.x", false},
  };
  for (const auto& c : casos) EXPECT_EQ(leer_version(c.texto).has_value(), c.valida) << c.texto;
  const auto v = leer_version("1.2.3-rc.1+build.7");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->mayor, 1u);
  EXPECT_EQ(v->menor, 2u);
  EXPECT_EQ(v->parche, 3u);
  // Split at the dots and kept as text, numeric parts included.
  EXPECT_EQ(v->previa, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(v->compilacion, (std::vector<std::string>{"build", "7"}));
}

TEST(VersionSemantica, Precedencia) {
  // Each is lower than the next (the semver.org example chain, then numbers).
  const std::vector<std::string> ascendentes = {
      "0.6.1",       "0.6.2-0",     "0.6.2-2",      "0.6.2-10",    "0.6.2-alpha",  "0.6.2-alpha.1",
      "0.6.2-alpha.beta", "0.6.2-beta", "0.6.2-beta.2", "0.6.2-beta.11", "0.6.2-rc.1", "0.6.2",
      "0.6.10",      "0.7.0",       "0.10.0",       "1.0.0",       "2.0.0",        "10.0.0",
  };
  // Writing i + 1 on the left avoids size() - 1, which would wrap around on an empty list. The 18
  // entries give 17 pairs.
  for (std::size_t i = 0; i + 1 < ascendentes.size(); ++i) {
    const auto a = leer_version(ascendentes[i]), b = leer_version(ascendentes[i + 1]);
    ASSERT_TRUE(a && b) << ascendentes[i] << " " << ascendentes[i + 1];
    EXPECT_EQ(precedencia(*a, *b), std::strong_ordering::less) << ascendentes[i] << " < " << ascendentes[i + 1];
    // The swapped call catches an order that answers "less" whatever it is given.
    EXPECT_EQ(precedencia(*b, *a), std::strong_ordering::greater) << ascendentes[i + 1] << " > " << ascendentes[i];
  }
  // Build metadata and the "v" take no part.
  const std::vector<std::pair<std::string, std::string>> iguales = {
      {"0.6.2", "0.6.2+build.5"}, {"0.6.2+a", "0.6.2+b"}, {"v0.6.2", "0.6.2"}, {"1.0.0-rc.1+x", "1.0.0-rc.1"}};
  // Equal in precedence does not mean identical: "0.6.2+a" and "0.6.2+b" keep different build
  // fields.
  for (const auto& [a, b] : iguales) {
    EXPECT_EQ(precedencia(*leer_version(a), *leer_version(b)), std::strong_ordering::equal) << a << " = " << b;
  }
  // Large numbers compare as numbers, not as text.
  EXPECT_EQ(precedencia(*leer_version("1.0.0-99999999999999999999"), *leer_version("1.0.0-100000000000000000000")),
            std::strong_ordering::less);
}

}  // namespace
}  // namespace brevantix::actualizador
