// Where each of the eighteen command names meets its subsystem's code.
#include "atajos/configuracion.hpp"
#include "config/identidad.hpp"
#include "descargas/guardar.hpp"
#include "llavero/comandos_de_clave.hpp"
#include "main/aplicacion.hpp"
#include "maquina/datos_de_la_maquina.hpp"
#include "maquina/identificador.hpp"
#include "salida/comandos_de_salida.hpp"
#include "tabla_mvps/tabla_mvps.hpp"
#include "ver_live/ver_live.hpp"

namespace brevantix {
namespace {

template <class T>
const T& arg(const Argumentos& a, std::size_t i) {
  return std::get<T>(a[i]);
}

Respuesta como_respuesta(const Resultado<EstadoDeSalida>& estado) {
  if (!estado) return fallo(estado.error());
  return a_json(*estado);
}

Respuesta como_respuesta(const Hecho& hecho) {
  if (!hecho) return fallo(hecho.error());
  return JsonOrdenado(nullptr);
}

}  // namespace

CuerposDeComandos cuerpos_de_comandos(Aplicacion& app) {
  CuerposDeComandos c;
  c["configurar_atajos"] = [&app](const Argumentos& a) -> Respuesta {
    auto estado = configurar_atajos(app.servicios_de_atajos, arg<std::vector<AtajoDeEfecto>>(a, 0), arg<std::string>(a, 1),
                                    arg<std::string>(a, 2));
    if (!estado) return fallo(estado.error());
    return a_json(*estado);
  };
  c["estado_de_atajos"] = [&app](const Argumentos&) -> Respuesta { return a_json(estado_de_atajos(app.atajos)); };
  c["version_de_la_app"] = [](const Argumentos&) -> Respuesta { return JsonOrdenado(std::string(config::version)); };
  c["guardar_clave"] = [&app](const Argumentos& a) -> Respuesta {
    return guardar_clave(app.plataforma.llavero, arg<std::string>(a, 0), arg<std::string>(a, 1));
  };
  c["leer_clave"] = [&app](const Argumentos&) -> Respuesta { return leer_clave(app.plataforma.llavero); };
  c["olvidar_clave"] = [&app](const Argumentos&) -> Respuesta { return olvidar_clave(app.plataforma.llavero); };

  c["guardar_en_descargas"] = [&app](const Argumentos& a) -> Respuesta {
    auto guardado = guardar_en_descargas(app.plataforma.carpetas, app.plataforma.gestor_de_archivos,
                                         arg<std::string>(a, 0), arg<std::vector<std::uint8_t>>(a, 1));
    if (!guardado) return fallo(guardado.error());
    return JsonOrdenado(*guardado);
  };
  c["id_del_equipo"] = [&app](const Argumentos&) -> Respuesta {
    return JsonOrdenado(id_del_equipo(app.plataforma.sistema));
  };
  c["datos_de_la_maquina"] = [&app](const Argumentos&) -> Respuesta {
    auto& p = app.plataforma;
    return a_json(datos_de_la_maquina(p.sistema, p.procesos, consulta_del_equipo(p.procesos)));
  };

  c["abrir_salida"] = [&shell = app.plataforma.shell, &carpetas = app.plataforma.carpetas](const Argumentos& a) {
    return como_respuesta(abrir_salida(shell, carpetas, arg<std::string>(a, 0), arg<bool>(a, 1)));
  };
  c["cerrar_salida"] = [&shell = app.plataforma.shell](const Argumentos&) { return como_respuesta(cerrar_salida(shell)); };
  c["estado_de_salida"] = [&shell = app.plataforma.shell, &carpetas = app.plataforma.carpetas](const Argumentos&) { return como_respuesta(estado_de_salida(shell, carpetas)); };
  c["salida_siempre_encima"] = [&shell = app.plataforma.shell](const Argumentos& a) {
    return como_respuesta(salida_siempre_encima(shell, arg<bool>(a, 0)));
  };
  c["colocar_salida"] = [&shell = app.plataforma.shell, &carpetas = app.plataforma.carpetas](const Argumentos& a) {
    return como_respuesta(colocar_salida(shell, carpetas, arg<Sitio>(a, 0)));
  };
  c["salida_al_fondo"] = [&shell = app.plataforma.shell, &carpetas = app.plataforma.carpetas](const Argumentos& a) {
    return como_respuesta(salida_al_fondo(shell, carpetas, arg<bool>(a, 0)));
  };

  c["abrir_tabla_mvps"] = [&shell = app.plataforma.shell](const Argumentos& a) { return como_respuesta(abrir_tabla_mvps(shell, arg<std::string>(a, 0))); };
  c["cerrar_tabla_mvps"] = [&shell = app.plataforma.shell](const Argumentos&) -> Respuesta {
    cerrar_tabla_mvps(shell);
    return JsonOrdenado(nullptr);
  };
  c["abrir_ver_live"] = [&shell = app.plataforma.shell](const Argumentos& a) {
    return como_respuesta(abrir_ver_live(shell, arg<std::string>(a, 0), arg<std::string>(a, 1)));
  };
  return c;
}

}  // namespace brevantix
