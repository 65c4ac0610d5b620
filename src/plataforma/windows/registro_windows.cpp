/*
 * Reads single values under HKEY_LOCAL_MACHINE: the key is opened read-only, the value queried,
 * and the key closed again on return, so nothing is kept between calls. A failure comes back as
 * nullopt without its reason. Text is read in two queries and must pass the surrogate check before
 * it becomes UTF-8.
 */
#include "plataforma/windows/registro_windows.hpp"

#include <windows.h>

#include <cstring>
#include <vector>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

// Owns the key for one call. Not copyable, since two owners would close the same handle twice.
class Clave {
 public:
  explicit Clave(const wchar_t* ruta) {
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ruta, 0, KEY_READ | KEY_WOW64_64KEY, &h_) != ERROR_SUCCESS) h_ = nullptr;
  }
  Clave(const Clave&) = delete;
  Clave& operator=(const Clave&) = delete;
  ~Clave() {
    if (h_) RegCloseKey(h_);
  }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

}  // namespace

bool es_utf16_valido(std::wstring_view texto) {
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const wchar_t c = texto[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      // The low surrogate must follow at once: D83D DE00 passes and is skipped as a pair, while
      // D83D at the end or before 0041 fails.
      if (i + 1 == texto.size() || texto[i + 1] < 0xDC00 || texto[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> leer_texto_de_la_maquina(const wchar_t* clave, const wchar_t* valor) {
  const Clave k(clave);
  if (!k.get()) return std::nullopt;
  // First the size, then the data.
  DWORD tipo = 0, bytes = 0;
  if (RegQueryValueExW(k.get(), valor, nullptr, &tipo, nullptr, &bytes) != ERROR_SUCCESS) return std::nullopt;
  if (tipo != REG_SZ && tipo != REG_EXPAND_SZ) return std::nullopt;
  std::vector<BYTE> datos(bytes);
  if (RegQueryValueExW(k.get(), valor, nullptr, &tipo, datos.data(), &bytes) != ERROR_SUCCESS) return std::nullopt;
  // The value can change between the two queries, so type and size are checked again; 5 bytes,
  // say, are not whole UTF-16 units.
  if ((tipo != REG_SZ && tipo != REG_EXPAND_SZ) || bytes % sizeof(wchar_t) != 0 || bytes > datos.size()) return std::nullopt;
  std::wstring texto(bytes / sizeof(wchar_t), L'\0');
  if (bytes) std::memcpy(texto.data(), datos.data(), bytes);
  while (!texto.empty() && texto.back() == L'\0') texto.pop_back();
  if (!es_utf16_valido(texto)) return std::nullopt;
  return a_utf8(texto);
}

std::optional<std::uint32_t> leer_dword_de_la_maquina(const wchar_t* clave, const wchar_t* valor) {
  const Clave k(clave);
  if (!k.get()) return std::nullopt;
  DWORD tipo = 0, dato = 0, bytes = sizeof dato;
  // `bytes` goes in as the room in `dato` and comes back as the stored size.
  if (RegQueryValueExW(k.get(), valor, nullptr, &tipo, reinterpret_cast<BYTE*>(&dato), &bytes) != ERROR_SUCCESS ||
      tipo != REG_DWORD || bytes != sizeof dato) {
    return std::nullopt;
  }
  return dato;
}

}  // namespace brevantix::windows
