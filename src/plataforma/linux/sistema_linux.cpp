#include "plataforma/linux/sistema_linux.hpp"

#include <glib.h>
#include <ifaddrs.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "plataforma/comun/archivos.hpp"
#include "plataforma/comun/texto.hpp"

namespace brevantix::linux_gtk {
namespace {

namespace fs = std::filesystem;

// System facts are small; the shared reader opens them close-on-exec.
std::optional<std::string> leer_archivo(const fs::path& ruta) {
  auto contenido = brevantix::leer_archivo(ruta);
  if (!contenido) return std::nullopt;
  return std::move(*contenido);
}

// One entry per "processor" line, with the brand of its "model name" line (empty when there is none).
std::vector<std::string> procesadores() {
  std::vector<std::string> marcas;
  std::istringstream cpuinfo(leer_archivo("/proc/cpuinfo").value_or(""));
  std::string linea;
  while (std::getline(cpuinfo, linea)) {
    const auto dos_puntos = linea.find(':');
    if (dos_puntos == std::string::npos) continue;
    const auto clave = recortar_espacios(std::string_view(linea).substr(0, dos_puntos));
    const auto valor = recortar_espacios(std::string_view(linea).substr(dos_puntos + 1));
    if (clave == "processor") {
      marcas.emplace_back();
    } else if (clave == "model name" && !marcas.empty()) {
      marcas.back() = valor;
    }
  }
  return marcas;
}

// Distinct (package, core) pairs over the CPUs the kernel shows topology for.
std::uint32_t nucleos_fisicos() {
  std::set<std::pair<std::string, std::string>> nucleos;
  std::error_code e;
  for (const auto& entrada : fs::directory_iterator("/sys/devices/system/cpu", e)) {
    const std::string nombre = entrada.path().filename().string();
    if (nombre.size() < 4 || !nombre.starts_with("cpu") ||
        !std::ranges::all_of(nombre.substr(3), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const auto paquete = leer_archivo(entrada.path() / "topology" / "physical_package_id");
    const auto nucleo = leer_archivo(entrada.path() / "topology" / "core_id");
    if (paquete && nucleo) nucleos.emplace(recortar_espacios(*paquete), recortar_espacios(*nucleo));
  }
  return static_cast<std::uint32_t>(nucleos.size());
}

std::optional<std::string> texto_de_glib(gchar* texto) {
  if (!texto) return std::nullopt;
  std::string copia(texto);
  g_free(texto);
  return copia;
}

}  // namespace

DatosDelSistema SistemaLinux::sondear() {
  DatosDelSistema datos;
  datos.procesadores = procesadores();
  datos.nucleos_fisicos = nucleos_fisicos();
  struct sysinfo info {};
  if (::sysinfo(&info) == 0) {
    datos.memoria_total = static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
  }
  datos.nombre_largo = texto_de_glib(g_get_os_info(G_OS_INFO_KEY_PRETTY_NAME));
  struct utsname uts {};
  if (::uname(&uts) == 0) datos.nombre_de_reserva = std::string(uts.sysname) + " " + uts.release;
  return datos;
}

std::optional<std::string> SistemaLinux::guid_de_la_maquina() {
  for (const char* ruta : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    auto contenido = leer_archivo(ruta);
    if (!contenido || recortar_espacios(*contenido).empty()) continue;
    if (!g_utf8_validate(contenido->data(), static_cast<gssize>(contenido->size()), nullptr)) continue;
    return contenido;
  }
  return std::nullopt;
}

std::optional<std::array<std::uint8_t, 6>> SistemaLinux::primera_direccion_fisica() {
  ifaddrs* lista = nullptr;
  if (::getifaddrs(&lista) != 0) return std::nullopt;
  std::map<int, std::array<std::uint8_t, 6>> por_indice;
  for (const ifaddrs* i = lista; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* enlace = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
    std::array<std::uint8_t, 6> bytes{};
    std::copy_n(enlace->sll_addr, std::min<std::size_t>(enlace->sll_halen, bytes.size()), bytes.begin());
    por_indice.emplace(enlace->sll_ifindex, bytes);
  }
  ::freeifaddrs(lista);
  for (const auto& [indice, bytes] : por_indice) {
    if (std::ranges::any_of(bytes, [](std::uint8_t b) { return b != 0; })) return bytes;
  }
  return std::nullopt;
}

}  // namespace brevantix::linux_gtk
