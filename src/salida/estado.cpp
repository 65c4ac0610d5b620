#include "salida/estado.hpp"

namespace brevantix {

JsonOrdenado a_json(const EstadoDeSalida& e) {
  JsonOrdenado j = JsonOrdenado::object();
  j["abierta"] = e.abierta;
  j["ancho"] = e.ancho;
  j["alto"] = e.alto;
  j["escala"] = e.escala;
  j["aviso"] = e.aviso ? JsonOrdenado(*e.aviso) : JsonOrdenado(nullptr);
  j["sitio"] = e.sitio ? JsonOrdenado(std::string(nombre_de_sitio(*e.sitio))) : JsonOrdenado(nullptr);
  j["al_fondo"] = e.al_fondo;
  j["monitores"] = e.monitores;
  return j;
}

std::uint64_t contar_monitores(Shell& shell) {
  auto lista = shell.monitores();
  return lista ? lista->size() : 1;
}

EstadoDeSalida estado_abierto(TamanoFisico tamano, double escala, std::optional<std::string> aviso,
                              const Recordado& r, std::uint64_t monitores) {
  return {.abierta = true,
          .ancho = tamano.ancho,
          .alto = tamano.alto,
          .escala = escala,
          .aviso = std::move(aviso),
          .sitio = r.sitio,
          .al_fondo = r.al_fondo.value_or(false),
          .monitores = monitores};
}

}  // namespace brevantix
