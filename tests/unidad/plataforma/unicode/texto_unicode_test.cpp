// UTF-8 and UTF-16 with replacement, case mapping and the properties the Downloads names and the
// shortcut grammar read.

#include <gtest/gtest.h>

#include <string>

#include "plataforma/comun/texto.hpp"
#include "plataforma/unicode/propiedades.hpp"
#include "plataforma/unicode/punycode.hpp"
#include "plataforma/unicode/utf.hpp"

namespace brevantix::unicode {
namespace {

const std::string fffd = "\xEF\xBF\xBD";

TEST(Utf, CadaSecuenciaMalFormadaEsUnReemplazo) {
  struct Caso {
    std::string entrada, salida;
  };
  const Caso casos[] = {
      {"a\xC3\xB1" "b", "a\xC3\xB1" "b"},
      {"\x80", fffd},
      {"\xC3", fffd},
      {"\xE2\x82", fffd},                         // a truncated sequence is one maximal subpart
      {"\xE2\x82" "a", fffd + "a"},
      {"\xF0\x9F\x8E", fffd},
      {"\xC0\xAF", fffd + fffd},                  // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd},       // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
      {"\xF0\x9F\x8E\x89", "\xF0\x9F\x8E\x89"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(utf8_con_reemplazos(c.entrada), c.salida) << c.entrada;
    EXPECT_EQ(es_utf8_valido(c.entrada), c.entrada == c.salida) << c.entrada;
    EXPECT_EQ(utf16_a_utf8(utf8_a_utf16(c.entrada)), c.salida) << c.entrada;
  }
  EXPECT_EQ(utf8_a_utf16("a\xF0\x9F\x8E\x89"), u"a\U0001F389");
  EXPECT_EQ(utf16_a_utf8(u"\xD83Cx\xDF89"), fffd + "x" + fffd);  // lone surrogates
  EXPECT_EQ(utf16_a_utf8(std::u16string(1, u'\xDC00')), fffd);
}

TEST(Utf, LecturaHaciaAtras) {
  const std::string t = "a\xC3\xB1\x80\xF0\x9F\x8E\x89";
  std::size_t i = t.size();
  EXPECT_EQ(leer_utf8_hacia_atras(t, i), U'\U0001F389');
  EXPECT_EQ(i, 4u);
  EXPECT_EQ(leer_utf8_hacia_atras(t, i), mal_formado);
  EXPECT_EQ(i, 3u);
  EXPECT_EQ(leer_utf8_hacia_atras(t, i), U'ñ');
  EXPECT_EQ(leer_utf8_hacia_atras(t, i), U'a');
  EXPECT_EQ(i, 0u);
}

TEST(Mayusculas, MapeoCompletoSinContexto) {
  struct Caso {
    std::string texto, minusculas, mayusculas;
  };
  const Caso casos[] = {
      {"Straße", "straße", "STRASSE"},
      {"İstanbul", "i\u0307stanbul", "İSTANBUL"},   // the root mapping, not the Turkish one
      {"ŉ", "ŉ", "\u02BCN"},
      {"ǰ", "ǰ", "J\u030C"},
      {"ΣΑΣ", "σασ", "ΣΑΣ"},                          // no final-sigma context
      {"ﬃ", "ﬃ", "FFI"},
      {"ẞ", "ß", "ẞ"},
      {"Ⴀ", "ⴀ", "Ⴀ"},
      {"ა", "ა", "Ა"},                                 // Georgian Mtavruli (Unicode 11)
      {"ABC-xyz 123", "abc-xyz 123", "ABC-XYZ 123"},
      {"x\xFFy", "x" + fffd + "y", "X" + fffd + "Y"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(a_minusculas(c.texto), c.minusculas) << c.texto;
    EXPECT_EQ(a_mayusculas(c.texto), c.mayusculas) << c.texto;
  }
}

TEST(Propiedades, LasQueLeenLosNombresYLosAtajos) {
  // White space at the ends of names and lines.
  for (char32_t c : {U' ', U'\t', U'\n', U'\u0085', U'\u00A0', U'\u1680', U'\u2007', U'\u2028', U'\u3000'}) {
    EXPECT_TRUE(es_espacio_blanco(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'a', U'\u200B', U'\u180E', U'\uFEFF', U'\u0000'}) {
    EXPECT_FALSE(es_espacio_blanco(c)) << static_cast<unsigned>(c);
  }
  // Letters and numbers a Downloads name keeps.
  for (char32_t c : {U'a', U'ñ', U'日', U'\u0345', U'\U0001D400', U'\u10D0', U'\u1C90'}) {
    EXPECT_TRUE(es_alfabetico(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'1', U'-', U'\U0001F389', U'\u0301', U'\u00B2'}) {
    EXPECT_FALSE(es_alfabetico(c)) << static_cast<unsigned>(c);
  }
  EXPECT_EQ(categoria(U'A'), Categoria::Lu);
  EXPECT_EQ(categoria(U'\u0663'), Categoria::Nd);
  EXPECT_EQ(categoria(U'\u216B'), Categoria::Nl);
  EXPECT_EQ(categoria(U'\u00B2'), Categoria::No);
  EXPECT_EQ(categoria(U'\u0301'), Categoria::Mn);
  EXPECT_EQ(categoria(U'\U0001F389'), Categoria::So);
  EXPECT_EQ(categoria(U'\uE000'), Categoria::Co);
  EXPECT_EQ(categoria(U'\U000E0001'), Categoria::Cf);
  EXPECT_EQ(categoria(U'\U0010FFFF'), Categoria::Cn);
  EXPECT_EQ(categoria(0x110000), Categoria::Cn);
  EXPECT_TRUE(es_numero(U'\u2160'));
  EXPECT_TRUE(es_marca(U'\u0903'));
  // Bidi classes and joining types for host names.
  EXPECT_EQ(clase_bidi(U'\u05D0'), ClaseBidi::R);
  EXPECT_EQ(clase_bidi(U'\u0627'), ClaseBidi::AL);
  EXPECT_EQ(clase_bidi(U'\u0661'), ClaseBidi::AN);
  EXPECT_EQ(clase_bidi(U'1'), ClaseBidi::EN);
  EXPECT_EQ(clase_bidi(U'\u0300'), ClaseBidi::NSM);
  EXPECT_EQ(clase_bidi(U'\u07FB'), ClaseBidi::R);  // unassigned, right-to-left by its block
  EXPECT_EQ(tipo_de_union(U'\u0628'), TipoDeUnion::D);
  EXPECT_EQ(tipo_de_union(U'\u0627'), TipoDeUnion::R);
  EXPECT_EQ(clase_combinatoria(U'\u094D'), 9);
  EXPECT_EQ(clase_combinatoria(U'a'), 0);
}

TEST(Propiedades, EscalaresDeUnaTeclaYExtremosDeUnNombre) {
  // A key of the shortcut grammar is one scalar value: a combining sequence is two.
  EXPECT_EQ(contar_escalares("é"), 1u);
  EXPECT_EQ(contar_escalares("e\u0301"), 2u);
  EXPECT_EQ(contar_escalares("\U0001F389"), 1u);
  EXPECT_EQ(contar_escalares("\xE2\x82"), 1u);
  EXPECT_EQ(contar_escalares(""), 0u);
  EXPECT_EQ(recortar_espacios("\u3000\u00A0 a b\u2029\t"), "a b");
  EXPECT_EQ(recortar_espacios("\u200Ba\u200B"), "\u200Ba\u200B");
  EXPECT_EQ(recortar_espacios(" \x80 "), "\x80");
}

TEST(Punycode, IdaYVuelta) {
  struct Caso {
    std::u32string texto;
    std::string codigo;
  };
  const Caso casos[] = {
      {U"bücher", "bcher-kva"},
      {U"ß", "zca"},
      {U"他们为什么不说中文", "ihqwcrb4cv8a8dqg056pqjye"},
      {U"\U0001F4A9", "ls8h"},
      {U"abc", "abc-"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(punycode_codificar(c.texto), c.codigo);
    EXPECT_EQ(punycode_decodificar(c.codigo), c.texto);
  }
  EXPECT_FALSE(punycode_decodificar("b"));           // truncated number
  EXPECT_FALSE(punycode_decodificar("ab-c!"));        // not a digit
  EXPECT_FALSE(punycode_decodificar("\xC3\xA9-a"));   // non-ASCII basic part
  EXPECT_FALSE(punycode_decodificar("99999999999"));  // overflow
}

}  // namespace
}  // namespace brevantix::unicode
