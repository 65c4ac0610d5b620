// Minisign keys and signatures made by the minisign CLI, read and checked; altered ones refused, as tables.
#include <gtest/gtest.h>

#include <functional>

#include "actualizador/minisign.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/firmas_minisign.hpp"

namespace brevantix::actualizador {
namespace {

using dobles::base64;

// Checks reading a public key, and then a whole verification, against keys and signatures
// generated once for the suite. The helpers open the Base64 wrapper, change one text line or the
// decoded bytes of one line, and wrap the result again, so a refused input stays close to a good
// one. The tables then compare exact error texts, which shows which check refused it. de_base64
// throws on bad input, since the helpers are meant to start from well-formed files.
std::string de_base64(std::string_view texto) {
  auto r = de_base64_estricto(texto);
  if (!r) throw std::runtime_error("not base64");
  return *r;
}

// The newline is dropped but a "\r" would stay, and a last line without a newline still counts.
std::vector<std::string> lineas(const std::string& texto) {
  std::vector<std::string> r;
  std::istringstream s(texto);
  for (std::string l; std::getline(s, l);) r.push_back(l);
  return r;
}

// Ends the last line with a newline too, so unir(lineas(t)) gives back t exactly when t ends in a
// newline.
std::string unir(const std::vector<std::string>& l) {
  std::string r;
  for (const auto& x : l) r += x + "\n";
  return r;
}

// Changes the decoded bytes of line `n` of a Base64-wrapped file.
std::string cambiar_linea_binaria(const std::string& archivo_b64, std::size_t n, const std::function<void(std::string&)>& f) {
  auto l = lineas(de_base64(archivo_b64));
  std::string bytes = de_base64(l[n]);
  f(bytes);
  l[n] = base64(bytes);
  return base64(unir(l));
}

// Works on the text lines themselves, so `f` may also add or remove lines.
std::string cambiar_lineas(const std::string& archivo_b64, const std::function<void(std::vector<std::string>&)>& f) {
  auto l = lineas(de_base64(archivo_b64));
  f(l);
  return base64(unir(l));
}

// Passes on the error of the first step that fails, so a row can expect a text from the
// preparation or from the check itself.
Hecho verificar(std::string_view clave, std::string_view firma, std::string_view datos) {
  auto v = preparar_verificacion(clave, firma);
  if (!v) return fallo(v.error());
  return verificar_minisign(v->clave, v->firma, datos);
}

// Keys and signatures are made once and shared through static members. The tests only read them
// and alter copies; a test that changed one would affect the others.
class Minisign : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Comes first, because the file and both key pairs are placed under its root.
    carpeta_ = new dobles::CarpetasDoble();
    archivo_ = carpeta_->raiz / "brevantix";
    // The literal is split because "E" is a hex digit and would otherwise be read as part of the
    // \x escape. The length is 4 + 100000 + 3 = 100007 bytes, well over the 32 KiB limit, as the
    // refused legacy row needs.
    datos_ = std::string("\x7f" "ELF") + std::string(100000, 'x') + "fin";
    dobles::escribir_todo(archivo_, datos_);
    propia_ = dobles::ClavesMinisign::generar(carpeta_->raiz, "propia");
    ajena_ = dobles::ClavesMinisign::generar(carpeta_->raiz, "ajena");
    prehash_ = propia_.firmar(archivo_);
    // The second argument asks for a legacy signature; without it the file is signed in the
    // default, prehashed mode.
    legado_ = propia_.firmar(archivo_, true);
    // A legacy signature covers the file itself, which is checked only up to 32 KiB.
    const auto pequeno = carpeta_->raiz / "pequeno";
    // Exactly 32768 bytes, the largest size still accepted in legacy mode, so the accepted legacy
    // row also tests the limit.
    pequeno_ = datos_.substr(0, 32 * 1024);
    dobles::escribir_todo(pequeno, pequeno_);
    legado_pequeno_ = propia_.firmar(pequeno, true);
    // Needed for the row that switches the algorithm to legacy: with the large file the size limit
    // would refuse it before the signature was compared.
    prehash_pequeno_ = propia_.firmar(pequeno);
    de_otra_ = ajena_.firmar(archivo_);
  }
  static void TearDownTestSuite() { delete carpeta_; }

  inline static dobles::CarpetasDoble* carpeta_ = nullptr;
  inline static std::filesystem::path archivo_;
  inline static std::string datos_, prehash_, legado_, de_otra_, pequeno_, legado_pequeno_, prehash_pequeno_;
  inline static dobles::ClavesMinisign propia_, ajena_;
};

