// Running the hardware query with a double child: the hand-over, read errors, decoding and the deadline.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "maquina/consulta_del_equipo.hpp"

namespace brevantix {
namespace {

using namespace std::chrono_literals;

// What happened to the child, seen by the test after the query has let go of it.
struct Historia {
  std::mutex m;
  std::condition_variable cambio;
  bool matado = false;
  bool esperado = false;
};

struct HijoDoble : ProcesoHijo {
  std::vector<std::string> trozos;
  enum class Final { cierra, error, nunca } final = Final::cierra;
  std::shared_ptr<Historia> historia = std::make_shared<Historia>();
  std::size_t siguiente = 0;

  Resultado<std::size_t> leer(std::span<char> destino) override {
    if (siguiente < trozos.size()) {
      const auto& t = trozos[siguiente++];
      std::memcpy(destino.data(), t.data(), t.size());
      return t.size();
    }
    if (final == Final::error) return fallo("Input/output error (os error 5)");
    if (final == Final::nunca) {
      std::unique_lock cerrojo(historia->m);
      historia->cambio.wait(cerrojo, [&] { return historia->matado; });
    }
    return 0;
  }
  void matar() override {
    std::lock_guard cerrojo(historia->m);
    historia->matado = true;
    historia->cambio.notify_all();
  }
  void esperar() override {
    std::lock_guard cerrojo(historia->m);
    historia->esperado = true;
  }
};

struct ProcesosDoble : Procesos {
  std::unique_ptr<HijoDoble> hijo;
  std::filesystem::path lanzado;
  Resultado<std::unique_ptr<ProcesoHijo>> lanzar(const std::filesystem::path& programa,
                                                 std::span<const std::string>) override {
    lanzado = programa;
    if (!hijo) return fallo("No such file or directory (os error 2)");
    return std::unique_ptr<ProcesoHijo>(std::move(hijo));
  }
  Resultado<OrdenDelEquipo> orden_del_equipo() override { return OrdenDelEquipo{"/opt/brevantix/brevantix-equipo", {}}; }
};

struct Caso {
  std::string descripcion;
  std::vector<std::string> trozos;
  HijoDoble::Final final;
  std::string salida;
  bool matado;
};

// Only the child that never ends waits out its deadline; the others get one no slow machine reaches.
constexpr auto plazo_holgado = 30s;
constexpr auto plazo_corto = 100ms;

TEST(ConsultaDelEquipo, SalidaEntregadaOAbandonada) {
  const std::vector<Caso> casos = {
      {"en trozos", {"G:A\nM:10", "73741824\n"}, HijoDoble::Final::cierra, "G:A\nM:1073741824\n", false},
      {"UTF-8 roto", {"G:Caf\xe9\n"}, HijoDoble::Final::cierra, "G:Caf\uFFFD\n", false},
      {"error de lectura", {"G:A\n"}, HijoDoble::Final::error, "G:A\n", false},
      {"nunca termina", {"G:A\n"}, HijoDoble::Final::nunca, "", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.descripcion);
    ProcesosDoble procesos;
    procesos.hijo = std::make_unique<HijoDoble>();
    procesos.hijo->trozos = c.trozos;
    procesos.hijo->final = c.final;
    const auto historia = procesos.hijo->historia;

    const auto consulta = consulta_del_equipo(procesos);
    EXPECT_EQ(consulta.plazo, 6s);
    const auto plazo = c.matado ? plazo_corto : plazo_holgado;
    EXPECT_EQ(ejecutar_consulta(procesos, {consulta.programa, {}, plazo}), c.salida);
    EXPECT_EQ(procesos.lanzado, "/opt/brevantix/brevantix-equipo");
    std::lock_guard cerrojo(historia->m);
    EXPECT_EQ(historia->matado, c.matado);
    EXPECT_TRUE(historia->esperado);
  }
}

TEST(ConsultaDelEquipo, SinProgramaLaSalidaEsVacia) {
  ProcesosDoble procesos;
  EXPECT_EQ(ejecutar_consulta(procesos, consulta_del_equipo(procesos)), "");
}

}  // namespace
}  // namespace brevantix
