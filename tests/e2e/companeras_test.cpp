// Pages in the companion windows are the panel's own site, yet they may neither call nor listen; they
// keep WebKit's own user agent.
#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

struct Companera {
  const char* nombre;
  const char* comando;
  const char* ruta;   // before the token
  const char* live;   // the live kind, for the live view
};

void PrintTo(const Companera& c, std::ostream* os) { *os << c.nombre; }

class PaginaEnVentanaCompanera : public PruebaE2E, public ::testing::WithParamInterface<Companera> {};

TEST_P(PaginaEnVentanaCompanera, NoLlamaNiEscuchaYLlevaElAgentePorDefecto) {
  const Companera& c = GetParam();
  const auto token = guion({
      {{"invocar", "version_de_la_app"}},
      {{"invocar", "cerrar_tabla_mvps"}},
      {{"invocar", "event.emit"}, {"args", {{"event", "demo:eco"}, {"payload", 1}}}},
      {{"escuchar", "demo:eco"}},
  });
  json args = {{"token", token}};
  if (*c.live) args["live"] = c.live;
  const auto id = guion({{{"invocar", c.comando}, {"args", args}}});
  arrancar(id);
  const json r = resultado(id);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(paso(r, 0).value("ok", json("sin respuesta")), nullptr) << paso(r, 0).dump();

  const json p = resultado(token);
  ASSERT_TRUE(p.is_object());
  std::string direccion = servidor().origen_panel() + c.ruta + token;
  if (*c.live) direccion += std::string("?live=") + c.live;
  EXPECT_EQ(p["direccion"], direccion);
  for (std::size_t i = 0; i < 3; ++i) {
    const json visto = paso(p, i);
    EXPECT_EQ(visto.value("error", ""), "Command " + visto.value("invocar", "") + " not allowed by ACL") << visto.dump();
  }
  EXPECT_NE(paso(p, 3).value("error", "").find("not allowed by ACL"), std::string::npos) << paso(p, 3).dump();

  EXPECT_EQ(p["userAgent"].get<std::string>().find("BrevantixEscritorio"), std::string::npos) << p["userAgent"];
  const auto visita = servidor().bitacora().esperar_visita(
      [&](const demo::Visita& v) { return v.ruta.starts_with(std::string(c.ruta) + token); }, 0ms);
  ASSERT_TRUE(visita.has_value());
  EXPECT_EQ(visita->agente.find("BrevantixEscritorio"), std::string::npos) << visita->agente;
}

INSTANTIATE_TEST_SUITE_P(Ventanas, PaginaEnVentanaCompanera,
                         ::testing::Values(Companera{"tabla_mvps", "abrir_tabla_mvps", "/mvps/", ""},
                                           Companera{"ver_live", "abrir_ver_live", "/en-vivo/", "grupal"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
}  // namespace brevantix::e2e
