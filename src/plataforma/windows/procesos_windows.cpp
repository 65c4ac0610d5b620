#include "plataforma/windows/procesos_windows.hpp"

#include <windows.h>

#include <array>
#include <algorithm>
#include <utility>
#include <vector>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

// Closes a handle when the scope ends.
class Asa {
 public:
  Asa() = default;
  explicit Asa(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Asa(Asa&& otra) noexcept : h_(otra.soltar()) {}
  Asa& operator=(Asa&& otra) noexcept {
    if (this != &otra) {
      cerrar();
      h_ = otra.soltar();
    }
    return *this;
  }
  ~Asa() { cerrar(); }
  HANDLE get() const { return h_; }
  HANDLE* direccion() { return &h_; }
  HANDLE soltar() { return std::exchange(h_, nullptr); }
  void cerrar() {
    if (h_) CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

class HijoWindows final : public ProcesoHijo {
 public:
  HijoWindows(Asa proceso, Asa trabajo, Asa lectura)
      : proceso_(std::move(proceso)), trabajo_(std::move(trabajo)), lectura_(std::move(lectura)) {}

  ~HijoWindows() override {
    // Never leave a child running. The job also ends the tree when its last handle closes.
    matar();
    esperar();
  }

  Resultado<std::size_t> leer(std::span<char> destino) override {
    DWORD leidos = 0;
    const DWORD pedidos = static_cast<DWORD>(std::min<std::size_t>(destino.size(), 1u << 20));
    if (ReadFile(lectura_.get(), destino.data(), pedidos, &leidos, nullptr)) return leidos;
    const DWORD codigo = GetLastError();
    // Every writer has gone: the end of the output.
    if (codigo == ERROR_BROKEN_PIPE) return 0;
    return fallo(texto_de_error(codigo));
  }

  void matar() override { TerminateJobObject(trabajo_.get(), 1); }

  void esperar() override { WaitForSingleObject(proceso_.get(), INFINITE); }

 private:
  Asa proceso_;
  Asa trabajo_;
  Asa lectura_;
};

Resultado<Asa> abrir_nulo(DWORD acceso) {
  SECURITY_ATTRIBUTES heredable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Asa nulo(CreateFileW(L"NUL", acceso, FILE_SHARE_READ | FILE_SHARE_WRITE, &heredable, OPEN_EXISTING, 0, nullptr));
  if (!nulo.get()) return fallo(error_del_sistema("NUL"));
  return nulo;
}

// A job whose processes all end when it is terminated or its last handle closes.
Resultado<Asa> crear_trabajo() {
  Asa trabajo(CreateJobObjectW(nullptr, nullptr));
  if (!trabajo.get()) return fallo(error_del_sistema("CreateJobObjectW"));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
  limites.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(trabajo.get(), JobObjectExtendedLimitInformation, &limites, sizeof limites)) {
    return fallo(error_del_sistema("SetInformationJobObject"));
  }
  return trabajo;
}

}  // namespace

// Windows PowerShell 5.1 writes to a pipe in the console's OEM code page, which cannot hold most adapter
// names: UTF-8 (without a byte-order mark) is set first, in the same process.
const std::string_view guion_del_equipo =
    "[Console]::OutputEncoding=New-Object System.Text.UTF8Encoding $false; "
    "$ErrorActionPreference='SilentlyContinue'; Get-CimInstance Win32_VideoController | ForEach-Object { 'G:' + "
    "$_.Name }; 'M:' + (Get-CimInstance Win32_PhysicalMemory | Measure-Object -Property Capacity -Sum).Sum";

std::wstring citar_argumento(std::wstring_view argumento) {
  if (!argumento.empty() && argumento.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    return std::wstring(argumento);
  }
  std::wstring citado = L"\"";
  std::size_t barras = 0;
  for (const wchar_t c : argumento) {
    if (c == L'\\') {
      ++barras;
      continue;
    }
    // Backslashes are literal unless a quote follows them: then each is doubled, and the quote escaped.
    citado.append(c == L'"' ? barras * 2 + 1 : barras, L'\\');
    barras = 0;
    citado += c;
  }
  // Before the closing quote every backslash is doubled, so that none escapes it.
  citado.append(barras * 2, L'\\');
  citado += L'"';
  return citado;
}

Resultado<std::filesystem::path> buscar_en_la_ruta(std::wstring_view nombre) {
  const DWORD largo = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  std::wstring ruta(largo, L'\0');
  if (largo) ruta.resize(GetEnvironmentVariableW(L"PATH", ruta.data(), largo));
  std::wstring_view resto = ruta;
  while (!resto.empty()) {
    const auto fin = resto.find(L';');
    std::wstring_view carpeta = resto.substr(0, fin);
    resto.remove_prefix(fin == std::wstring_view::npos ? resto.size() : fin + 1);
    if (carpeta.size() >= 2 && carpeta.front() == L'"' && carpeta.back() == L'"') carpeta = carpeta.substr(1, carpeta.size() - 2);
    // A relative entry would name a folder of whatever the current one is.
    const std::filesystem::path base(carpeta);
    if (carpeta.empty() || !base.is_absolute()) continue;
    auto candidato = base / nombre;
    const DWORD atributos = GetFileAttributesW(candidato.c_str());
    if (atributos != INVALID_FILE_ATTRIBUTES && !(atributos & FILE_ATTRIBUTE_DIRECTORY)) return candidato;
  }
  return fallo(a_utf8(nombre) + " was not found on the search path");
}

Resultado<std::unique_ptr<ProcesoHijo>> ProcesosWindows::lanzar(const std::filesystem::path& programa,
                                                                std::span<const std::string> argumentos) {
  // Never a search: a program named by a relative path could be anyone's.
  if (!programa.is_absolute()) return fallo("not an absolute path: " + texto_de_ruta(programa));

  auto entrada = abrir_nulo(GENERIC_READ);
  if (!entrada) return fallo(entrada.error());
  auto error = abrir_nulo(GENERIC_WRITE);
  if (!error) return fallo(error.error());
  Asa lectura, escritura;
  SECURITY_ATTRIBUTES heredable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!CreatePipe(lectura.direccion(), escritura.direccion(), &heredable, 0)) return fallo(error_del_sistema("CreatePipe"));
  // Our end stays ours.
  SetHandleInformation(lectura.get(), HANDLE_FLAG_INHERIT, 0);
  auto trabajo = crear_trabajo();
  if (!trabajo) return fallo(trabajo.error());

