#pragma once
// The state machine that reads a URL, shared by parsing and by the component setters.

#include <optional>
#include <string_view>

#include "plataforma/url/url.hpp"

namespace brevantix::url_detalle {

enum class Estado {
  inicio_de_esquema,
  sin_esquema,
  relativo_especial_o_autoridad,
  ruta_o_autoridad,
  relativo,
  barra_relativa,
  barras_de_autoridad_especial,
  saltar_barras_de_autoridad,
  autoridad,
  archivo,
  barra_de_archivo,
  host_de_archivo,
  inicio_de_ruta,
  ruta,
  ruta_opaca,
  consulta,
  fragmento,
};

bool es_esquema_especial(std::string_view esquema);

struct Analizador {
  // Reads `entrada` into `url`. With `forzado`, only that component is read and appended to an existing
  // `url` cut where the component starts (only the path-start, query and fragment states are used that
  // way). False when it is no URL.
  static bool analizar(std::string_view entrada, const Url* base, Url& url, std::optional<Estado> forzado);
  // The common address without the state machine (rapido.cpp); false, with `url` in no particular state,
  // when `entrada` is not one it reads.
  static bool analizar_rapido(std::string_view entrada, Url& url);
};

}  // namespace brevantix::url_detalle
