#include "atajos/almacen.hpp"

#include <array>
#include <filesystem>

#include "llavero/secretos.hpp"
#include "plataforma/comun/archivos.hpp"
#include "plataforma/comun/directorios.hpp"
#include "plataforma/comun/json_estricto.hpp"
#include "plataforma/comun/peticion_segura.hpp"

namespace brevantix {
namespace {

constexpr std::array<std::string_view, 3> campos_de_configuracion = {"lista", "token", "baseUrl"};
constexpr std::array<std::string_view, 3> campos_de_atajo = {"atajo", "efectoId", "nombre"};

std::optional<std::string> texto(const Json* v) {
  auto t = leer_texto(*v);
  if (!t) return std::nullopt;
  return std::move(*t);
}

}  // namespace

std::optional<Configuracion> leer_configuracion(std::string_view contenido) {
  auto documento = analizar_json(contenido);
  if (!documento) return std::nullopt;
  auto miembros = leer_registro(*documento, documento->valor(), campos_de_configuracion);
  if (!miembros) return std::nullopt;
  const Json& lista = *(*miembros)[0];
  auto token = texto((*miembros)[1]);
  auto base = texto((*miembros)[2]);
  // More than a configuration may hold was never written by us: not one of our files.
  if (!lista.is_array() || lista.size() > maximo_de_atajos || !token || !base) return std::nullopt;
  Configuracion c{{}, std::move(*token), std::move(*base)};
  for (const auto& elemento : lista) {
    auto campos = leer_registro(*documento, elemento, campos_de_atajo);
    if (!campos) return std::nullopt;
    auto atajo = texto((*campos)[0]);
    auto efecto = texto((*campos)[1]);
    auto nombre = texto((*campos)[2]);
    if (!atajo || !efecto || !nombre) return std::nullopt;
    c.lista.push_back({std::move(*atajo), std::move(*efecto), std::move(*nombre)});
  }
  return c;
}

std::string escribir_configuracion(const Configuracion& c) {
  JsonOrdenado lista = JsonOrdenado::array();
  for (const auto& a : c.lista) {
    JsonOrdenado e;
    e["atajo"] = a.atajo;
    e["efectoId"] = a.efectoId;
    e["nombre"] = a.nombre;
    lista.push_back(std::move(e));
  }
  JsonOrdenado raiz;
  raiz["lista"] = std::move(lista);
  raiz["token"] = c.token;
  raiz["baseUrl"] = c.baseUrl;
  return raiz.dump(2, ' ', false, JsonOrdenado::error_handler_t::replace);
}

AlmacenDeAtajos::AlmacenDeAtajos(Carpetas& carpetas, Llavero& llavero) : carpetas_(carpetas), llavero_(llavero) {}

std::optional<Configuracion> AlmacenDeAtajos::cargar() {
  const auto directorio = directorio_de_datos(carpetas_);
  if (!directorio) return std::nullopt;
  auto contenido = leer_archivo(*directorio / archivo_de_atajos);
  if (!contenido) return std::nullopt;
  auto configuracion = leer_configuracion(*contenido);
  if (!configuracion) return configuracion;
  // The rule configurar_atajos applies: a token with control characters would forge request headers, so
  // one restored from the file or the credential store counts as none.
  if (con_controles(configuracion->token)) configuracion->token.clear();
  if (configuracion->token.empty()) {
    if (auto token = leer_secreto(llavero_, cuenta_de_atajos); token && !con_controles(*token)) {
      configuracion->token = std::move(*token);
    }
  }
  return configuracion;
}

void AlmacenDeAtajos::guardar(const Configuracion& configuracion) {
  const auto directorio = directorio_de_datos(carpetas_);
  if (!directorio) return;
  std::error_code ignorado;
  std::filesystem::create_directories(*directorio, ignorado);
  if (!configuracion.token.empty()) {
    (void)guardar_secreto(llavero_, cuenta_de_atajos, configuracion.token);
  }
  Configuracion sin_token = configuracion;
  sin_token.token.clear();
  (void)escribir_archivo_atomico(*directorio / archivo_de_atajos, escribir_configuracion(sin_token));
}

}  // namespace brevantix
