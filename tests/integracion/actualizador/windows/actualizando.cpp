// Plays the running program in the update tests: installs the setup program named by its first argument
// through InstaladorWindows, passing on the rest of its arguments. Before ending it writes the file that
// BREVANTIX_PRUEBA_LIBERADO names, as the program lets go of its single-instance lock there: "retenido" when
// no setup in the temporary folder could be opened for deletion then, "suelto" otherwise. A failure is
// printed with status 3; returning from a successful install is status 4.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plataforma/comun/archivos.hpp"
#include "plataforma/windows/instalador_windows.hpp"

int wmain() {
  int n = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &n);
  if (n < 2) return 2;
  auto bytes = brevantix::leer_archivo(argv[1], 64 * 1024 * 1024);
  if (!bytes) {
    std::printf("%s\n", bytes.error().c_str());
    return 2;
  }
  std::vector<std::wstring> argumentos(argv + 2, argv + n);
  brevantix::windows::InstaladorWindows instalador(std::move(argumentos), [] {
    wchar_t ruta[MAX_PATH];
    const DWORD largo = GetEnvironmentVariableW(L"BREVANTIX_PRUEBA_LIBERADO", ruta, MAX_PATH);
    if (largo == 0 || largo >= MAX_PATH) return;
    // Whether another program could still replace the setup (open it to delete or rename it) now that it runs.
    const char* estado = "retenido";
    wchar_t temporal[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temporal);
    WIN32_FIND_DATAW datos;
    HANDLE busqueda = FindFirstFileW((std::wstring(temporal) + L"brevantix-setup-*.exe").c_str(), &datos);
    if (busqueda != INVALID_HANDLE_VALUE) {
      do {
        HANDLE otro = CreateFileW((std::wstring(temporal) + datos.cFileName).c_str(), DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (otro != INVALID_HANDLE_VALUE) {
          estado = "suelto";
          CloseHandle(otro);
        }
      } while (FindNextFileW(busqueda, &datos));
      FindClose(busqueda);
    }
    HANDLE h = CreateFileW(ruta, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      DWORD escrito = 0;
      WriteFile(h, estado, static_cast<DWORD>(std::strlen(estado)), &escrito, nullptr);
      CloseHandle(h);
    }
  });
  auto hecho = instalador.instalar(*bytes);
  if (!hecho) {
    std::printf("%s\n", hecho.error().c_str());
    std::fflush(stdout);
    return 3;
  }
  return 4;
}
