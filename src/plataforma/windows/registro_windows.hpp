#pragma once
// Reading values under HKEY_LOCAL_MACHINE in the 64-bit view, whatever the process: the machine's own
// values, never the copies the system keeps for 32-bit programs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevantix::windows {

// A REG_SZ or REG_EXPAND_SZ value as UTF-8, trailing NULs dropped; none when the key or value is missing,
// of another type, or not valid UTF-16.
std::optional<std::string> leer_texto_de_la_maquina(const wchar_t* clave, const wchar_t* valor);
// A REG_DWORD value.
std::optional<std::uint32_t> leer_dword_de_la_maquina(const wchar_t* clave, const wchar_t* valor);

// Every surrogate paired.
bool es_utf16_valido(std::wstring_view texto);

}  // namespace brevantix::windows
