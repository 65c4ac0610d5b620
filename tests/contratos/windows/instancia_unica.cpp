// The named mutex and pipe under Wine, under the same contract as the double. The other copies are this
// program started again for the copy's role.
#include <windows.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "apoyo/hilos_de_ui.hpp"
#include "contratos/instancia_unica_contrato.hpp"
#include "plataforma/windows/instancia_unica_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::contrato {

using apoyo::UiConBucle;

// A process started as a copy plays it and never reaches the tests.
[[maybe_unused]] const int papel_de_copia = [] {
  if (const char* id = std::getenv(variable_de_copia)) {
    UiConBucle ui;
    windows::InstanciaUnicaWindows copia(ui);
    const int salida = salida_de(copia.iniciar(id, {}));
    std::fflush(nullptr);
    ExitProcess(static_cast<UINT>(salida));
  }
  return 0;
}();

struct InstanciaUnicaWindows {
  UiConBucle ui;
  windows::InstanciaUnicaWindows primera{ui};

  InstanciaUnica& servicio() { return primera; }
  bool en_hilo_ui() { return ui.en_hilo_ui(); }
  Resultado<Papel> otra_copia(const std::string& id) {
    wchar_t propio[MAX_PATH];
    GetModuleFileNameW(nullptr, propio, MAX_PATH);
    std::wstring linea = L"\"" + std::wstring(propio) + L"\"";
    const std::wstring variable = windows::a_utf16(variable_de_copia);
    SetEnvironmentVariableW(variable.c_str(), windows::a_utf16(id).c_str());
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    const bool lanzada = CreateProcessW(nullptr, linea.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(variable.c_str(), nullptr);
    if (!lanzada) return fallo("could not start another copy");
    const bool acabada = WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0;
    DWORD estado = 0;
    GetExitCodeProcess(pi.hProcess, &estado);
    if (!acabada) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (!acabada) return fallo("the other copy did not end");
    return papel_de_salida(static_cast<int>(estado));
  }
};

using Instancias = ::testing::Types<InstanciaUnicaWindows>;
INSTANTIATE_TYPED_TEST_SUITE_P(instancia, ContratoDeInstanciaUnica, Instancias);

}  // namespace brevantix::contrato
