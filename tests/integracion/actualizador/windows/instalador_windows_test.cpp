// The setup program and the passive update under the real system: a passive install puts the files, the
// Start-menu shortcut and the uninstall entry in place and the uninstaller takes them away but not the
// user's data; an update started through InstaladorWindows ends the program at once with status 0 and the
// setup starts the new version with the program's arguments; the executable's version record reads back.
#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/identidad.hpp"
#include "plataforma/comun/archivos.hpp"
#include "plataforma/windows/instalador_windows.hpp"
#include "plataforma/windows/procesos_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const wchar_t* const clave_desinstalar = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\com.quorvant.brevantix";

// The build's paths are Unix paths; Wine shows the root of that file system as drive Z:.
fs::path de_la_compilacion(const char* ruta) {
  std::wstring w = a_utf16(ruta);
  for (auto& c : w) c = c == L'/' ? L'\\' : c;
  return fs::path(w.starts_with(L"\\") ? L"Z:" + w : w);
}

fs::path carpeta_conocida(REFKNOWNFOLDERID id) {
  wchar_t* ruta = nullptr;
  EXPECT_EQ(SHGetKnownFolderPath(id, 0, nullptr, &ruta), S_OK);
  fs::path salida = ruta ? ruta : L"";
  CoTaskMemFree(ruta);
  return salida;
}

fs::path carpeta_de_la_prueba() {
  wchar_t temporal[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temporal);
  const auto* prueba = testing::UnitTest::GetInstance()->current_test_info();
  fs::path carpeta = fs::path(temporal) / (std::string("instalador-") + prueba->name());
  fs::remove_all(carpeta);
  fs::create_directories(carpeta);
  return carpeta;
}

struct Proceso {
  HANDLE manejador = nullptr;
  ~Proceso() {
    if (manejador) CloseHandle(manejador);
  }
  // The exit status, or nothing if it still runs after `plazo`.
  std::optional<DWORD> esperar(std::chrono::milliseconds plazo) const {
    if (WaitForSingleObject(manejador, static_cast<DWORD>(plazo.count())) != WAIT_OBJECT_0) return std::nullopt;
    DWORD estado = 0;
    GetExitCodeProcess(manejador, &estado);
    return estado;
  }
};

// `linea` is the whole command line, the program's quoted path first.
std::unique_ptr<Proceso> arrancar(const fs::path& programa, const std::wstring& resto) {
  std::wstring linea = L"\"" + programa.native() + L"\" " + resto;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(programa.c_str(), linea.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    ADD_FAILURE() << error_del_sistema("CreateProcessW " + texto_de_ruta(programa));
    return nullptr;
  }
  CloseHandle(pi.hThread);
  auto proceso = std::make_unique<Proceso>();
  proceso->manejador = pi.hProcess;
  return proceso;
}

std::wstring citado(const std::wstring& argumento) { return L"\"" + argumento + L"\""; }

// What the stand-in program or setup recorded, once the file is there (within `plazo`).
std::optional<nlohmann::json> registro(const fs::path& archivo, std::chrono::milliseconds plazo) {
  const auto fin = std::chrono::steady_clock::now() + plazo;
  for (;;) {
    if (auto texto = leer_archivo(archivo)) return nlohmann::json::parse(*texto);
    if (std::chrono::steady_clock::now() >= fin) return std::nullopt;
    std::this_thread::sleep_for(50ms);
  }
}

