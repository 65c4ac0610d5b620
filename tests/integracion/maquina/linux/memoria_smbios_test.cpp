// Installed memory from SMBIOS memory-device structures, as brevantix-equipo reads them from sysfs.
#include <gtest/gtest.h>

#include <fstream>

#include "dobles/carpetas_doble.hpp"
#include "plataforma/linux/equipo/memoria_smbios.hpp"

namespace brevantix {
namespace {

constexpr std::uint64_t mib = 1024 * 1024;

// A type-17 structure of `largo` formatted bytes with the size word and the extended size set.
std::vector<std::uint8_t> dispositivo(std::uint8_t largo, std::uint16_t tamano, std::uint32_t extendido = 0,
                                      std::uint8_t tipo = 17) {
  std::vector<std::uint8_t> e(std::max<std::size_t>(largo, 4), 0);
  e[0] = tipo;
  e[1] = largo;
  auto poner = [&](std::size_t en, std::uint32_t valor, int bytes) {
    for (int i = 0; i < bytes && en + i < e.size(); ++i) e[en + i] = static_cast<std::uint8_t>(valor >> (8 * i));
  };
  poner(0x0C, tamano, 2);
  poner(0x1C, extendido, 4);
  e.insert(e.end(), {0, 0});  // the empty string set that ends every structure
  return e;
}

TEST(MemoriaSmbios, TamanoDeUnModulo) {
  const std::vector<std::pair<std::vector<std::uint8_t>, std::uint64_t>> casos = {
      {dispositivo(0x15, 8192), 8192 * mib},
      {dispositivo(0x28, 16384), 16384 * mib},
      {dispositivo(0x15, 0x8000 | 512), 512 * 1024},       // in KiB
      {dispositivo(0x28, 0x7FFF, 65536), 65536 * mib},      // extended size
      {dispositivo(0x28, 0x7FFF, 0x80000000 | 2048), 2048 * mib},  // reserved top bit ignored
      {dispositivo(0x15, 0x7FFF, 65536), 0},                // extended size beyond a short record
      {dispositivo(0x15, 0), 0},                            // empty slot
      {dispositivo(0x15, 0xFFFF), 0},                       // unknown
      {dispositivo(0x0D, 8192), 0},                         // too short for a size
      {dispositivo(0x15, 8192, 0, 16), 0},                  // a memory array, not a device
      {{}, 0},
  };
  for (const auto& [estructura, bytes] : casos) {
    EXPECT_EQ(tamano_de_modulo(estructura), bytes) << ::testing::PrintToString(estructura);
  }
}

TEST(MemoriaSmbios, SumaDeLasEntradas) {
  dobles::CarpetasDoble temporal;
  const auto entradas = temporal.raiz / "entries";
  auto escribir = [&](const std::string& nombre, const std::vector<std::uint8_t>& e) {
    std::filesystem::create_directories(entradas / nombre);
    std::ofstream(entradas / nombre / "raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(e.data()), static_cast<std::streamsize>(e.size()));
  };
  EXPECT_EQ(memoria_de_smbios(entradas), std::nullopt);  // no tables at all

  escribir("16-0", dispositivo(0x17, 0x4000, 0, 16));
  EXPECT_EQ(memoria_de_smbios(entradas), 0u);
  escribir("17-0", dispositivo(0x28, 8192));
  escribir("17-1", dispositivo(0x28, 0));
  escribir("17-2", dispositivo(0x28, 0x7FFF, 32768));
  EXPECT_EQ(memoria_de_smbios(entradas), (8192 + 32768) * mib);

  std::filesystem::create_directories(entradas / "17-3");  // an entry whose data cannot be read
  EXPECT_EQ(memoria_de_smbios(entradas), std::nullopt);
}

}  // namespace
}  // namespace brevantix
