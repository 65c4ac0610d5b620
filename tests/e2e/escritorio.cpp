#include "escritorio.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "apoyo/proceso.hpp"

namespace brevantix::e2e {

using prueba::ejecutar;
using prueba::Proceso;
namespace {

std::string hex(IdDeVentana v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

}  // namespace

std::vector<IdDeVentana> ventanas_del_proceso(pid_t pid, bool solo_visibles) {
  std::vector<std::string> argv = {"xdotool", "search"};
  if (solo_visibles) argv.push_back("--onlyvisible");
  argv.insert(argv.end(), {"--pid", std::to_string(pid)});
  const auto r = ejecutar(argv);
  std::vector<IdDeVentana> ventanas;
  std::istringstream lineas(r.salida);
  for (std::string linea; std::getline(lineas, linea);) {
    if (!linea.empty()) ventanas.push_back(std::stoul(linea));
  }
  return ventanas;
}

std::string titulo_de(IdDeVentana ventana) {
  // Prints: _NET_WM_NAME(UTF8_STRING) = "title"
  const auto r = ejecutar({"xprop", "-id", hex(ventana), "_NET_WM_NAME"});
  const auto abre = r.salida.find('"');
  const auto cierra = r.salida.rfind('"');
  if (r.estado != 0 || abre == std::string::npos || cierra <= abre) return {};
  return r.salida.substr(abre + 1, cierra - abre - 1);
}

std::string clase_de(IdDeVentana ventana) {
  // Prints: WM_CLASS(STRING) = "instance", "class"
  const auto r = ejecutar({"xprop", "-id", hex(ventana), "WM_CLASS"});
  const auto cierra = r.salida.rfind('"');
  const auto abre = cierra == std::string::npos || cierra == 0 ? std::string::npos : r.salida.rfind('"', cierra - 1);
  if (r.estado != 0 || abre == std::string::npos) return {};
  return r.salida.substr(abre + 1, cierra - abre - 1);
}

std::vector<int> iconos_de(IdDeVentana ventana) {
  // The raw property: width, height and that many pixels, for each image in turn.
  const auto r = ejecutar({"xprop", "-notype", "-id", hex(ventana), "-f", "_NET_WM_ICON", "32c", "=$0+\\n", "_NET_WM_ICON"});
  std::vector<unsigned long> valores;
  const auto igual = r.salida.find('=');
  if (r.estado != 0 || igual == std::string::npos) return {};
  std::istringstream numeros(r.salida.substr(igual + 1));
  for (std::string n; std::getline(numeros, n, ',');) valores.push_back(std::strtoul(n.c_str(), nullptr, 10));
  std::vector<int> anchos;
  for (std::size_t i = 0; i + 1 < valores.size(); i += 2 + valores[i] * valores[i + 1]) {
    anchos.push_back(static_cast<int>(valores[i]));
  }
  std::sort(anchos.begin(), anchos.end());
  return anchos;
}

bool es_visible(IdDeVentana ventana) {
  const auto r = ejecutar({"xwininfo", "-id", hex(ventana)});
  return r.estado == 0 && r.salida.find("Map State: IsViewable") != std::string::npos;
}

std::optional<IdDeVentana> esperar_ventana(pid_t pid, const std::string& titulo, std::chrono::milliseconds espera) {
  std::optional<IdDeVentana> hallada;
  esperar_que(
      [&] {
        for (const IdDeVentana v : ventanas_del_proceso(pid, true)) {
          if (titulo_de(v) == titulo) {
            hallada = v;
            return true;
          }
        }
        return false;
      },
      espera);
  return hallada;
}

bool minimizar(IdDeVentana ventana) { return ejecutar({"xdotool", "windowminimize", "--sync", hex(ventana)}).estado == 0; }

bool cerrar(IdDeVentana ventana) { return ejecutar({"wmctrl", "-i", "-c", hex(ventana)}).estado == 0; }

bool esperar_que(const std::function<bool()>& condicion, std::chrono::milliseconds espera) {
  const auto limite = std::chrono::steady_clock::now() + espera;
  while (true) {
    if (condicion()) return true;
    if (std::chrono::steady_clock::now() >= limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace brevantix::e2e
