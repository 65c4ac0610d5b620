#include "plataforma/linux/equipo/memoria_smbios.hpp"

#include <fstream>
#include <iterator>
#include <vector>

namespace brevantix {
namespace {

constexpr std::size_t desplazamiento_del_tamano = 0x0C;      // WORD, SMBIOS 2.1
constexpr std::size_t desplazamiento_extendido = 0x1C;       // DWORD in MiB, SMBIOS 2.7
constexpr std::uint16_t tamano_desconocido = 0xFFFF;
constexpr std::uint16_t ver_tamano_extendido = 0x7FFF;
constexpr std::uint16_t en_kib = 0x8000;  // otherwise MiB
constexpr std::uint64_t mib = 1024 * 1024;

std::uint32_t leer_le(std::span<const std::uint8_t> datos, std::size_t desde, std::size_t bytes) {
  std::uint32_t valor = 0;
  for (std::size_t i = 0; i < bytes; ++i) valor |= static_cast<std::uint32_t>(datos[desde + i]) << (8 * i);
  return valor;
}

}  // namespace

std::uint64_t tamano_de_modulo(std::span<const std::uint8_t> e) {
  if (e.size() < 2 || e[0] != 17) return 0;
  const std::size_t largo = std::min<std::size_t>(e[1], e.size());
  if (largo < desplazamiento_del_tamano + 2) return 0;
  const auto tamano = static_cast<std::uint16_t>(leer_le(e, desplazamiento_del_tamano, 2));
  if (tamano == 0 || tamano == tamano_desconocido) return 0;
  if (tamano == ver_tamano_extendido) {
    if (largo < desplazamiento_extendido + 4) return 0;
    return static_cast<std::uint64_t>(leer_le(e, desplazamiento_extendido, 4) & 0x7FFFFFFF) * mib;
  }
  if (tamano & en_kib) return static_cast<std::uint64_t>(tamano & 0x7FFF) * 1024;
  return static_cast<std::uint64_t>(tamano) * mib;
}

std::optional<std::uint64_t> memoria_de_smbios(const std::filesystem::path& entradas) {
  std::error_code e;
  std::filesystem::directory_iterator it(entradas, e);
  if (e) return std::nullopt;
  std::uint64_t total = 0;
  for (const auto& entrada : it) {
    if (!entrada.path().filename().string().starts_with("17-")) continue;
    std::ifstream raw(entrada.path() / "raw", std::ios::binary);
    if (!raw) return std::nullopt;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(raw), std::istreambuf_iterator<char>()};
    if (raw.bad()) return std::nullopt;
    total += tamano_de_modulo(bytes);
  }
  return total;
}

}  // namespace brevantix
