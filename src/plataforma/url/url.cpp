#include "plataforma/url/url.hpp"

#include "plataforma/url/analizador.hpp"

namespace brevantix {

using url_detalle::Analizador;
using url_detalle::Estado;

Resultado<Url> analizar_url(std::string_view entrada, const Url* base) {
  Url url;
  if (Analizador::analizar_rapido(entrada, url)) return url;
  url = Url();
  if (!Analizador::analizar(entrada, base, url, std::nullopt)) return fallo("Invalid URL");
  return url;
}

bool Url::es_especial() const { return url_detalle::es_esquema_especial(esquema()); }

std::string Url::origen() const {
  const auto e = esquema();
  if (e == "blob") {
    const auto interior = analizar_url(ruta());
    if (interior && (interior->esquema() == "http" || interior->esquema() == "https")) return interior->origen();
    return "null";
  }
  if (e == "http" || e == "https" || e == "ws" || e == "wss" || e == "ftp") {
    std::string s;
    s.reserve(e.size() + 3 + (inicio_ruta_ - inicio_host_));
    s += e;
    s += "://";
    s += host();
    return s;
  }
  return "null";
}

// The setters cut the serialisation where their component starts, let the state machine write the new
// component at the end, and put back what followed it.

void Url::fijar_ruta(std::string_view ruta) {
  if (ruta_opaca_) return;
  const std::string resto = href_.substr(fin_ruta());
  const bool con_consulta = hay(inicio_consulta_);
  const std::uint32_t largo_consulta =
      con_consulta ? (hay(inicio_fragmento_) ? inicio_fragmento_ : largo()) - inicio_consulta_ : 0;
  href_.resize(fin_autoridad());
  inicio_ruta_ = largo();
  inicio_consulta_ = inicio_fragmento_ = ninguno;
  Analizador::analizar(ruta, nullptr, *this, Estado::inicio_de_ruta);
  const std::uint32_t fin = largo();
  href_ += resto;
  if (con_consulta) inicio_consulta_ = fin;
  if (largo() > fin + largo_consulta) inicio_fragmento_ = fin + largo_consulta;
}

void Url::fijar_consulta(std::string_view consulta) {
  const std::string fragmento = hay(inicio_fragmento_) ? href_.substr(inicio_fragmento_) : std::string();
  href_.resize(fin_ruta());
  inicio_consulta_ = inicio_fragmento_ = ninguno;
  if (!consulta.empty()) {
    if (consulta.front() == '?') consulta.remove_prefix(1);
    inicio_consulta_ = largo();
    href_ += '?';
    Analizador::analizar(consulta, nullptr, *this, Estado::consulta);
  }
  if (!fragmento.empty()) {
    inicio_fragmento_ = largo();
    href_ += fragmento;
  }
}

void Url::fijar_fragmento(std::string_view fragmento) {
  if (hay(inicio_fragmento_)) href_.resize(inicio_fragmento_);
  inicio_fragmento_ = ninguno;
  if (fragmento.empty()) return;
  if (fragmento.front() == '#') fragmento.remove_prefix(1);
  inicio_fragmento_ = largo();
  href_ += '#';
  Analizador::analizar(fragmento, nullptr, *this, Estado::fragmento);
}

}  // namespace brevantix
