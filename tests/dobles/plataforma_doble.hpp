#pragma once
// A whole platform of doubles, for tests of the program's own logic.

#include "dobles/atajos_globales_doble.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/http_doble.hpp"
#include "dobles/instancia_unica_doble.hpp"
#include "dobles/shell_doble.hpp"
#include "plataforma/servicios/plataforma.hpp"

namespace brevantix::dobles {

// Services a test does not exercise: every call fails plainly.
struct LlaveroSinUso : Llavero {
  ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> abrir(std::string_view, std::string_view) override {
    return std::unexpected(FalloDelLlavero{TipoDeFalloDelLlavero::sin_acceso, "not used in this test"});
  }
};
struct ProcesosSinUso : Procesos {
  Resultado<std::unique_ptr<ProcesoHijo>> lanzar(const std::filesystem::path&, std::span<const std::string>) override {
    return fallo("not used in this test");
  }
  Resultado<OrdenDelEquipo> orden_del_equipo() override { return OrdenDelEquipo{"/opt/brevantix/brevantix-equipo", {}}; }
};
struct GestorSinUso : GestorDeArchivos {
  void mostrar(const std::filesystem::path&) override {}
};
struct SistemaSinUso : Sistema {
  DatosDelSistema sondear() override { return {}; }
  std::optional<std::string> guid_de_la_maquina() override { return std::nullopt; }
  std::optional<std::array<std::uint8_t, 6>> primera_direccion_fisica() override { return std::nullopt; }
};

struct DescargadorSinUso : Descargador {
  Hecho transferir(const PeticionDeDescarga&, RecepcionDeDescarga&) override { return fallo("not used in this test"); }
};
struct InstaladorSinUso : Instalador {
  Hecho instalar(std::string_view) override { return fallo("not used in this test"); }
};
struct ReinicioDoble : Reinicio {
  std::string al_reiniciar = "not restarted in this test";
  std::string reiniciar() const override { return al_reiniciar; }
};

struct PlataformaDoble {
  ShellDoble shell;
  InstanciaUnicaDoble instancia_unica;
  AtajosGlobalesDoble atajos;
  LlaveroSinUso llavero;
  HttpDoble http;
  CarpetasDoble carpetas;
  ProcesosSinUso procesos;
  GestorSinUso gestor;
  SistemaSinUso sistema;
  DescargadorSinUso descargador;
  InstaladorSinUso instalador;
  ReinicioDoble reinicio;

  Plataforma plataforma{shell,  instancia_unica, atajos,      llavero,    http,    carpetas,
                        procesos, gestor,        sistema,     descargador, instalador, reinicio};
};

}  // namespace brevantix::dobles