bool esperar_hasta(const std::function<bool()>& condicion, std::chrono::milliseconds plazo) {
  const auto fin = std::chrono::steady_clock::now() + plazo;
  while (!condicion()) {
    if (std::chrono::steady_clock::now() >= fin) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

std::optional<std::wstring> valor_de_texto(const wchar_t* nombre) {
  wchar_t valor[1024];
  DWORD largo = sizeof valor;
  if (RegGetValueW(HKEY_CURRENT_USER, clave_desinstalar, nombre, RRF_RT_REG_SZ, nullptr, valor, &largo) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(valor);
}

std::optional<DWORD> valor_numerico(const wchar_t* nombre) {
  DWORD valor = 0;
  DWORD largo = sizeof valor;
  if (RegGetValueW(HKEY_CURRENT_USER, clave_desinstalar, nombre, RRF_RT_REG_DWORD, nullptr, &valor, &largo) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return valor;
}

bool hay_entrada_de_desinstalacion() {
  HKEY clave = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, clave_desinstalar, 0, KEY_READ, &clave) != ERROR_SUCCESS) return false;
  RegCloseKey(clave);
  return true;
}

fs::path carpeta_instalada() { return carpeta_conocida(FOLDERID_LocalAppData) / L"Programs" / L"Brevantix"; }

// Whether a process whose image name starts with `prefijo` is running.
bool corre_un_proceso(std::wstring_view prefijo) {
  HANDLE foto = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (foto == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W proceso{};
  proceso.dwSize = sizeof proceso;
  bool hallado = false;
  for (bool hay = Process32FirstW(foto, &proceso); hay && !hallado; hay = Process32NextW(foto, &proceso)) {
    hallado = std::wstring_view(proceso.szExeFile).starts_with(prefijo);
  }
  CloseHandle(foto);
  return hallado;
}

// A setup left waiting on a question, or a stand-in left running, would keep the test's output open: a
// failed test ends them.
void terminar_restos() {
  HANDLE foto = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (foto == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W proceso{};
  proceso.dwSize = sizeof proceso;
  for (bool hay = Process32FirstW(foto, &proceso); hay; hay = Process32NextW(foto, &proceso)) {
    const std::wstring_view nombre = proceso.szExeFile;
    if (!nombre.starts_with(L"brevantix-setup-") && nombre != L"brevantix.exe" && nombre != L"registrador_de_prueba.exe") continue;
    if (HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, proceso.th32ProcessID)) {
      TerminateProcess(h, 1);
      CloseHandle(h);
    }
  }
  CloseHandle(foto);
}

class Instalador : public testing::Test {
 protected:
  void SetUp() override {
    carpeta_ = carpeta_de_la_prueba();
    registro_ = carpeta_ / L"registro.json";
    SetEnvironmentVariableW(L"BREVANTIX_PRUEBA_REGISTRO", registro_.c_str());
    SetEnvironmentVariableW(L"BREVANTIX_PRUEBA_LIBERADO", (carpeta_ / L"liberado").c_str());
  }
  void TearDown() override {
    if (HasFailure()) terminar_restos();
    SetEnvironmentVariableW(L"BREVANTIX_PRUEBA_REGISTRO", nullptr);
    SetEnvironmentVariableW(L"BREVANTIX_PRUEBA_LIBERADO", nullptr);
    SetEnvironmentVariableW(L"BREVANTIX_PRUEBA_ESPERA", nullptr);
  }

  fs::path carpeta_;
  fs::path registro_;
};

TEST_F(Instalador, UnaInstalacionPasivaPoneArchivosAccesoYEntradaYLaDesinstalacionLosQuitaSinTocarLosDatos) {
  const fs::path instalada = carpeta_instalada();
  auto setup = arrancar(de_la_compilacion(BREVANTIX_INSTALADOR_DE_PRUEBA), L"/P");
  ASSERT_TRUE(setup);
  ASSERT_EQ(setup->esperar(60s), 0u);

  for (const auto* archivo : {L"brevantix.exe", L"WebView2Loader.dll", L"desinstalar.exe"}) {
    EXPECT_TRUE(fs::is_regular_file(instalada / archivo)) << texto_de_ruta(instalada / archivo);
  }
  const fs::path acceso = carpeta_conocida(FOLDERID_Programs) / L"Brevantix.lnk";
  EXPECT_TRUE(fs::is_regular_file(acceso)) << texto_de_ruta(acceso);

  EXPECT_EQ(valor_de_texto(L"DisplayName"), L"Brevantix");
  EXPECT_EQ(valor_de_texto(L"DisplayVersion"), L"0.6.2");
  EXPECT_EQ(valor_de_texto(L"Publisher"), L"Quorvant");
  EXPECT_EQ(valor_de_texto(L"DisplayIcon"), (instalada / L"brevantix.exe").native() + L",0");
  EXPECT_EQ(valor_de_texto(L"InstallLocation"), instalada.native());
  EXPECT_EQ(valor_de_texto(L"UninstallString"), citado((instalada / L"desinstalar.exe").native()));
  EXPECT_EQ(valor_de_texto(L"QuietUninstallString"), citado((instalada / L"desinstalar.exe").native()) + L" /S");
  EXPECT_EQ(valor_numerico(L"VersionMajor"), 0u);
  EXPECT_EQ(valor_numerico(L"VersionMinor"), 6u);
  // In KiB: the packaged files are some hundreds of KiB at least.
  const auto tamano = valor_numerico(L"EstimatedSize");
  ASSERT_TRUE(tamano);
  EXPECT_GE(*tamano, fs::file_size(instalada / L"brevantix.exe") / 1024);

  // The user's data, where the program keeps it.
  const fs::path ajustes = carpeta_conocida(FOLDERID_RoamingAppData) / L"com.quorvant.brevantix" / L"atajos.json";
  const fs::path bitacora = carpeta_conocida(FOLDERID_LocalAppData) / L"com.quorvant.brevantix" / L"logs" / L"atajos.log";
  for (const auto& archivo : {ajustes, bitacora}) {
    fs::create_directories(archivo.parent_path());
    std::ofstream(archivo) << "{}";
  }

  // The uninstaller copies itself away and runs from there: the one started ends before the work is done.
  auto desinstalar = arrancar(instalada / L"desinstalar.exe", L"/S");
  ASSERT_TRUE(desinstalar);
  ASSERT_EQ(desinstalar->esperar(60s), 0u);
  EXPECT_TRUE(esperar_hasta([&] { return !fs::exists(instalada) && !hay_entrada_de_desinstalacion(); }, 30s))
      << "still there: " << texto_de_ruta(instalada);
  EXPECT_FALSE(fs::exists(acceso));
  EXPECT_TRUE(fs::is_regular_file(ajustes));
  EXPECT_TRUE(fs::is_regular_file(bitacora));
  fs::remove_all(ajustes.parent_path());
  fs::remove_all(bitacora.parent_path().parent_path());
}

// Spaces, quotes, backslashes before a quote and at the end, non-ASCII text, an empty argument, and words
// the setup's own parser would take for its switches.
const std::vector<std::wstring> argumentos_originales = {
    L"con espacio", L"comillas \"dentro\"", L"ñandú ✓ 日本", L"C:\\ruta con\\", L"", L"/S", L"/D=C:\\otra", L"100%", L"a\\\"b",
};

std::vector<std::string> en_utf8(const std::vector<std::wstring>& argumentos) {
  std::vector<std::string> salida;
  for (const auto& a : argumentos) salida.push_back(a_utf8(a));
  return salida;
}

std::wstring linea_de(const fs::path& primero, const std::vector<std::wstring>& resto) {
  std::wstring linea = citado(primero.native());
  for (const auto& a : resto) linea += L" " + citar_argumento(a);
  return linea;
}

TEST_F(Instalador, UnaActualizacionArrancaElInstaladorEnModoPasivoYElProgramaTerminaAlMomentoConEstadoCero) {
  const fs::path suelta = carpeta_ / L"suelta";
  SetEnvironmentVariableW(L"BREVANTIX_PRUEBA_ESPERA", suelta.c_str());
  // An earlier update's setup, left in the temporary folder: this one takes it away.
  wchar_t temporal[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temporal);
  const fs::path anterior = fs::path(temporal) / L"brevantix-setup-1.exe";
  std::ofstream(anterior) << "MZ";
  // The stand-in setup keeps running until told: the program must not wait for it.
  auto programa = arrancar(de_la_compilacion(BREVANTIX_ACTUALIZANDO),
                           linea_de(de_la_compilacion(BREVANTIX_REGISTRADOR), argumentos_originales));
  ASSERT_TRUE(programa);
  EXPECT_EQ(programa->esperar(10s), 0u);
  // Until the program ended, no other program could replace the setup it had verified and started.
  EXPECT_EQ(leer_archivo(carpeta_ / L"liberado").value_or("(none)"), "retenido");
  EXPECT_FALSE(fs::exists(anterior));

  const auto datos = registro(registro_, 10s);
  ASSERT_TRUE(datos);
  HANDLE setup = OpenProcess(SYNCHRONIZE, FALSE, (*datos)["pid"].get<DWORD>());
  ASSERT_TRUE(setup);
  EXPECT_EQ(WaitForSingleObject(setup, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the setup ended with the program";
  std::ofstream(suelta).close();
  EXPECT_EQ(WaitForSingleObject(setup, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(setup);

  const auto argumentos = (*datos)["argumentos"].get<std::vector<std::string>>();
  ASSERT_EQ(argumentos.size(), 3u);
  EXPECT_EQ(argumentos[0], "/P");
  EXPECT_EQ(argumentos[1], "/UPDATE");
  EXPECT_TRUE(argumentos[2].starts_with("/R="));
  EXPECT_EQ(argumentos[2].find_first_of(" \t\"/", 1), std::string::npos) << argumentos[2];
}

TEST_F(Instalador, LaActualizacionPasivaArrancaLaNuevaVersionInstaladaConLosArgumentosDelPrograma) {
  auto programa = arrancar(de_la_compilacion(BREVANTIX_ACTUALIZANDO),
                           linea_de(de_la_compilacion(BREVANTIX_INSTALADOR_DE_PRUEBA), argumentos_originales));
  ASSERT_TRUE(programa);
  EXPECT_EQ(programa->esperar(10s), 0u);

  // The stand-in packaged as brevantix.exe records how the setup started it.
  const auto datos = registro(registro_, 60s);
  ASSERT_TRUE(datos) << "the installed program was not started";
  EXPECT_EQ((*datos)["programa"].get<std::string>(), texto_de_ruta(carpeta_instalada() / L"brevantix.exe"));
  EXPECT_EQ((*datos)["argumentos"].get<std::vector<std::string>>(), en_utf8(argumentos_originales));
  EXPECT_EQ(valor_de_texto(L"DisplayVersion"), L"0.6.2");
}

// The installed program is still running (its image locked) for a moment after the setup starts: the
// update waits for it instead of asking the user to retry.
TEST_F(Instalador, LaActualizacionEsperaAQueElProgramaInstaladoTermineYLoReemplaza) {
  auto primera = arrancar(de_la_compilacion(BREVANTIX_INSTALADOR_DE_PRUEBA), L"/S");
  ASSERT_TRUE(primera);
  ASSERT_EQ(primera->esperar(60s), 0u);
  const fs::path instalado = carpeta_instalada() / L"brevantix.exe";
  const fs::path suelta = carpeta_ / L"suelta";
  SetEnvironmentVariableW(L"BREVANTIX_PRUEBA_ESPERA", suelta.c_str());
  auto en_marcha = arrancar(instalado, L"vieja");
  ASSERT_TRUE(en_marcha);
  ASSERT_TRUE(registro(registro_, 10s));
  SetEnvironmentVariableW(L"BREVANTIX_PRUEBA_ESPERA", nullptr);

  auto programa = arrancar(de_la_compilacion(BREVANTIX_ACTUALIZANDO),
                           linea_de(de_la_compilacion(BREVANTIX_INSTALADOR_DE_PRUEBA), argumentos_originales));
  ASSERT_TRUE(programa);
  EXPECT_EQ(programa->esperar(10s), 0u);
  // The setup runs while the installed program still holds its image; let it go then: the setup waits ten
  // seconds at most, and a busy machine needs the rest of them to end the old program.
  EXPECT_TRUE(esperar_hasta([] { return corre_un_proceso(L"brevantix-setup-"); }, 30s)) << "the setup did not start";
  std::ofstream(suelta).close();
  ASSERT_EQ(en_marcha->esperar(30s), 0u);

  const bool reemplazado = esperar_hasta(
      [&] {
        auto datos = registro(registro_, 0ms);
        return datos && (*datos)["argumentos"].get<std::vector<std::string>>() == en_utf8(argumentos_originales);
      },
      60s);
  EXPECT_TRUE(reemplazado) << "the new version was not started";
  // Nothing of this update is left running for the next test (or the next run of this one) to meet.
  EXPECT_TRUE(esperar_hasta([] { return !corre_un_proceso(L"brevantix-setup-") && !corre_un_proceso(L"brevantix.exe"); }, 60s));
}

// Each refusal is install's failure text, nothing is left in the temporary folder, and the program goes on
// (this test is the program) without letting go of its lock.
TEST_F(Instalador, UnaActualizacionQueNoArrancaEsUnFalloYElProgramaSigue) {
  const struct {
    std::string bytes;
    std::vector<std::wstring> argumentos;
    std::string texto;
  } casos[] = {
      // The system's own refusal.
      {"esto no es un programa", {L"x"}, "could not install the update: the system did not start "},
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "msi", {},
       "could not install the update: it is a Windows Installer package"},
      {"MZ", {std::wstring(1000, L'a')}, "could not install the update: the program's command line is too long"},
  };
  wchar_t temporal[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temporal);
  const auto setups = [&] {
    std::set<fs::path> encontrados;
    for (const auto& entrada : fs::directory_iterator(temporal)) {
      if (entrada.path().filename().native().starts_with(L"brevantix-setup-")) encontrados.insert(entrada.path());
    }
    return encontrados;
  };
  const auto antes = setups();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.texto);
    bool liberado = false;
    InstaladorWindows instalador(caso.argumentos, [&] { liberado = true; });
    auto hecho = instalador.instalar(caso.bytes);
    ASSERT_FALSE(hecho);
    EXPECT_TRUE(hecho.error().starts_with(caso.texto)) << hecho.error();
    EXPECT_FALSE(liberado);
  }
  // None of these setups is left (earlier ones may go too, as before every update).
  for (const auto& setup : setups()) EXPECT_TRUE(antes.contains(setup)) << texto_de_ruta(setup);
}

// The texts of the visible top-level windows of process `pid` and of their controls, one entry per window.
std::vector<std::wstring> ventanas_de(DWORD pid) {
  struct Busqueda {
    DWORD pid;
    std::vector<std::wstring> textos;
  } busqueda{pid, {}};
  EnumWindows(
      [](HWND ventana, LPARAM datos) -> BOOL {
        auto& b = *reinterpret_cast<Busqueda*>(datos);
        DWORD suyo = 0;
        GetWindowThreadProcessId(ventana, &suyo);
        if (suyo != b.pid || !IsWindowVisible(ventana)) return TRUE;
        std::wstring texto;
        const auto anadir = [](HWND v, LPARAM t) -> BOOL {
          wchar_t parte[2048];
          GetWindowTextW(v, parte, 2048);
          *reinterpret_cast<std::wstring*>(t) += std::wstring(parte) + L"\n";
          return TRUE;
        };
        anadir(ventana, reinterpret_cast<LPARAM>(&texto));
        EnumChildWindows(ventana, anadir, reinterpret_cast<LPARAM>(&texto));
        b.textos.push_back(texto);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&busqueda));
  return busqueda.textos;
}

HWND ventana_con(DWORD pid, std::wstring_view texto) {
  struct Busqueda {
    DWORD pid;
    std::wstring_view texto;
    HWND hallada = nullptr;
  } busqueda{pid, texto};
  EnumWindows(
      [](HWND ventana, LPARAM datos) -> BOOL {
        auto& b = *reinterpret_cast<Busqueda*>(datos);
        DWORD suyo = 0;
        GetWindowThreadProcessId(ventana, &suyo);
        if (suyo != b.pid || !IsWindowVisible(ventana)) return TRUE;
        std::wstring propio;
        EnumChildWindows(
            ventana,
            [](HWND v, LPARAM t) -> BOOL {
              wchar_t parte[2048];
              GetWindowTextW(v, parte, 2048);
              *reinterpret_cast<std::wstring*>(t) += parte;
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&propio));
        if (propio.find(b.texto) == std::wstring::npos) return TRUE;
        b.hallada = ventana;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&busqueda));
  return busqueda.hallada;
}

const wchar_t* const cliente_webview2 = L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
const std::wstring descarga_webview2 = L"https://developer.microsoft.com/microsoft-edge/webview2/";

// An interactive install says when the WebView2 Runtime is missing (as under Wine), names its download page
// and lets the user go on; with a runtime registered for the user it asks nothing.
TEST_F(Instalador, SinElRuntimeDeWebView2LaInstalacionInteractivaLoDiceConSuPaginaYPuedeSeguir) {
  for (const bool con_runtime : {false, true}) {
    SCOPED_TRACE(con_runtime ? "runtime registered" : "no runtime");
    if (con_runtime) {
      const wchar_t version[] = L"131.0.2903.70";
      ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, cliente_webview2, L"pv", REG_SZ, version, sizeof version), ERROR_SUCCESS);
    }
    auto setup = arrancar(de_la_compilacion(BREVANTIX_INSTALADOR_DE_PRUEBA), L"");
    ASSERT_TRUE(setup);
    const DWORD pid = GetProcessId(setup->manejador);
    // The first window is the question or, without one, the first page of the wizard.
    ASSERT_TRUE(esperar_hasta([&] { return !ventanas_de(pid).empty(); }, 30s));
    HWND aviso = ventana_con(pid, descarga_webview2);
    if (con_runtime) {
      EXPECT_FALSE(aviso);
    } else {
      ASSERT_TRUE(aviso);
      // The Spanish text arrives whole (the script is read as UTF-8).
      const auto textos = ventanas_de(pid);
      EXPECT_TRUE(std::ranges::any_of(textos, [](const std::wstring& t) {
        return t.find(L"Brevantix necesita Microsoft Edge WebView2 Runtime, que no está instalado") != std::wstring::npos;
      }));
      PostMessageW(aviso, WM_COMMAND, IDYES, 0);
      // "Yes" goes on to the wizard.
      EXPECT_TRUE(esperar_hasta(
          [&] { return !ventana_con(pid, descarga_webview2) && !ventanas_de(pid).empty(); }, 30s));
    }
    EXPECT_FALSE(setup->esperar(0ms)) << "the setup ended";
    TerminateProcess(setup->manejador, 1);
    setup->esperar(10s);
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\EdgeUpdate");
}

// The executable's version record, icon group, manifest and header flags, read back from the file.
TEST(RecursosWindows, ElEjecutableLlevaSuVersionSuIconoYSuManifiesto) {
  const fs::path ejecutable = de_la_compilacion(BREVANTIX_CON_RECURSOS);
  {
    // Terminal-Server aware, from the optional header as the loader reads it.
    std::ifstream archivo(ejecutable, std::ios::binary);
    IMAGE_DOS_HEADER dos{};
    archivo.read(reinterpret_cast<char*>(&dos), sizeof dos);
    IMAGE_NT_HEADERS64 nt{};
    archivo.seekg(dos.e_lfanew).read(reinterpret_cast<char*>(&nt), sizeof nt);
    ASSERT_TRUE(archivo);
    ASSERT_EQ(nt.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    EXPECT_NE(nt.OptionalHeader.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE, 0) << std::hex
        << nt.OptionalHeader.DllCharacteristics;
  }
  DWORD nada = 0;
  const DWORD tamano = GetFileVersionInfoSizeW(ejecutable.c_str(), &nada);
  ASSERT_GT(tamano, 0u) << error_del_sistema("GetFileVersionInfoSizeW");
  std::vector<std::byte> info(tamano);
  ASSERT_TRUE(GetFileVersionInfoW(ejecutable.c_str(), 0, tamano, info.data()));

  VS_FIXEDFILEINFO* fija = nullptr;
  UINT largo = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fija), &largo));
  const auto version = [](DWORD alta, DWORD baja) {
    return std::to_string(HIWORD(alta)) + "." + std::to_string(LOWORD(alta)) + "." + std::to_string(HIWORD(baja)) +
           "." + std::to_string(LOWORD(baja));
  };
  EXPECT_EQ(version(fija->dwFileVersionMS, fija->dwFileVersionLS), "0.6.2.0");
  EXPECT_EQ(version(fija->dwProductVersionMS, fija->dwProductVersionLS), "0.6.2.0");
  EXPECT_EQ(fija->dwFileType, static_cast<DWORD>(VFT_APP));

  const auto texto = [&](const wchar_t* nombre) -> std::string {
    wchar_t* valor = nullptr;
    UINT n = 0;
    if (!VerQueryValueW(info.data(), (std::wstring(L"\\StringFileInfo\\000004b0\\") + nombre).c_str(),
                        reinterpret_cast<void**>(&valor), &n) || !valor) {
      return "(none)";
    }
    return a_utf8(valor);
  };
  EXPECT_EQ(texto(L"ProductName"), config::producto);
  EXPECT_EQ(texto(L"FileDescription"), config::producto);
  EXPECT_EQ(texto(L"CompanyName"), config::autores);
  EXPECT_EQ(texto(L"ProductVersion"), config::version);
  EXPECT_EQ(texto(L"FileVersion"), config::version);
  EXPECT_EQ(texto(L"Comments"), config::descripcion);
  EXPECT_EQ(texto(L"LegalCopyright"), "© 2026 Quorvant");
  EXPECT_EQ(texto(L"OriginalFilename"), "brevantix.exe");

  HMODULE modulo = LoadLibraryExW(ejecutable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_TRUE(modulo) << error_del_sistema("LoadLibraryExW");
  // The icon group: a 6-byte header whose last word counts the images of config/icons/icon.ico.
  HRSRC grupo = FindResourceW(modulo, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_TRUE(grupo);
  const auto* cabecera = static_cast<const WORD*>(LockResource(LoadResource(modulo, grupo)));
  EXPECT_EQ(cabecera[2], 6u);

  HRSRC manifiesto = FindResourceW(modulo, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_TRUE(manifiesto);
  const std::string xml(static_cast<const char*>(LockResource(LoadResource(modulo, manifiesto))),
                        SizeofResource(modulo, manifiesto));
  for (const char* parte : {">PerMonitorV2, PerMonitor<", ">true/pm<", "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                            "level=\"asInvoker\"", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "version=\"0.6.2.0\"",
                            "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"}) {
    EXPECT_NE(xml.find(parte), std::string::npos) << parte;
  }
  FreeLibrary(modulo);
}

}  // namespace
}  // namespace brevantix::windows
