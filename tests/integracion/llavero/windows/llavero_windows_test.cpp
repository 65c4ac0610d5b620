// Credential Manager through the credential store: the entry layout every build shares, the size limit,
// and what is read back from entries written by others.
#include <windows.h>
#include <wincred.h>

#include <gtest/gtest.h>

#include <string>

#include "plataforma/windows/llavero_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

// An entry of this test run only, removed at the end whatever happened.
class LlaveroWindowsTest : public ::testing::Test {
 protected:
  // Opens the entry under test before each case. A fatal failure here makes gtest skip the test
  // body, so the tests can use entrada without checking it for null.
  void SetUp() override {
    auto abierta = llavero.abrir(servicio, cuenta);
    ASSERT_TRUE(abierta) << abierta.error().descripcion;
    entrada = std::move(*abierta);
  }
  // Deletes through the system call rather than through entrada, so it also works when SetUp
  // failed or the store misbehaves. The result is ignored because a test may already have deleted
  // the entry.
  void TearDown() override { CredDeleteW(objetivo.c_str(), CRED_TYPE_GENERIC, 0); }

  // Writes the credential as another program would.
  void escribir_a_mano(const void* blob, DWORD bytes) {
    // CREDENTIALW takes pointers to non-const text, so the user name needs a writable buffer that
    // lives until CredWriteW returns. The member objetivo is non-const for the same reason.
    std::wstring usuario = a_utf16(cuenta);
    CREDENTIALW c{};
    c.Type = CRED_TYPE_GENERIC;
    c.TargetName = objetivo.data();
    c.UserName = usuario.data();
    // Differs from the CRED_PERSIST_ENTERPRISE that the store's own entries carry, so reading must
    // not depend on the persistence.
    c.Persist = CRED_PERSIST_LOCAL_MACHINE;
    c.CredentialBlobSize = bytes;
    c.CredentialBlob = static_cast<LPBYTE>(const_cast<void*>(blob));
    // A fatal failure returns only from this helper; the calling test goes on to its next line.
    ASSERT_TRUE(CredWriteW(&c, 0)) << texto_de_error(GetLastError());
  }

  const std::string servicio = "BrevantixPrueba";
  // The process id keeps runs that go on at the same time from sharing an entry.
  const std::string cuenta = "acceso-" + std::to_string(GetCurrentProcessId());
  // The target name is account, dot, service: process 4321 gives "acceso-4321.BrevantixPrueba". It
  // must stay declared after both strings, because members are initialised in declaration order.
  std::wstring objetivo = a_utf16(cuenta + "." + servicio);
  LlaveroWindows llavero;
  std::unique_ptr<EntradaDelLlavero> entrada;
};

TEST_F(LlaveroWindowsTest, IdaYVueltaConLaFormaQueCompartenTodasLasVersiones) {
  const std::string secreto = R"({"correo":"ñandú@x","clave":"日本🎉"})";
  ASSERT_TRUE(entrada->fijar("antes"));
  ASSERT_TRUE(entrada->fijar(secreto));  // replaces
  EXPECT_EQ(entrada->leer(), secreto);

  // Reads the entry with the system call, because a round trip through the store alone would not
  // notice a change of layout.
  PCREDENTIALW c = nullptr;
  ASSERT_TRUE(CredReadW(objetivo.c_str(), CRED_TYPE_GENERIC, 0, &c));
  EXPECT_EQ(c->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
  EXPECT_EQ(std::wstring(c->UserName), a_utf16(cuenta));
  EXPECT_EQ(c->Persist, static_cast<DWORD>(CRED_PERSIST_ENTERPRISE));
  EXPECT_EQ(c->Flags, 0u);
  EXPECT_EQ(c->AttributeCount, 0u);
  const std::wstring ancho = a_utf16(secreto);
  // UTF-16 little-endian, no terminator.
  ASSERT_EQ(c->CredentialBlobSize, ancho.size() * 2);
  // The blob has no terminator, so the length must be given explicitly.
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(c->CredentialBlob), ancho.size()), ancho);
  CredFree(c);

  ASSERT_TRUE(entrada->borrar());
  // Once the entry is gone, reading it and deleting it again both report sin_entrada.
  EXPECT_EQ(entrada->leer().error().tipo, TipoDeFalloDelLlavero::sin_entrada);
  EXPECT_EQ(entrada->borrar().error().tipo, TipoDeFalloDelLlavero::sin_entrada);
}

