// Stands in for "powershell" in the process tests. BREVANTIX_POWERSHELL_DE_PRUEBA chooses what it does:
// unset, it prints its arguments ("A:"), what its standard error is ("E:"), whether the handle named by
// BREVANTIX_ASA_AJENA reached it ("H:"), then the hardware lines; "colgar" starts a grandchild that shares
// its output, writes the grandchild's process id to the file BREVANTIX_PID_DEL_NIETO names, and never ends;
// "nieto" never ends.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>

namespace {

std::wstring variable(const wchar_t* nombre) {
  wchar_t valor[1024];
  const DWORD n = GetEnvironmentVariableW(nombre, valor, 1024);
  return n > 0 && n < 1024 ? std::wstring(valor, n) : std::wstring();
}

void escribir(HANDLE salida, const std::wstring& linea) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, linea.data(), static_cast<int>(linea.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, linea.data(), static_cast<int>(linea.size()), utf8.data(), n, nullptr, nullptr);
  utf8 += "\r\n";
  DWORD escritos = 0;
  WriteFile(salida, utf8.data(), static_cast<DWORD>(utf8.size()), &escritos, nullptr);
}

}  // namespace

int wmain() {
  const HANDLE salida = GetStdHandle(STD_OUTPUT_HANDLE);
  const std::wstring modo = variable(L"BREVANTIX_POWERSHELL_DE_PRUEBA");
  if (modo == L"nieto") Sleep(INFINITE);
  if (modo == L"colgar") {
    SetEnvironmentVariableW(L"BREVANTIX_POWERSHELL_DE_PRUEBA", L"nieto");
    wchar_t propio[MAX_PATH];
    GetModuleFileNameW(nullptr, propio, MAX_PATH);
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    inicio.dwFlags = STARTF_USESTDHANDLES;
    inicio.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    inicio.hStdOutput = salida;
    inicio.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(propio, nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &inicio, &info)) return 1;
    const std::string pid = std::to_string(info.dwProcessId);
    HANDLE archivo = CreateFileW(variable(L"BREVANTIX_PID_DEL_NIETO").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD escritos = 0;
    WriteFile(archivo, pid.data(), static_cast<DWORD>(pid.size()), &escritos, nullptr);
    CloseHandle(archivo);
    Sleep(INFINITE);
  }

  int n = 0;
  wchar_t** argumentos = CommandLineToArgvW(GetCommandLineW(), &n);
  for (int i = 1; i < n; ++i) escribir(salida, std::wstring(L"A:") + argumentos[i]);
  LocalFree(argumentos);
  const DWORD tipo = GetFileType(GetStdHandle(STD_ERROR_HANDLE));
  escribir(salida, tipo == FILE_TYPE_CHAR ? L"E:dispositivo" : L"E:otro");
  const std::wstring ajena = variable(L"BREVANTIX_ASA_AJENA");
  if (!ajena.empty()) {
    DWORD banderas = 0;
    const auto asa = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(ajena)));
    escribir(salida, GetHandleInformation(asa, &banderas) ? L"H:heredada" : L"H:no");
  }
  escribir(salida, L"G:Adaptador de prueba");
  escribir(salida, L"G:Microsoft Basic Display Adapter");
  escribir(salida, L"M:17179869184");
  return 0;
}
