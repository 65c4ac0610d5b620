// The Linux machine facts against what the system's own files say.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "maquina/identificador.hpp"
#include "plataforma/linux/sistema_linux.hpp"

namespace brevantix {
namespace {

using linux_gtk::SistemaLinux;

namespace fs = std::filesystem;

// Returns the whole file, final newline included, or an empty string if it cannot be opened.
std::string leer(const fs::path& p) {
  std::ifstream f(p);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST(SistemaLinux, IdentificadorDeLaInstalacion) {
  SistemaLinux sistema;
  std::string esperado = leer("/etc/machine-id");
  // An empty or blank /etc/machine-id falls back to the D-Bus copy.
  if (esperado.find_first_not_of(" \n") == std::string::npos) esperado = leer("/var/lib/dbus/machine-id");
  ASSERT_FALSE(esperado.empty()) << "this machine has a machine-id";
  // The expected text still has its newline, so guid_de_la_maquina must return the file's content
  // untrimmed.
  EXPECT_EQ(sistema.guid_de_la_maquina(), esperado);
}

TEST(SistemaLinux, PrimeraDireccionNoNulaEnOrdenDeIndice) {
  // Keyed by interface index because directory iteration has no defined order.
  std::map<int, std::string> por_indice;
  for (const auto& i : fs::directory_iterator("/sys/class/net")) {
    std::string direccion = leer(i.path() / "address");
    direccion = direccion.substr(0, direccion.find('\n'));
    por_indice[std::stoi(leer(i.path() / "ifindex"))] = direccion;
  }
  std::optional<std::array<std::uint8_t, 6>> esperada;
  for (const auto& [indice, texto] : por_indice) {
    std::array<std::uint8_t, 6> bytes{};
    // Each byte takes three characters, as in "02:42:ac:11:00:02": the sixth starts at 15 and ends
    // at 17, the full length. An empty address leaves all zeros and is skipped below.
    for (std::size_t b = 0; b < 6 && b * 3 + 2 <= texto.size(); ++b) {
      bytes[b] = static_cast<std::uint8_t>(std::stoi(texto.substr(b * 3, 2), nullptr, 16));
    }
    // Passes over the loopback, whose address is all zeros. If no interface qualifies, esperada
    // stays empty and the system must report none too.
    if (bytes != std::array<std::uint8_t, 6>{}) {
      esperada = bytes;
      break;
    }
  }
  SistemaLinux sistema;
  EXPECT_EQ(sistema.primera_direccion_fisica(), esperada);
}

TEST(SistemaLinux, ElMismoIdentificadorEnCadaLlamada) {
  SistemaLinux sistema;
  const auto id = id_del_equipo(sistema);
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{64}"))) << id;
  EXPECT_EQ(id_del_equipo(sistema), id);
}

TEST(SistemaLinux, Sondeo) {
  SistemaLinux sistema;
  const auto d = sistema.sondear();
  EXPECT_EQ(d.procesadores.size(), static_cast<std::size_t>(::sysconf(_SC_NPROCESSORS_ONLN)));
  EXPECT_GE(d.nucleos_fisicos, 1u);
  EXPECT_LE(d.nucleos_fisicos, d.procesadores.size());
  // Both factors are widened before multiplying, so the product cannot overflow a 32-bit long.
  EXPECT_EQ(d.memoria_total,
            static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) * static_cast<std::uint64_t>(::sysconf(_SC_PAGE_SIZE)));

  std::smatch m;
  // Needs a named string, because the match holds iterators into it.
  const std::string os_release = leer("/etc/os-release");
  ASSERT_TRUE(std::regex_search(os_release, m, std::regex("PRETTY_NAME=\"?([^\"\n]*)\"?")));
  EXPECT_EQ(d.nombre_largo, m[1].str());
  EXPECT_TRUE(d.nombre_de_reserva.starts_with("Linux ")) << d.nombre_de_reserva;
}

}  // namespace
}  // namespace brevantix