TEST_F(LlaveroWindowsTest, ElLimiteSeCuentaEnBytesUtf16YLoAnteriorQueda) {
  struct Caso {
    std::string secreto;
    bool cabe;
  };
  std::string emojis;
  // 640 emojis make 1280 units, which is 2560 bytes: exactly the limit.
  for (int i = 0; i < 640; ++i) emojis += "🎉";  // two UTF-16 units each
  // At two bytes a unit, 1280 units fill the 2560 bytes and 1281 need 2562. The last case is 1281
  // bytes long in UTF-8 but still 1280 units, so a limit counted on the UTF-8 text would wrongly
  // reject it.
  const Caso casos[] = {
      {std::string(1280, 'x'), true},
      {std::string(1281, 'x'), false},
      {emojis, true},
      {emojis + "x", false},
      {std::string(1280, 'x').replace(0, 1, "ñ"), true},  // two UTF-8 bytes, one unit
  };
  for (const auto& caso : casos) {
    // Stores a known value first, so that a rejected write can be shown to leave it untouched.
    ASSERT_TRUE(entrada->fijar("anterior"));
    const auto fijado = entrada->fijar(caso.secreto);
    EXPECT_EQ(fijado.has_value(), caso.cabe) << caso.secreto.size();
    if (caso.cabe) {
      EXPECT_EQ(entrada->leer(), caso.secreto);
    } else {
      EXPECT_EQ(fijado.error().tipo, TipoDeFalloDelLlavero::demasiado_largo);
      EXPECT_EQ(fijado.error().descripcion,
                "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
      EXPECT_EQ(entrada->leer(), "anterior");
    }
  }
}

TEST_F(LlaveroWindowsTest, LoEscritoPorOtroSeLeeYUnBlobInservibleNo) {
  const wchar_t hola[] = L"hola";
  // Eight bytes are the four letters without the terminator, the form the store itself writes.
  escribir_a_mano(hola, 8);
  EXPECT_EQ(entrada->leer(), "hola");

  // An empty blob is an entry with an empty secret, which reads as success and not as a missing
  // entry.
  escribir_a_mano(nullptr, 0);
  EXPECT_EQ(entrada->leer(), "");

  escribir_a_mano("abc", 3);  // odd length
  EXPECT_EQ(entrada->leer().error().tipo, TipoDeFalloDelLlavero::datos_inservibles);

  // A high surrogate followed by an ordinary letter. The six bytes are an even length, so only the
  // conversion from UTF-16 can reject them.
  const wchar_t suelta[] = {L'a', static_cast<wchar_t>(0xD800), L'b'};
  escribir_a_mano(suelta, sizeof suelta);
  EXPECT_EQ(entrada->leer().error().tipo, TipoDeFalloDelLlavero::datos_inservibles);
}

TEST(LlaveroWindows, CadaCodigoDelSistemaConSuTipoYSuTexto) {
  struct Caso {
    unsigned long codigo;
    TipoDeFalloDelLlavero tipo;
    std::string texto;
  };
  // Code 5 has no name in the table of texts, so its message falls back to the number.
  const Caso casos[] = {
      {1168, TipoDeFalloDelLlavero::sin_entrada, "No matching entry found in secure storage"},
      {1312, TipoDeFalloDelLlavero::sin_acceso, "Couldn't access platform secure storage: Windows ERROR_NO_SUCH_LOGON_SESSION"},
      {2202, TipoDeFalloDelLlavero::almacen, "Platform secure storage failure: Windows ERROR_BAD_USERNAME"},
      {1004, TipoDeFalloDelLlavero::almacen, "Platform secure storage failure: Windows ERROR_INVALID_FLAGS"},
      {87, TipoDeFalloDelLlavero::almacen, "Platform secure storage failure: Windows ERROR_INVALID_PARAMETER"},
      {5, TipoDeFalloDelLlavero::almacen, "Platform secure storage failure: Windows error code 5"},
  };
  for (const auto& caso : casos) {
    const auto f = fallo_de_credenciales(caso.codigo);
    EXPECT_EQ(f.tipo, caso.tipo) << caso.codigo;
    EXPECT_EQ(f.descripcion, caso.texto);
  }
  LlaveroWindows llavero;
  // The explicit length of 3 keeps the embedded NUL, where a plain literal would stop at "a". Such
  // an account cannot be a NUL-terminated Windows string, and opening it is an error.
  EXPECT_EQ(llavero.abrir("Brevantix", std::string("a\0b", 3)).error().tipo, TipoDeFalloDelLlavero::almacen);
}

}  // namespace
}  // namespace brevantix::windows
