#include "plataforma/windows/texto_windows.hpp"

#include <windows.h>

#include <climits>

namespace brevantix::windows {

std::wstring a_utf16(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring salida(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), salida.data(), n);
  return salida;
}

std::string a_utf8(std::wstring_view utf16) {
  if (utf16.empty() || utf16.size() > INT_MAX) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
  std::string salida(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), salida.data(), n, nullptr, nullptr);
  return salida;
}

std::string texto_de_ruta(const std::filesystem::path& ruta) { return a_utf8(ruta.native()); }

std::string texto_de_error(unsigned long codigo) {
  wchar_t* mensaje = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, codigo, 0, reinterpret_cast<wchar_t*>(&mensaje), 0, nullptr);
  std::wstring_view texto(mensaje ? mensaje : L"", n);
  // The system ends its texts with a line break.
  while (!texto.empty() && (texto.back() == L'\n' || texto.back() == L'\r' || texto.back() == L' ')) texto.remove_suffix(1);
  std::string salida = texto.empty() ? "Unknown error" : a_utf8(texto);
  if (mensaje) LocalFree(mensaje);
  return salida + " (os error " + std::to_string(codigo) + ")";
}

std::string error_del_sistema(std::string_view que) {
  const DWORD codigo = GetLastError();
  return std::string(que) + ": " + texto_de_error(codigo);
}

}  // namespace brevantix::windows
