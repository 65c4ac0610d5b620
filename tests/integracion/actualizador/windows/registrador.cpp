// Stands in for the packaged program and for a setup program in the installer tests: writes where it runs
// from, its process id and its arguments as CommandLineToArgvW reads them, as JSON, to the file that
// BREVANTIX_PRUEBA_REGISTRO names (whole, by rename, so a reader never sees half of it). With
// BREVANTIX_PRUEBA_ESPERA set it then keeps running until that file exists, at most 30 seconds.
#include <windows.h>
#include <shellapi.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

std::wstring variable(const wchar_t* nombre) {
  wchar_t valor[2048];
  const DWORD n = GetEnvironmentVariableW(nombre, valor, 2048);
  return n > 0 && n < 2048 ? std::wstring(valor, n) : std::wstring();
}

std::string utf8(std::wstring_view texto) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0, nullptr, nullptr);
  std::string salida(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), salida.data(), n, nullptr, nullptr);
  return salida;
}

}  // namespace

int wmain() {
  const std::wstring registro = variable(L"BREVANTIX_PRUEBA_REGISTRO");
  if (registro.empty()) return 2;
  int n = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &n);
  wchar_t programa[MAX_PATH];
  GetModuleFileNameW(nullptr, programa, MAX_PATH);
  nlohmann::json datos = {{"programa", utf8(programa)}, {"pid", GetCurrentProcessId()}, {"argumentos", nlohmann::json::array()}};
  for (int i = 1; i < n; ++i) datos["argumentos"].push_back(utf8(argv[i]));
  const std::string texto = datos.dump();

  const std::wstring temporal = registro + L".tmp";
  HANDLE h = CreateFileW(temporal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 3;
  DWORD escritos = 0;
  WriteFile(h, texto.data(), static_cast<DWORD>(texto.size()), &escritos, nullptr);
  CloseHandle(h);
  if (!MoveFileExW(temporal.c_str(), registro.c_str(), MOVEFILE_REPLACE_EXISTING)) return 4;

  const std::wstring espera = variable(L"BREVANTIX_PRUEBA_ESPERA");
  for (int i = 0; !espera.empty() && i < 300 && GetFileAttributesW(espera.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  return 0;
}
