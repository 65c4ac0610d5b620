// Machine facts from the registry and the system under Wine. Wine's prefix has a MachineGuid of its own
// and lists the host's network interfaces; the tests change the GUID value and put it back.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "maquina/identificador.hpp"
#include "plataforma/windows/sistema_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

// The tests write under this machine-wide key, so they need the right to change it.
constexpr const wchar_t* clave_cripto = L"SOFTWARE\\Microsoft\\Cryptography";

// The MachineGuid value of one registry view, restored at the end.
class ValorDePrueba {
 public:
  // vista selects the 64-bit or the 32-bit registry view. On failure the key stays null, which the
  // test must check through abierto before writing.
  explicit ValorDePrueba(REGSAM vista) {
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, clave_cripto, 0, nullptr, 0, KEY_READ | KEY_WRITE | vista, nullptr, &k_, nullptr) !=
        ERROR_SUCCESS) {
      k_ = nullptr;
      return;
    }
    DWORD bytes = 0;
    // The first query asks only for the type and size, the second reads the bytes. The type is
    // kept as well because the tests overwrite the value with other types.
    if (RegQueryValueExW(k_, L"MachineGuid", nullptr, &tipo_, nullptr, &bytes) == ERROR_SUCCESS) {
      antes_.emplace(bytes, BYTE{0});
      RegQueryValueExW(k_, L"MachineGuid", nullptr, &tipo_, antes_->data(), &bytes);
    }
  }
  // Puts back the old bytes with their old type, or deletes the value if there was none. It also
  // runs when a fatal assertion leaves the test early.
  ~ValorDePrueba() {
    if (!k_) return;
    if (antes_) {
      RegSetValueExW(k_, L"MachineGuid", 0, tipo_, antes_->data(), static_cast<DWORD>(antes_->size()));
    } else {
      RegDeleteValueW(k_, L"MachineGuid");
    }
    RegCloseKey(k_);
  }
  bool abierto() const { return k_ != nullptr; }
  // The size is in bytes, not characters, and the data is written exactly as given, with or
  // without a terminator.
  void poner(DWORD tipo, const void* datos, DWORD bytes) {
    ASSERT_EQ(RegSetValueExW(k_, L"MachineGuid", 0, tipo, static_cast<const BYTE*>(datos), bytes), ERROR_SUCCESS);
  }
  void poner_texto(const std::wstring& texto) {  // with its terminator, and one more
    // One NUL is appended and c_str supplies another, hence the 2: "de-32-bits" has 10 characters
    // and is written as 12, or 24 bytes.
    poner(REG_SZ, (texto + L'\0').c_str(), static_cast<DWORD>((texto.size() + 2) * sizeof(wchar_t)));
  }

 private:
  HKEY k_ = nullptr;
  DWORD tipo_ = REG_SZ;
  // Empty means the value did not exist, which differs from a value of zero bytes.
  std::optional<std::basic_string<BYTE>> antes_;
};

TEST(MaquinaWindows, ElGuidDeLaMaquinaEsElDeLaVistaDe64Bits) {
  // Both views are saved before anything is written, and both are restored when the test ends.
  ValorDePrueba de64(KEY_WOW64_64KEY);
  ValorDePrueba de32(KEY_WOW64_32KEY);
  ASSERT_TRUE(de64.abierto() && de32.abierto());
  SistemaWindows sistema;
  // Wine's own value first: a GUID.
  const auto propio = sistema.guid_de_la_maquina();
  ASSERT_TRUE(propio);
  // 32 hexadecimal digits and four hyphens.
  EXPECT_EQ(propio->size(), 36u) << *propio;

  // Each view gets a different text, so the result shows which one was read.
  de64.poner_texto(L" ABCD-Ñ-64 ");
  de32.poner_texto(L"de-32-bits");
  EXPECT_EQ(sistema.guid_de_la_maquina(), " ABCD-Ñ-64 ");  // trailing NULs dropped; blanks are the caller's
  const auto entrada = entrada_del_identificador(sistema);
  ASSERT_TRUE(entrada);
  EXPECT_TRUE(entrada->starts_with("brevantix|abcd-")) << *entrada;  // trimmed and lower-cased there

  // 18 bytes are the nine letters without a terminator: the reader must go by the stored size and
  // must not cut the last letter.
  de64.poner(REG_EXPAND_SZ, L"expandido", 18);
  EXPECT_EQ(sistema.guid_de_la_maquina(), "expandido");
  // A number is not text, so the result is no identifier rather than "7".
  const DWORD numero = 7;
  de64.poner(REG_DWORD, &numero, sizeof numero);
  EXPECT_EQ(sistema.guid_de_la_maquina(), std::nullopt);
  // A low surrogate with no high one before it is invalid UTF-16. The value is refused as a whole,
  // not read with a replacement character.
  const wchar_t suelta[] = {L'a', static_cast<wchar_t>(0xDC00), L'\0'};
  de64.poner(REG_SZ, suelta, sizeof suelta);
  EXPECT_EQ(sistema.guid_de_la_maquina(), std::nullopt);
}

