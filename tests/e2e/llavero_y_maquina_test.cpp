// From the panel page: the saved sign-in round trip, a report saved into Downloads, and the machine's
// identifier and report.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

// The step answered JSON null (and not an error).
bool nulo(const json& p) { return p.contains("ok") && p["ok"].is_null(); }

std::string leer(const std::filesystem::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST_F(PruebaE2E, ElPanelGuardaLeeYOlvidaSuClaveGuardaUnInformeYLeeLaMaquina) {
  const std::string csv = "fecha;ventas\n2026-12-16;\xc3\xb1" "42\n";
  json bytes = json::array();
  for (unsigned char c : csv) bytes.push_back(c);
  // A report large enough to take the bridge's binary road, with every byte value in it.
  std::string pdf(300000, '\0');
  for (std::size_t i = 0; i < pdf.size(); ++i) pdf[i] = static_cast<char>((i * 31 + i / 256) & 255);
  json bytes_pdf = json::array();
  for (unsigned char c : pdf) bytes_pdf.push_back(c);
  const std::string clave = "co\"mi\\llas\n y ñ 😀";
  const auto id = guion({
      {{"invocar", "guardar_clave"}, {"args", {{"email", "ana@example.com"}, {"clave", clave}}}},
      {{"invocar", "leer_clave"}},
      {{"invocar", "olvidar_clave"}},
      {{"invocar", "leer_clave"}},
      {{"invocar", "olvidar_clave"}},
      {{"invocar", "guardar_en_descargas"}, {"args", {{"nombre", "informes/ventas:dic.CSV"}, {"contenido", bytes}}}},
      {{"invocar", "guardar_en_descargas"}, {"args", {{"nombre", "ventas-dic.csv"}, {"contenido", bytes}}}},
      {{"invocar", "id_del_equipo"}},
      {{"invocar", "datos_de_la_maquina"}},
      {{"invocar", "guardar_en_descargas"}, {"args", {{"nombre", "informe.PDF"}, {"contenido", bytes_pdf}}}},
      {{"informar", true}},
  });
  // Downloads is the environment's, shared by every test and repetition: the names this test expects are
  // freed first and its files taken away after.
  const std::filesystem::path descargas = std::filesystem::path(std::getenv("HOME")) / "Downloads";
  const std::vector<std::filesystem::path> suyos = {descargas / "ventas-dic.csv", descargas / "ventas-dic (2).csv",
                                                    descargas / "informe.pdf"};
  for (const auto& f : suyos) std::filesystem::remove(f);
  struct Limpieza {
    const std::vector<std::filesystem::path>& archivos;
    ~Limpieza() {
      std::error_code e;
      for (const auto& f : archivos) std::filesystem::remove(f, e);
    }
  } limpieza{suyos};
  arrancar(id);
  const json r = resultado(id);
  ASSERT_TRUE(r.is_object());
  EXPECT_TRUE(nulo(paso(r, 0))) << paso(r, 0).dump();
  EXPECT_EQ(paso(r, 1).value("ok", json()), (json{{"email", "ana@example.com"}, {"clave", clave}})) << paso(r, 1).dump();
  EXPECT_TRUE(nulo(paso(r, 2))) << paso(r, 2).dump();
  EXPECT_TRUE(nulo(paso(r, 3))) << "nothing is saved any more";
  EXPECT_TRUE(nulo(paso(r, 4))) << "forgetting twice succeeds";

  EXPECT_EQ(paso(r, 5).value("ok", json()), "ventas-dic.csv") << paso(r, 5).dump();
  EXPECT_EQ(paso(r, 6).value("ok", json()), "ventas-dic (2).csv") << paso(r, 6).dump();
  EXPECT_EQ(leer(descargas / "ventas-dic.csv"), csv);
  EXPECT_EQ(leer(descargas / "ventas-dic (2).csv"), csv);

  const json id_del_equipo = paso(r, 7).value("ok", json());
  ASSERT_TRUE(id_del_equipo.is_string()) << paso(r, 7).dump();
  EXPECT_TRUE(std::regex_match(id_del_equipo.get<std::string>(), std::regex("[0-9a-f]{64}"))) << id_del_equipo;

  const json datos = paso(r, 8).value("ok", json());
  ASSERT_TRUE(datos.is_object()) << paso(r, 8).dump();
  EXPECT_EQ(datos["hilos"], std::thread::hardware_concurrency());
  EXPECT_TRUE(datos["memoriaGb"].is_number() && datos["memoriaGb"].get<double>() > 0) << datos.dump();
  EXPECT_FALSE(datos["sistema"].get<std::string>().empty()) << datos.dump();

  EXPECT_EQ(paso(r, 9).value("ok", json()), "informe.pdf") << paso(r, 9).dump().substr(0, 300);
  EXPECT_TRUE(leer(descargas / "informe.pdf") == pdf) << "the saved PDF differs from what the page sent";
}

}  // namespace
}  // namespace brevantix::e2e
