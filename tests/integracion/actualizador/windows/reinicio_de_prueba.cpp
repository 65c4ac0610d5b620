// Restarted by the restart test: the first run asks for a restart; the copy it starts writes down the
// arguments it got, one per line in UTF-8, to the file named by its first argument.
#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "plataforma/windows/ejecutable_propio_windows.hpp"
#include "plataforma/windows/reinicio_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"

int wmain(int argc, wchar_t** argv) {
  using namespace brevantix::windows;
  if (argc < 2) return 2;
  const std::filesystem::path registro(argv[1]);
  const std::filesystem::path primera = registro.wstring() + L".primera";
  if (!std::filesystem::exists(primera)) {
    std::ofstream(primera) << "1";
    ReinicioWindows reinicio(ruta_del_ejecutable(), GetCommandLineW());
    reinicio.pedir();
    std::cerr << reinicio.reiniciar() << std::endl;
    return 3;
  }
  const std::filesystem::path temporal = registro.wstring() + L".tmp";
  {
    std::ofstream salida(temporal, std::ios::binary);
    for (int i = 1; i < argc; ++i) salida << a_utf8(argv[i]) << '\n';
  }
  std::filesystem::rename(temporal, registro);
  return 0;
}
