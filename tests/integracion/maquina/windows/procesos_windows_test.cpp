// Child processes and the hardware query, with a stand-in "powershell" put first on the search path.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "dobles/carpetas_doble.hpp"
#include "maquina/consulta_del_equipo.hpp"
#include "maquina/respuesta_del_equipo.hpp"
#include "plataforma/windows/gestor_de_archivos_windows.hpp"
#include "plataforma/windows/procesos_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

std::wstring variable(const wchar_t* nombre) {
  wchar_t valor[32768];
  const DWORD n = GetEnvironmentVariableW(nombre, valor, 32768);
  return std::wstring(valor, n < 32768 ? n : 0);
}

// Sets an environment variable for the test's length (the children inherit it).
class VariableTemporal {
 public:
  VariableTemporal(const wchar_t* nombre, const std::wstring& valor) : nombre_(nombre), antes_(variable(nombre)) {
    SetEnvironmentVariableW(nombre, valor.c_str());
  }
  ~VariableTemporal() { SetEnvironmentVariableW(nombre_, antes_.empty() ? nullptr : antes_.c_str()); }

 private:
  const wchar_t* nombre_;
  std::wstring antes_;
};

std::filesystem::path carpeta_del_suplente() {
  wchar_t propio[MAX_PATH];
  GetModuleFileNameW(nullptr, propio, MAX_PATH);
  return std::filesystem::path(propio).parent_path() / L"powershell_de_prueba";
}

std::vector<std::string> lineas(const std::string& texto) {
  std::vector<std::string> salida;
  std::istringstream entrada(texto);
  for (std::string linea; std::getline(entrada, linea);) {
    if (linea.ends_with('\r')) linea.pop_back();
    salida.push_back(linea);
  }
  return salida;
}

TEST(ProcesosWindows, LaConsultaDelEquipoLlegaAlPowershellDeLaRutaConSusArgumentosIntactos) {
  const auto carpeta = carpeta_del_suplente();
  VariableTemporal ruta(L"PATH", L"relativa;" + carpeta.native() + L";" + variable(L"PATH"));
  // An inheritable handle of ours that the child must not get.
  HANDLE ajena = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetHandleInformation(ajena, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  VariableTemporal asa(L"BREVANTIX_ASA_AJENA", std::to_wstring(reinterpret_cast<std::uintptr_t>(ajena)));

  ProcesosWindows procesos;
  auto consulta = consulta_del_equipo(procesos);
  EXPECT_EQ(consulta.programa, carpeta / L"powershell.exe");
  const std::string salida = ejecutar_consulta(procesos, consulta);
  CloseHandle(ajena);

  const std::vector<std::string> esperadas = {
      "A:-NoProfile",
      "A:-NonInteractive",
      "A:-Command",
      "A:[Console]::OutputEncoding=New-Object System.Text.UTF8Encoding $false; "
      "$ErrorActionPreference='SilentlyContinue'; Get-CimInstance Win32_VideoController | ForEach-Object { 'G:' + "
      "$_.Name }; 'M:' + (Get-CimInstance Win32_PhysicalMemory | Measure-Object -Property Capacity -Sum).Sum",
      "E:dispositivo",  // the null device
      "H:no",
      "G:Adaptador de prueba",
      "G:Microsoft Basic Display Adapter",
      "M:17179869184",
  };
  EXPECT_EQ(lineas(salida), esperadas);
  const auto leida = leer_respuesta_del_equipo(salida);
  EXPECT_EQ(leida.graficas, std::vector<std::string>{"Adaptador de prueba"});
  EXPECT_EQ(leida.memoria_instalada, 17179869184u);
}

TEST(ProcesosWindows, SinPowershellEnLaRutaNoHayConsulta) {
  dobles::CarpetasDoble vacia;
  VariableTemporal ruta(L"PATH", vacia.raiz.native());
  ProcesosWindows procesos;
  EXPECT_EQ(procesos.orden_del_equipo().error(), "powershell.exe was not found on the search path");
  EXPECT_EQ(ejecutar_consulta(procesos, consulta_del_equipo(procesos)), "");
  EXPECT_FALSE(procesos.lanzar("powershell.exe", {}));  // never looked up
}

TEST(ProcesosWindows, UnaConsultaColgadaSeMataConTodoLoQueEmpezo) {
  dobles::CarpetasDoble c;
  const auto archivo_del_pid = c.raiz / L"nieto.pid";
  VariableTemporal modo(L"BREVANTIX_POWERSHELL_DE_PRUEBA", L"colgar");
  VariableTemporal pid(L"BREVANTIX_PID_DEL_NIETO", archivo_del_pid.native());
  ProcesosWindows procesos;
  // Long enough for the stand-in to start its grandchild on a busy machine.
  const ConsultaDelEquipo consulta{carpeta_del_suplente() / L"powershell.exe", {}, std::chrono::seconds(4)};

  // The stand-in never ends by itself: only the deadline ends this call.
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(ejecutar_consulta(procesos, consulta), "");
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(3900));

  // The grandchild shared the output pipe; the job ended it with its parent.
  std::ifstream leido(archivo_del_pid);
  DWORD numero = 0;
  ASSERT_TRUE(leido >> numero) << "the stand-in did not start its grandchild";
  HANDLE nieto = OpenProcess(SYNCHRONIZE, FALSE, numero);
  if (nieto) {
    EXPECT_EQ(WaitForSingleObject(nieto, 60000), WAIT_OBJECT_0) << "the grandchild outlived the deadline";
    CloseHandle(nieto);
  }
}

TEST(ProcesosWindows, LosArgumentosSeCitanComoLosLeeElSistema) {
  for (const std::wstring argumento :
       {L"", L"simple", L"con blanco", L"comilla\"dentro", L"barra\\", L"barras al final\\\\", L"\\\"", L"a\\\\b c", L"ñ 日本"}) {
    const std::wstring linea = L"programa " + citar_argumento(argumento);
    int n = 0;
    wchar_t** leidos = CommandLineToArgvW(linea.c_str(), &n);
    ASSERT_EQ(n, 2) << a_utf8(linea);
    EXPECT_EQ(std::wstring(leidos[1]), argumento) << a_utf8(linea);
    LocalFree(leidos);
  }
}

// Only the command line: under Wine every child gets the Unix standard streams of the test runner, so an
// Explorer left running would hold the runner's output open.
TEST(ProcesosWindows, ElExploradorRecibeLaRutaEntreComillasSinMas) {
  EXPECT_EQ(linea_del_explorador(L"C:\\Users\\ana\\Downloads\\mvp (1).png"),
            L"explorer /select,\"C:\\Users\\ana\\Downloads\\mvp (1).png\"");
}

}  // namespace
}  // namespace brevantix::windows
