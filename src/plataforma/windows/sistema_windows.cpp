#include "plataforma/windows/sistema_windows.hpp"

// winsock2 before windows.h, as iphlpapi wants.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cpuid.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "plataforma/windows/registro_windows.hpp"

namespace brevantix::windows {
namespace {

constexpr const wchar_t* clave_de_la_version = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// A whole number made of decimal digits only.
std::optional<std::uint64_t> numero_entero(std::string_view texto) {
  if (texto.empty() || !std::ranges::all_of(texto, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t valor = 0;
  const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (error != std::errc() || fin != texto.data() + texto.size()) return std::nullopt;
  return valor;
}

// The processor's own brand text (CPUID leaves 0x80000002-4), for when the registry has none.
std::string marca_por_cpuid() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(0x80000000, &a, &b, &c, &d) || a < 0x80000004) return {};
  char marca[49] = {};
  for (unsigned hoja = 0; hoja < 3; ++hoja) {
    __get_cpuid(0x80000002 + hoja, &a, &b, &c, &d);
    std::memcpy(marca + hoja * 16, &a, 4);
    std::memcpy(marca + hoja * 16 + 4, &b, 4);
    std::memcpy(marca + hoja * 16 + 8, &c, 4);
    std::memcpy(marca + hoja * 16 + 12, &d, 4);
  }
  return marca;
}

std::vector<std::string> procesadores() {
  const DWORD logicos = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  std::vector<std::string> lista;
  std::optional<std::string> propia;
  for (DWORD i = 0; i < logicos; ++i) {
    const std::wstring clave = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\" + std::to_wstring(i);
    auto marca = leer_texto_de_la_maquina(clave.c_str(), L"ProcessorNameString");
    if (!marca) {
      if (!propia) propia = marca_por_cpuid();
      marca = propia;
    }
    lista.push_back(std::move(*marca));
  }
  return lista;
}

std::uint32_t nucleos_fisicos() {
  DWORD bytes = 0;
  if (GetLogicalProcessorInformationEx(RelationAll, nullptr, &bytes) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
  std::vector<std::byte> datos(bytes);
  auto* primera = reinterpret_cast<PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX>(datos.data());
  if (!GetLogicalProcessorInformationEx(RelationAll, primera, &bytes)) return 0;
  std::uint32_t nucleos = 0;
  for (DWORD desde = 0; desde + sizeof(LOGICAL_PROCESSOR_RELATIONSHIP) + sizeof(DWORD) <= bytes;) {
    const auto* entrada = reinterpret_cast<PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX>(datos.data() + desde);
    if (entrada->Size == 0) break;
    if (entrada->Relationship == RelationProcessorCore) ++nucleos;
    desde += entrada->Size;
  }
  return nucleos;
}

}  // namespace

NombreDeWindows nombre_de_windows(const std::optional<std::string>& producto, const std::optional<std::string>& compilacion,
                                  std::optional<std::uint32_t> version_mayor) {
  const auto numero = compilacion ? numero_entero(*compilacion) : std::nullopt;
  const bool once = numero && *numero >= 22000;
  NombreDeWindows nombre;
  if (producto) {
    std::string largo = *producto;
    if (once) {
      for (auto en = largo.find("Windows 10 "); en != std::string::npos; en = largo.find("Windows 10 ", en + 11)) {
        largo.replace(en, 11, "Windows 11 ");
      }
    }
    nombre.largo = std::move(largo);
  }
  const std::string mayor = once ? "11" : std::to_string(version_mayor.value_or(0));
  nombre.de_reserva = "Windows " + mayor + " (" + compilacion.value_or("") + ")";
  return nombre;
}

DatosDelSistema SistemaWindows::sondear() {
  DatosDelSistema datos;
  datos.procesadores = procesadores();
  MEMORYSTATUSEX memoria{};
  memoria.dwLength = sizeof memoria;
  if (GlobalMemoryStatusEx(&memoria)) datos.memoria_total = memoria.ullTotalPhys;
  datos.nucleos_fisicos = nucleos_fisicos();
  auto nombre = nombre_de_windows(leer_texto_de_la_maquina(clave_de_la_version, L"ProductName"),
                                  leer_texto_de_la_maquina(clave_de_la_version, L"CurrentBuildNumber"),
                                  leer_dword_de_la_maquina(clave_de_la_version, L"CurrentMajorVersionNumber"));
  datos.nombre_largo = std::move(nombre.largo);
  datos.nombre_de_reserva = std::move(nombre.de_reserva);
  return datos;
}

std::optional<std::string> SistemaWindows::guid_de_la_maquina() {
  return leer_texto_de_la_maquina(L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid");
}

std::optional<std::array<std::uint8_t, 6>> SistemaWindows::primera_direccion_fisica() {
  ULONG bytes = 0;
  GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, nullptr, &bytes);
  if (bytes == 0) return std::nullopt;
  // Aligned for the list's structures.
  std::vector<std::uint64_t> memoria((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
  auto* lista = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(memoria.data());
  if (GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, lista, &bytes) != ERROR_SUCCESS) return std::nullopt;
  // Whatever the adapter's kind, state or address length: only the first six bytes count.
  for (auto* a = lista; a; a = a->Next) {
    std::array<std::uint8_t, 6> direccion{};
    std::copy_n(a->PhysicalAddress, direccion.size(), direccion.begin());
    if (std::ranges::any_of(direccion, [](std::uint8_t b) { return b != 0; })) return direccion;
  }
  return std::nullopt;
}

}  // namespace brevantix::windows
