#include "demo/carga.hpp"

#include <cstdlib>
#include <set>
#include <sstream>

#include "demo/servidor.hpp"

namespace brevantix::demo {
namespace {

using nlohmann::json;

template <class T>
Hecho leer(const char* nombre, T& valor) {
  const char* texto = std::getenv(nombre);
  if (texto == nullptr || *texto == '\0') return {};
  char* fin = nullptr;
  const double n = std::strtod(texto, &fin);
  if (fin == texto || *fin != '\0' || n < 0) return fallo(std::string(nombre) + " must be a number of 0 or more, got '" + texto + "'");
  valor = static_cast<T>(n);
  return {};
}

json atajos(const std::string& origen) {
  return {{"lista",
           {{{"atajo", "Control+Shift+KeyF"}, {"efectoId", std::string(efecto_de_carga)}, {"nombre", "Carga"}},
            {{"atajo", "Control+Shift+KeyL"}, {"efectoId", std::string(efecto_de_sonda)}, {"nombre", "Sonda"}}}},
          {"token", std::string(token_demo)},
          {"baseUrl", origen}};
}

json llamada(const char* nombre, json args = json::object(), int peso = 1) {
  return {{"invocar", nombre}, {"args", std::move(args)}, {"peso", peso}};
}

}  // namespace

Resultado<AjustesDeCarga> ajustes_de_carga_del_entorno(AjustesDeCarga a) {
  for (auto h : {leer("AGUANTE_DURACION_S", a.duracion_s), leer("AGUANTE_LLAMADAS_POR_S", a.llamadas_por_s),
                 leer("AGUANTE_PULSACIONES_POR_S", a.pulsaciones_por_s), leer("AGUANTE_SALIDA_CADA_S", a.salida_cada_s),
                 leer("AGUANTE_TABLA_CADA_S", a.tabla_cada_s), leer("AGUANTE_ESTANCADO_CADA_S", a.estancado_cada_s),
                 leer("AGUANTE_ESTANCADO_DESDE_S", a.estancado_desde_s),
                 leer("AGUANTE_ESTANCADO_DURANTE_S", a.estancado_durante_s),
                 leer("AGUANTE_MUESTRA_CADA_S", a.muestra_cada_s), leer("AGUANTE_LIMITE_MS", a.limite_ms),
                 leer("AGUANTE_TARDE_MS", a.tarde_ms)}) {
    if (!h) return fallo(h.error());
  }
  if (a.muestra_cada_s < 1) return fallo("AGUANTE_MUESTRA_CADA_S must be 1 or more");
  if (const char* c = std::getenv("AGUANTE_COMANDOS")) a.comandos = c;
  return a;
}

bool estancado_en(const AjustesDeCarga& a, std::chrono::steady_clock::duration desde_el_inicio) {
  if (a.estancado_cada_s <= 0 || a.estancado_durante_s <= 0) return false;
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(desde_el_inicio).count() % a.estancado_cada_s;
  return s >= a.estancado_desde_s && s < a.estancado_desde_s + a.estancado_durante_s;
}

json mezcla_de_comandos(const std::string& origen, const std::string& comandos) {
  // A small CSV report, as the panel saves them.
  json informe = json::array();
  for (const unsigned char b : std::string_view("fecha,visitas\n1,2\n")) informe.push_back(b);
  json todas = json::array({
      llamada("version_de_la_app", json::object(), 8),
      llamada("estado_de_atajos", json::object(), 8),
      llamada("estado_de_salida", json::object(), 8),
      llamada("id_del_equipo", json::object(), 6),
      llamada("leer_clave", json::object(), 6),
      llamada("guardar_clave", {{"email", "streamer@ejemplo.com"}, {"clave", "contraseña-de-carga"}}, 3),
      llamada("olvidar_clave", json::object(), 2),
      llamada("configurar_atajos", atajos(origen), 2),
      llamada("datos_de_la_maquina", json::object(), 1),
      llamada("guardar_en_descargas", {{"nombre", "informe-aguante.csv"}, {"contenido", informe}}, 1),
      llamada("app.version", json::object(), 4),
      llamada("app.name", json::object(), 4),
      llamada("window.title", json::object(), 4),
      llamada("window.innerSize", json::object(), 4),
      llamada("window.isVisible", json::object(), 4),
      llamada("window.availableMonitors", json::object(), 2),
      llamada("event.emit", {{"event", std::string(evento_eco)}, {"payload", {{"texto", "eco"}, {"n", 1}}}}, 8),
  });
  json escuchar = llamada("event.listen", {{"event", "carga:otro"}}, 4);
  escuchar["y_dejar"] = true;
  todas.push_back(std::move(escuchar));
  if (comandos.empty()) return todas;
  std::set<std::string, std::less<>> elegidos;
  std::istringstream lista(comandos);
  for (std::string nombre; std::getline(lista, nombre, ',');) elegidos.insert(nombre);
  json quedan = json::array();
  for (auto& c : todas) {
    if (elegidos.contains(c["invocar"].get<std::string>())) quedan.push_back(c);
  }
  return quedan;
}

json guion_de_carga(const AjustesDeCarga& a, const std::string& origen) {
  json ciclos = json::array();
  if (a.salida_cada_s > 0) {
    const int paso = a.salida_cada_s * 1000 / 5;  // open, move twice, close within the period
    ciclos.push_back({{"cada_ms", a.salida_cada_s * 1000},
                      {"pasos",
                       {{{"invocar", "abrir_salida"}, {"args", {{"url", origen + "/salida"}, {"siempreEncima", false}}}},
                        {{"pausa", paso}},
                        {{"invocar", "colocar_salida"}, {"args", {{"sitio", "abajo-derecha"}}}},
                        {{"pausa", paso}},
                        {{"invocar", "colocar_salida"}, {"args", {{"sitio", "arriba-izquierda"}}}},
                        {{"pausa", paso}},
                        {{"invocar", "cerrar_salida"}}}}});
  }
  if (a.tabla_cada_s > 0) {
    ciclos.push_back({{"cada_ms", a.tabla_cada_s * 1000},
                      {"desde_ms", a.tabla_cada_s * 1000 / 4},
                      {"pasos",
                       {{{"invocar", "abrir_tabla_mvps"}, {"args", {{"token", "tabla-aguante-0123456789abcdef"}}}},
                        {{"pausa", a.tabla_cada_s * 1000 / 3}},
                        {{"invocar", "cerrar_tabla_mvps"}}}}});
  }
  json carga = {
      {"ms", a.duracion_s * 1000},
      {"por_segundo", a.llamadas_por_s},
      {"comandos", a.llamadas_por_s > 0 ? mezcla_de_comandos(origen, a.comandos) : json::array()},
      {"ciclos", std::move(ciclos)},
      {"sonda", {{"invocar", "version_de_la_app"}, {"cada_ms", a.muestra_cada_s * 1000}}},
      {"eco", std::string(evento_eco)},
      {"limite_ms", a.limite_ms},
      {"tarde_ms", a.tarde_ms},
      {"informe_ms", a.muestra_cada_s * 1000},
  };
  return json::array({
      {{"invocar", "configurar_atajos"}, {"args", atajos(origen)}},
      {{"informar", true}},
      {{"carga", std::move(carga)}},
      {{"invocar", "version_de_la_app"}},
  });
}

}  // namespace brevantix::demo