TEST(MaquinaWindows, LaPrimeraDireccionFisicaNoNula) {
  // Wine lists the host's interfaces: the loopback (all zero) first, then at least one with an address.
  SistemaWindows sistema;
  const auto direccion = sistema.primera_direccion_fisica();
  ASSERT_TRUE(direccion);
  // The extra parentheses keep the comma inside the template arguments from splitting the macro's
  // arguments.
  EXPECT_NE(*direccion, (std::array<std::uint8_t, 6>{}));
}

TEST(MaquinaWindows, ElSondeoDelSistema) {
  SistemaWindows sistema;
  const auto datos = sistema.sondear();
  // Counts every processor group, since one group holds at most 64 logical processors.
  EXPECT_EQ(datos.procesadores.size(), GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  ASSERT_FALSE(datos.procesadores.empty());
  EXPECT_FALSE(datos.procesadores.front().empty());
  EXPECT_GT(datos.memoria_total, 0u);
  EXPECT_GE(datos.nucleos_fisicos, 1u);
  EXPECT_LE(datos.nucleos_fisicos, datos.procesadores.size());
  ASSERT_TRUE(datos.nombre_largo);
  EXPECT_NE(datos.nombre_largo->find("Windows"), std::string::npos) << *datos.nombre_largo;
}

TEST(MaquinaWindows, ElNombreDelSistemaSinProductNameYEnWindows11) {
  struct Caso {
    std::optional<std::string> producto, compilacion;
    std::optional<std::uint32_t> mayor;
    std::optional<std::string> largo;
    std::string de_reserva;
  };
  // The build decides the name: 19045 stays Windows 10, while 22000 and 22631 turn each "Windows
  // 10" in the product name into "Windows 11", even without a major version. A build that is not
  // wholly a number, such as "22631a", changes nothing and gives 0 in the reserve name when the
  // major version is absent too. Without a product name there is no long name.
  const Caso casos[] = {
      {std::nullopt, "22631", 10, std::nullopt, "Windows 11 (22631)"},
      {"Windows 10 Pro", "22631", 10, "Windows 11 Pro", "Windows 11 (22631)"},
      {"Windows 10 Pro", "19045", 10, "Windows 10 Pro", "Windows 10 (19045)"},
      {"Windows 10 Home for Windows 10 Users", "22000", std::nullopt, "Windows 11 Home for Windows 11 Users", "Windows 11 (22000)"},
      {"Windows 10 Pro", "22631a", std::nullopt, "Windows 10 Pro", "Windows 0 (22631a)"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Windows 0 ()"},
  };
  for (const auto& caso : casos) {
    const auto nombre = nombre_de_windows(caso.producto, caso.compilacion, caso.mayor);
    EXPECT_EQ(nombre.largo, caso.largo) << caso.de_reserva;
    EXPECT_EQ(nombre.de_reserva, caso.de_reserva);
  }
}

}  // namespace
}  // namespace brevantix::windows
