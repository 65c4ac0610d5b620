// NFC and NFD against every case of the Unicode NormalizationTest (tests/datos/unicode/normalizacion.txt,
// written by scripts/unicode/generar-tablas.mjs): c2 = NFC(c1) = NFC(c2) = NFC(c3), c3 = NFD(c1) = NFD(c2).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plataforma/unicode/normalizacion.hpp"

namespace brevantix::unicode {
namespace {

std::u32string leer_secuencia(const std::string& hex) {
  std::u32string s;
  std::istringstream partes(hex);
  std::string parte;
  while (partes >> parte) s.push_back(static_cast<char32_t>(std::stoul(parte, nullptr, 16)));
  return s;
}

std::string ver(std::u32string_view s) {
  std::ostringstream o;
  o << std::hex << std::uppercase;
  for (char32_t c : s) o << static_cast<unsigned long>(c) << ' ';
  return o.str();
}

TEST(Normalizacion, TodosLosCasosDeNormalizationTest) {
  std::ifstream archivo(std::string(BREVANTIX_DATOS_DE_PRUEBA) + "/unicode/normalizacion.txt");
  ASSERT_TRUE(archivo) << "tests/datos/unicode/normalizacion.txt";
  std::string linea;
  int casos = 0, fallos = 0;
  while (std::getline(archivo, linea)) {
    if (linea.empty() || linea[0] == '#') continue;
    std::vector<std::u32string> columnas;
    std::istringstream campos(linea);
    std::string campo;
    while (std::getline(campos, campo, ';')) columnas.push_back(leer_secuencia(campo));
    ASSERT_EQ(columnas.size(), 3u) << linea;
    const auto& [fuente, compuesta, descompuesta] = std::tie(columnas[0], columnas[1], columnas[2]);
    ++casos;
    const bool bien = nfc(fuente) == compuesta && nfc(compuesta) == compuesta && nfc(descompuesta) == compuesta &&
                      nfd(fuente) == descompuesta && nfd(compuesta) == descompuesta && es_nfc(compuesta);
    if (!bien && ++fallos <= 20) {
      ADD_FAILURE() << linea << "\n  NFC: " << ver(nfc(fuente)) << "\n  NFD: " << ver(nfd(fuente));
    }
  }
  EXPECT_EQ(fallos, 0);
  EXPECT_GT(casos, 19000);
}

TEST(Normalizacion, HangulSeComponeYDescomponePorCalculo) {
  EXPECT_EQ(nfd(U"\uD55C"), U"\u1112\u1161\u11AB");
  EXPECT_EQ(nfc(U"\u1112\u1161\u11AB"), U"\uD55C");
  EXPECT_EQ(nfc(U"\u1112\u1161"), U"\uD558");
  EXPECT_FALSE(es_nfc(U"e\u0301"));
  EXPECT_TRUE(es_nfc(U""));
}

}  // namespace
}  // namespace brevantix::unicode