TEST_F(Minisign, LeeLaClavePublica) {
  const auto c = leer_clave_minisign(propia_.publica_base64);
  ASSERT_TRUE(c) << c.error();
  // The key id the CLI prints in the comment is the id bytes read as a little-endian number, in hex
  // without leading zeros.
  const auto comentario = lineas(dobles::leer_todo(propia_.publica))[0];
  unsigned long long id = 0;
  // Starts at byte 7 so that byte 0 ends up lowest: the bytes 34 12 followed by six zeros give
  // 0x1234, printed as "1234".
  for (int i = 7; i >= 0; --i) id = id << 8 | c->id[i];
  // A 64-bit number takes up to 16 hex digits, plus the closing null.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%llX", id);
  // The leading space makes the whole id match, not just the tail of a longer one.
  EXPECT_TRUE(comentario.ends_with(std::string(" ") + hex)) << comentario;

  const std::string texto = "the update key is not a minisign public key";
  const std::vector<std::pair<std::string, std::string>> malas = {
      {"not base64", "@@@@"},
      {"key line only", base64(lineas(dobles::leer_todo(propia_.publica))[1])},
      {"no untrusted comment", cambiar_lineas(propia_.publica_base64, [](auto& l) { l[0] = "comment: x"; })},
      {"another algorithm", cambiar_linea_binaria(propia_.publica_base64, 1, [](std::string& b) { b[1] = 'D'; })},
      {"short key", cambiar_linea_binaria(propia_.publica_base64, 1, [](std::string& b) { b.pop_back(); })},
      {"extra line", cambiar_lineas(propia_.publica_base64, [](auto& l) { l.push_back("x"); })},
  };
  // Whatever is wrong with the key, the caller gets the same text.
  for (const auto& [nombre, clave] : malas) EXPECT_EQ(leer_clave_minisign(clave), std::unexpected(texto)) << nombre;
  // Windows line ends are read too.
  EXPECT_TRUE(leer_clave_minisign(cambiar_lineas(propia_.publica_base64, [](auto& l) {
    // unir adds "\n" after each line, so every line ends in "\r\n".
    for (auto& x : l) x += "\r";
  })));
}

TEST_F(Minisign, VerificaYRechaza) {
  struct Caso {
    std::string nombre, clave, firma, datos;
    std::string error;  // empty: accepted
  };
  std::string corrupto = datos_;
  // One flipped bit is enough. Position 5000 lies within the first 32768 bytes, so the shortened
  // copy in the legacy row is corrupted as well.
  corrupto[5000] ^= 1;
  const std::string k = propia_.publica_base64;
  // Given when the key ids differ. The row that writes the expected id over bytes 2 to 9 of a
  // foreign signature gets past this comparison and fails with no_coincide instead.
  const std::string otra_clave = "the update was signed with another key than the program's update key";
  const std::string no_coincide = "the update's signature does not match the downloaded file";
  const std::vector<Caso> casos = {
      {"prehashed (ED)", k, prehash_, datos_, ""},
      {"legacy (Ed)", k, legado_pequeno_, pequeno_, ""},
      {"legacy over 64 KiB", k, legado_, datos_,
       "the update is signed in minisign's legacy mode, which is checked only for files up to 32 KiB: sign it in "
       "minisign's default mode"},
      {"untrusted comment is not signed", k, cambiar_lineas(prehash_, [](auto& l) { l[0] = "untrusted comment: otro"; }), datos_, ""},
      {"signed by another key", k, de_otra_, datos_, otra_clave},
      {"checked with another key", ajena_.publica_base64, prehash_, datos_, otra_clave},
      {"corrupted download", k, prehash_, corrupto, no_coincide},
      {"truncated download", k, prehash_, datos_.substr(0, datos_.size() - 1), no_coincide},
      {"legacy, corrupted", k, legado_pequeno_, corrupto.substr(0, 32 * 1024), no_coincide},
      {"another key id written in", k,
       cambiar_linea_binaria(de_otra_, 1, [&](std::string& b) { b.replace(2, 8, de_base64(lineas(de_base64(prehash_))[1]).substr(2, 8)); }),
       datos_, no_coincide},
      {"algorithm switched to legacy", k, cambiar_linea_binaria(prehash_pequeno_, 1, [](std::string& b) { b[1] = 'd'; }),
       pequeno_, no_coincide},
      {"trusted comment changed", k, cambiar_lineas(prehash_, [](auto& l) { l[2] = "trusted comment: otra cosa"; }), datos_,
       "the update's signature has a trusted comment that was not signed with it"},
      {"unknown algorithm", k, cambiar_linea_binaria(prehash_, 1, [](std::string& b) { b[0] = 'X'; }), datos_,
       "the update's signature could not be decoded: unknown signature algorithm"},
      {"short signature", k, cambiar_linea_binaria(prehash_, 1, [](std::string& b) { b.pop_back(); }), datos_,
       "the update's signature could not be decoded: the signature line is malformed"},
      {"short global signature", k, cambiar_linea_binaria(prehash_, 3, [](std::string& b) { b.pop_back(); }), datos_,
       "the update's signature could not be decoded: the global signature line is malformed"},
      {"no trusted comment", k, cambiar_lineas(prehash_, [](auto& l) { l.erase(l.begin() + 2, l.end()); }), datos_,
       "the update's signature could not be decoded: it is not a minisign signature file"},
      {"raw .minisig text instead of its Base64", k, de_base64(prehash_), datos_,
       "the update's signature could not be decoded: it is not Base64 text"},
      {"Base64 with a line break", k, prehash_.substr(0, 20) + "\n" + prehash_.substr(20), datos_,
       "the update's signature could not be decoded: it is not Base64 text"},
      {"missing signature", k, "", datos_, "the update has no signature"},
      {"no key configured", "", prehash_, datos_, "no update key is configured in this build: updates cannot be verified"},
      {"unreadable key", "RWQ=", prehash_, datos_, "the update key is not a minisign public key"},
  };
  for (const auto& c : casos) {
    const auto r = verificar(c.clave, c.firma, c.datos);
    if (c.error.empty()) {
      // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
      EXPECT_TRUE(r) << c.nombre << ": " << r.error();
    } else {
      EXPECT_EQ(r, std::unexpected(c.error)) << c.nombre;
    }
  }
}

}  // namespace
}  // namespace brevantix::actualizador
