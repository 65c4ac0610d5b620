// The check's reply: no update, the update, or a failure text, as a table.
#include <gtest/gtest.h>

#include "actualizador/lanzamiento.hpp"

namespace brevantix::actualizador {
namespace {

// Feeds status codes and bodies to leer_lanzamiento and checks its three outcomes: an error text,
// a success holding nothing, or a success holding a Lanzamiento. The running version is 0.6.2 and
// the platform linux-x86_64 throughout. In the first test a single expected string per row selects
// which outcome is asserted; the second test reads accepted replies field by field.
constexpr std::string_view invalido = "Could not fetch a valid release JSON from the remote";

// Not a message of the code under test but a marker for "success, no update". The loop compares it
// before it looks for an address or an error text.
constexpr std::string_view ninguna = "-";

struct Caso {
  std::string nombre;
  long estado;
  std::string cuerpo;
  std::string esperado;  // `ninguna`, the url of the update found, or the failure text
};

// The version decides before the download entry is needed: 0.6.2 without url or signature is
// simply no update, while 0.7.0 without them is an error.
TEST(Lanzamiento, RespuestasDelServidor) {
  const std::string firma = R"("signature":"c2ln")";
  // Status and body count together: 204 means no update even with a body, and 201 fails even with
  // a complete update. A platform entry wins over the top-level url, which serves when the
  // platform is missing.
  const std::vector<Caso> casos = {
      {"204 without body", 204, "", "-"},
      {"204 with a body", 204, "ignored", "-"},
      {"same version", 200, R"({"version":"0.6.2"})", "-"},
      {"same version with build", 200, R"({"version":"0.6.2+7","url":"https://x/a","signature":"s"})", "-"},
      {"older", 200, R"({"version":"0.6.1","platforms":{}})", "-"},
      {"pre-release of the running version", 200, R"({"version":"0.6.2-rc.1","url":"https://x/a",)" + firma + "}", "-"},
      {"top level", 200, R"({"version":"0.7.0","url":"https://x/top",)" + firma + "}", "https://x/top"},
      {"leading v", 200, R"({"version":"v0.6.3","url":"https://x/top",)" + firma + "}", "https://x/top"},
      {"per platform", 200,
       R"({"version":"0.7.0","platforms":{"windows-x86_64":{"url":"https://x/w","signature":"w"},"linux-x86_64":{"url":"https://x/l",)" +
           firma + "}}}",
       "https://x/l"},
      {"platform beats top level", 200,
       R"({"version":"0.7.0","url":"https://x/top",)" + firma + R"(,"platforms":{"linux-x86_64":{"url":"https://x/l",)" + firma + "}}}",
       "https://x/l"},
      {"top level when the platform is missing", 200,
       R"({"version":"0.7.0","url":"https://x/top",)" + firma + R"(,"platforms":{"windows-x86_64":{"url":"https://x/w","signature":"w"}}})",
       "https://x/top"},
      {"only another build", 200, R"({"version":"0.7.0","platforms":{"windows-x86_64":{"url":"https://x/w","signature":"w"}}})",
       "the platform `linux-x86_64` was not found on the response `platforms` object"},
      {"http download address", 200, R"({"version":"0.7.0","url":"http://x/top",)" + firma + "}",
       "the update's download address is not https: http://x/top"},
      {"no url at all", 200, R"({"version":"0.7.0"})", std::string(invalido)},
      {"no signature", 200, R"({"version":"0.7.0","url":"https://x/top"})", std::string(invalido)},
      {"signature not text", 200, R"({"version":"0.7.0","url":"https://x/top","signature":5})", std::string(invalido)},
      {"platform entry not an object", 200, R"({"version":"0.7.0","platforms":{"linux-x86_64":"https://x"}})",
       std::string(invalido)},
      {"invalid version", 200, R"({"version":"siete","url":"https://x/top",)" + firma + "}", std::string(invalido)},
      {"version not text", 200, R"({"version":7})", std::string(invalido)},
      {"notes not text", 200, R"({"version":"0.7.0","notes":["a"],"url":"https://x/top",)" + firma + "}",
       std::string(invalido)},
      {"not JSON", 200, "<html>", std::string(invalido)},
      // Copying the reply for the page would recurse once per level.
      {"nested 100 000 deep", 200,
       R"({"version":"0.7.0","url":"https://x/top",)" + firma + R"(,"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
       std::string(invalido)},
      {"byte-order mark", 200, "\xEF\xBB\xBF" R"({"version":"0.7.0","url":"https://x/top",)" + firma + "}", std::string(invalido)},
      {"JSON array", 200, "[]", std::string(invalido)},
      {"empty 200", 200, "", std::string(invalido)},
      {"server error", 500, R"({"version":"0.7.0"})", std::string(invalido)},
      {"not found", 404, "", std::string(invalido)},
      {"other success", 201, R"({"version":"0.7.0","url":"https://x/top",)" + firma + "}", std::string(invalido)},
  };
  // Dereferenced without a check, so the literal has to stay one that leer_version accepts.
  const auto actual = *leer_version("0.6.2");
  for (const auto& c : casos) {
    const auto r = leer_lanzamiento(c.estado, c.cuerpo, actual, "linux-x86_64");
    if (c.esperado == ninguna) {
      // ASSERT, because the next line dereferences r. The streamed r.error() is evaluated only
      // when the assertion fails, that is, when there is an error to read.
      ASSERT_TRUE(r) << c.nombre << ": " << r.error();
      EXPECT_FALSE(*r) << c.nombre;
    } else if (c.esperado.starts_with("https://")) {
      // Both layers must hold: the outer one says the reply was read, the inner one that it
      // carries an update.
      ASSERT_TRUE(r && *r) << c.nombre;
      EXPECT_EQ((*r)->direccion, c.esperado) << c.nombre;
    } else {
      // Equal only when r holds an error with exactly this text; a success of either kind compares
      // unequal.
      EXPECT_EQ(r, std::unexpected(c.esperado)) << c.nombre;
    }
  }
}

TEST(Lanzamiento, PasaNotasFechaYElJsonEntero) {
  // Written without spaces and with "z" before "a", so that the comparison with dump() below
  // notices members that were sorted or dropped.
  const std::string cuerpo =
      R"({"version":"0.7.0","notes":"Arreglos","pub_date":"2025-03-01T12:00:00Z","url":"https://x/a","signature":"c2ln","extra":{"z":1,"a":2}})";
  const auto r = leer_lanzamiento(200, cuerpo, *leer_version("0.6.2"), "linux-x86_64");
  ASSERT_TRUE(r && *r);
  const Lanzamiento& l = **r;
  EXPECT_EQ(l.version, "0.7.0");
  EXPECT_EQ(l.notas, "Arreglos");
  EXPECT_EQ(l.fecha, "2025-03-01T12:00:00Z");
  EXPECT_EQ(l.firma, "c2ln");
  EXPECT_EQ(l.json.dump(), cuerpo) << "the raw reply keeps its members and their order";

  // A null "notes" counts as absent, unlike the array in the table above, which is an error. The
  // signature "s" is accepted here, so its content is not checked while the reply is read.
  const auto sin = leer_lanzamiento(200, R"({"version":"0.7.0","notes":null,"url":"https://x/a","signature":"s"})",
                                    *leer_version("0.6.2"), "linux-x86_64");
  ASSERT_TRUE(sin && *sin);
  EXPECT_FALSE((*sin)->notas);
  EXPECT_FALSE((*sin)->fecha);
}

}  // namespace
}  // namespace brevantix::actualizador
