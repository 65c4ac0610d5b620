#include "plataforma/windows/instalador_windows.hpp"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>

#include "plataforma/comun/archivos.hpp"
#include "plataforma/windows/procesos_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

constexpr std::string_view lead = "could not install the update: ";

// A Windows Installer package starts as every compound file does.
constexpr std::string_view cabecera_de_paquete = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The setup program reads its command line into one of its strings, 1024 UTF-16 units with the terminator;
// a longer one would reach it cut short.
constexpr std::size_t linea_maxima_del_instalador = 1023;

Resultado<std::filesystem::path> carpeta_temporal() {
  wchar_t ruta[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, ruta);
  if (n == 0 || n > MAX_PATH) return fallo(error_del_sistema("no temporary folder"));
  return std::filesystem::path(std::wstring(ruta, n));
}

// The setups of earlier updates: a running one cannot be deleted and stays.
void quitar_instaladores_anteriores(const std::filesystem::path& carpeta) {
  WIN32_FIND_DATAW datos;
  HANDLE busqueda = FindFirstFileW((carpeta / L"brevantix-setup-*.exe").c_str(), &datos);
  if (busqueda == INVALID_HANDLE_VALUE) return;
  do {
    DeleteFileW((carpeta / datos.cFileName).c_str());
  } while (FindNextFileW(busqueda, &datos));
  FindClose(busqueda);
}

// A new "brevantix-setup-N.exe" in the temporary folder, never replacing a file of that name: an earlier
// setup may still be running from it.
Resultado<std::filesystem::path> escribir_instalador(std::string_view bytes) {
  auto carpeta = carpeta_temporal();
  if (!carpeta) return fallo(carpeta.error());
  quitar_instaladores_anteriores(*carpeta);
  auto archivo = ArchivoNuevo::escribir(
      *carpeta, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!archivo) return fallo("could not write the setup program to " + texto_de_ruta(*carpeta) + ": " + archivo.error());
  const auto base = static_cast<unsigned long long>(GetTickCount64()) ^ GetCurrentProcessId();
  for (unsigned intento = 0; intento < 100; ++intento) {
    const auto ruta = *carpeta / (L"brevantix-setup-" + std::to_wstring(base + intento) + L".exe");
    auto nombrado = archivo->nombrar(ruta);
    if (!nombrado) return fallo("could not name the setup program " + texto_de_ruta(ruta) + ": " + nombrado.error());
    if (*nombrado) return ruta;
  }
  return fallo("could not name the setup program in " + texto_de_ruta(*carpeta) + ": every name is taken");
}

// Closes a handle when the scope ends.
struct Retenido {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Retenido() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  void soltar() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
  }
};

// Opens the setup program so that nobody may write, rename or delete it while the handle is open, and
// checks through that handle that it still holds `bytes`: the temporary folder is open to every program
// of the user, and the name is known from the moment the file has it.
Resultado<HANDLE> retener(const std::filesystem::path& ruta, std::string_view bytes) {
  HANDLE h = CreateFileW(ruta.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fallo(error_del_sistema("could not hold the setup program " + texto_de_ruta(ruta)));
  std::string leido(bytes.size() + 1, '\0');
  std::size_t total = 0;
  for (DWORD n = 1; n > 0 && total < leido.size();) {
    const DWORD parte = static_cast<DWORD>(std::min<std::size_t>(leido.size() - total, 1u << 20));
    if (!ReadFile(h, leido.data() + total, parte, &n, nullptr)) break;
    total += n;
  }
  if (std::string_view(leido.data(), total) != bytes) {
    CloseHandle(h);
    return fallo("the setup program " + texto_de_ruta(ruta) + " was changed before it could start");
  }
  return h;
}

}  // namespace

std::wstring orden_del_instalador(const std::vector<std::wstring>& argumentos) {
  std::wstring cola;
  for (const auto& a : argumentos) {
    if (!cola.empty()) cola += L' ';
    cola += citar_argumento(a);
  }
  std::wstring orden = L"/P /UPDATE /R=";
  for (const wchar_t c : cola) {
    if (c == L'%' || c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'"' || c == L'/') {
      wchar_t codigo[4];
      std::swprintf(codigo, 4, L"%%%02X", static_cast<unsigned>(c));
      orden += codigo;
    } else {
      orden += c;
    }
  }
  return orden;
}

InstaladorWindows::InstaladorWindows(std::vector<std::wstring> argumentos, std::function<void()> antes_de_salir)
    : argumentos_(std::move(argumentos)), antes_de_salir_(std::move(antes_de_salir)) {}

Hecho InstaladorWindows::instalar(std::string_view actualizacion) {
  if (actualizacion.starts_with(cabecera_de_paquete)) {
    return fallo(std::string(lead) + "it is a Windows Installer package, and this program is updated by its own setup program");
  }
  const std::wstring orden = orden_del_instalador(argumentos_);
  auto ruta = escribir_instalador(actualizacion);
  if (!ruta) return fallo(std::string(lead) + ruta.error());
  // Held read-only from here until this process ends, so the system starts what was verified.
  auto retenido = retener(*ruta, actualizacion);
  if (!retenido) {
    DeleteFileW(ruta->c_str());
    return fallo(std::string(lead) + retenido.error());
  }
  Retenido instalador{*retenido};
  // As the shell starts it: the quoted program, a space, the arguments.
  const std::size_t linea = ruta->native().size() + 3 + orden.size();
  if (linea > linea_maxima_del_instalador) {
    instalador.soltar();
    DeleteFileW(ruta->c_str());
    return fallo(std::string(lead) + "the program's command line is too long to pass on to the setup program (" +
                 std::to_string(linea) + " characters with the setup's own, at most " +
                 std::to_string(linea_maxima_del_instalador) + ")");
  }
  // The shell, not CreateProcessW: a setup program that asks for elevation gets its prompt, and the user's
  // refusal is the system's refusal like any other. The shell may hand the start to its extensions, which
  // need COM on this thread (one of the updater's workers).
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW inicio{};
  inicio.cbSize = sizeof inicio;
  inicio.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  inicio.lpVerb = L"open";
  inicio.lpFile = ruta->c_str();
  inicio.lpParameters = orden.c_str();
  inicio.nShow = SW_SHOWNORMAL;
  const bool arrancado = ShellExecuteExW(&inicio);
  const DWORD error = GetLastError();
  if (SUCCEEDED(com)) CoUninitialize();
  if (!arrancado) {
    const auto texto = "the system did not start " + texto_de_ruta(*ruta) + ": " + texto_de_error(error);
    instalador.soltar();
    DeleteFileW(ruta->c_str());
    return fallo(std::string(lead) + texto);
  }
  if (inicio.hProcess) {
    // The setup's progress window may come to the front although this program has the foreground.
    AllowSetForegroundWindow(GetProcessId(inicio.hProcess));
    CloseHandle(inicio.hProcess);
  }
  if (antes_de_salir_) antes_de_salir_();
  // At once, with no clean-up that could wait on another thread or on the web view: the system closes every
  // handle, and the program keeps no file open between operations.
  TerminateProcess(GetCurrentProcess(), 0);
  ExitProcess(0);
}

}  // namespace brevantix::windows
