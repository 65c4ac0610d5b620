#pragma once
// Child processes on Windows: CreateProcessW with standard input and error on the null device and standard
// output on a pipe, inheriting only those three handles, with no console window. Each child runs in a job
// object of its own, so killing it also ends whatever it started.

#include <string>
#include <string_view>

#include "plataforma/servicios/procesos.hpp"

namespace brevantix::windows {

class ProcesosWindows final : public Procesos {
 public:
  Resultado<std::unique_ptr<ProcesoHijo>> lanzar(const std::filesystem::path& programa,
                                                 std::span<const std::string> argumentos) override;
  // "powershell", found on the search path (PATH), with the hardware query script.
  Resultado<OrdenDelEquipo> orden_del_equipo() override;
};

// The hardware query: one "G:<name>" line per video controller, then "M:<bytes>" of all memory modules.
extern const std::string_view guion_del_equipo;

// One argument as the C runtime's command-line parser reads it back (CommandLineToArgvW's rules).
std::wstring citar_argumento(std::wstring_view argumento);

// The first "<folder>\<name>" of the PATH folders that is a file; only absolute folders are looked at.
Resultado<std::filesystem::path> buscar_en_la_ruta(std::wstring_view nombre);

}  // namespace brevantix::windows
