// The restart starts the program again with its own command line, unchanged: spaces, quotes, empty and
// non-ASCII arguments included; the old process ends with status 0.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "plataforma/windows/ejecutable_propio_windows.hpp"
#include "plataforma/windows/procesos_windows.hpp"
#include "plataforma/windows/reinicio_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

// The process id in the name keeps two runs at the same time apart: process 4242 gets
// reinicio-4242 under the temporary folder. create_directories accepts a folder that is already
// there.
std::filesystem::path carpeta_de_prueba() {
  wchar_t temporal[MAX_PATH];
  GetTempPathW(MAX_PATH, temporal);
  auto c = std::filesystem::path(temporal) / (L"reinicio-" + std::to_wstring(GetCurrentProcessId()));
  std::filesystem::create_directories(c);
  return c;
}

// Runs reinicio_de_prueba.exe once and lets it restart itself. The first run finds no ".primera"
// marker, writes it and restarts; the copy finds the marker and writes its arguments to registro,
// which is compared with what was sent.
TEST(reinicio, LaNuevaCopiaRecibeLosArgumentosDeLaPrimera) {
  auto yo = ruta_del_ejecutable();
  ASSERT_TRUE(yo) << yo.error();
  const auto programa = yo->parent_path() / L"reinicio_de_prueba.exe";
  const auto registro = carpeta_de_prueba() / L"registro ñ.txt";
  // The record's path is in the list because the helper writes down its first argument too. The
  // empty argument comes back as a blank line.
  const std::vector<std::string> argumentos{texto_de_ruta(registro), "con espacios", "ñandú € 日本", "\"comillas\" y \\",
                                            "", "--otro"};
  std::wstring linea = citar_argumento(programa.wstring());
  for (const auto& a : argumentos) linea += L" " + citar_argumento(a_utf16(a));

  STARTUPINFOW inicio{};
  inicio.cb = sizeof inicio;
  PROCESS_INFORMATION p{};
  // CreateProcessW may write into the command line buffer, so linea is not const and is passed
  // through data().
  ASSERT_TRUE(CreateProcessW(programa.c_str(), linea.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &inicio, &p))
      << error_del_sistema("CreateProcessW");
  CloseHandle(p.hThread);
  // This handle covers the first process alone; the copy is another process, which is why its file
  // is polled for below.
  ASSERT_EQ(WaitForSingleObject(p.hProcess, 20000), WAIT_OBJECT_0);
  // 99 is a status the helper does not return, so it can't be mistaken for one of its own.
  DWORD estado = 99;
  GetExitCodeProcess(p.hProcess, &estado);
  CloseHandle(p.hProcess);
  EXPECT_EQ(estado, 0u) << "the restarted process ends with status 0";

  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The helper renames the finished file into place, so once it exists it can be read whole.
  while (!std::filesystem::exists(registro) && std::chrono::steady_clock::now() < fin) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(std::filesystem::exists(registro)) << "the new copy never started";
  std::vector<std::string> recibidos;
  {
    std::ifstream entrada(registro, std::ios::binary);
    for (std::string l; std::getline(entrada, l);) recibidos.push_back(l);
  }
  EXPECT_EQ(recibidos, argumentos);
  std::error_code ignorado;
  std::filesystem::remove_all(registro.parent_path(), ignorado);
}

TEST(reinicio, SinEjecutableOConUnoQueNoArrancaDaElMotivoYNoTermina) {
  ReinicioWindows sin_ruta(fallo("no path"), L"x");
  EXPECT_EQ(sin_ruta.reiniciar(), "could not restart: no path");
  // reiniciar() gives back a reason when the restart fails; that the checks after it run at all
  // shows that this process was not ended.
  ReinicioWindows ausente(std::filesystem::path(L"C:\\no-existe\\brevantix.exe"), L"brevantix.exe");
  EXPECT_FALSE(ausente.pedido());
  ausente.pedir();
  EXPECT_TRUE(ausente.pedido());
  const std::string motivo = ausente.reiniciar();
  EXPECT_TRUE(motivo.starts_with("could not restart C:\\no-existe\\brevantix.exe: ")) << motivo;
  EXPECT_NE(motivo.find("(os error"), std::string::npos) << motivo;
}

}  // namespace
}  // namespace brevantix::windows