  // The child inherits these three and nothing else, whatever else of ours is inheritable.
  std::array<HANDLE, 3> heredadas = {entrada->get(), escritura.get(), error->get()};
  SIZE_T tamano = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &tamano);
  std::vector<std::byte> memoria(tamano);
  auto* lista = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memoria.data());
  if (!InitializeProcThreadAttributeList(lista, 1, 0, &tamano)) return fallo(error_del_sistema("InitializeProcThreadAttributeList"));
  struct Liberar {
    LPPROC_THREAD_ATTRIBUTE_LIST l;
    ~Liberar() { DeleteProcThreadAttributeList(l); }
  } liberar{lista};
  if (!UpdateProcThreadAttribute(lista, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, heredadas.data(),
                                 heredadas.size() * sizeof(HANDLE), nullptr, nullptr)) {
    return fallo(error_del_sistema("UpdateProcThreadAttribute"));
  }

  STARTUPINFOEXW inicio{};
  inicio.StartupInfo.cb = sizeof inicio;
  inicio.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  inicio.StartupInfo.hStdInput = entrada->get();
  inicio.StartupInfo.hStdOutput = escritura.get();
  inicio.StartupInfo.hStdError = error->get();
  inicio.lpAttributeList = lista;

  std::wstring linea = citar_argumento(programa.native());
  for (const auto& a : argumentos) linea += L' ' + citar_argumento(a_utf16(a));

  // Started suspended and put in the job first, so that nothing it starts can escape the job.
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(programa.c_str(), linea.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT,
                      nullptr, nullptr, &inicio.StartupInfo, &info)) {
    return fallo(error_del_sistema(texto_de_ruta(programa)));
  }
  Asa proceso(info.hProcess), hilo(info.hThread);
  if (!AssignProcessToJobObject(trabajo->get(), proceso.get())) {
    const auto texto = error_del_sistema("AssignProcessToJobObject");
    TerminateProcess(proceso.get(), 1);
    WaitForSingleObject(proceso.get(), INFINITE);
    return fallo(texto);
  }
  ResumeThread(hilo.get());
  // Only the child holds the writing end now: the output ends when the child and its own children do.
  escritura.cerrar();
  return std::make_unique<HijoWindows>(std::move(proceso), std::move(*trabajo), std::move(lectura));
}

Resultado<OrdenDelEquipo> ProcesosWindows::orden_del_equipo() {
  auto programa = buscar_en_la_ruta(L"powershell.exe");
  if (!programa) return fallo(programa.error());
  return OrdenDelEquipo{std::move(*programa), {"-NoProfile", "-NonInteractive", "-Command", std::string(guion_del_equipo)}};
}

}  // namespace brevantix::windows
