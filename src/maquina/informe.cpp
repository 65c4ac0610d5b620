#include "maquina/informe.hpp"

namespace brevantix {

JsonOrdenado a_json(const DatosDeLaMaquina& d) {
  JsonOrdenado j = JsonOrdenado::object();
  j["memoriaGb"] = d.memoriaGb;
  j["procesador"] = d.procesador;
  j["nucleos"] = d.nucleos;
  j["hilos"] = d.hilos;
  j["grafica"] = d.grafica;
  j["sistema"] = d.sistema;
  return j;
}

}  // namespace brevantix
