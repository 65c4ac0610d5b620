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

bool Url::es_especial() const { return url_detalle::es_esquema_especial(esquema_); }

void Url::serializar_ruta(std::string& salida) const {
  if (ruta_opaca_) {
    salida += *ruta_opaca_;
    return;
  }
  for (const auto& segmento : segmentos_) {
    salida += '/';
    salida += segmento;
  }
}

std::string Url::href() const {
  std::string s;
  s.reserve(esquema_.size() + usuario_.size() + contrasena_.size() + (host_ ? host_->size() : 0) + 32 +
            (consulta_ ? consulta_->size() : 0) + (fragmento_ ? fragmento_->size() : 0));
  s += esquema_;
  s += ':';
  if (host_) {
    s += "//";
    if (tiene_credenciales()) {
      s += usuario_;
      if (!contrasena_.empty()) {
        s += ':';
        s += contrasena_;
      }
      s += '@';
    }
    s += *host_;
    if (puerto_) {
      s += ':';
      s += std::to_string(*puerto_);
    }
  } else if (!ruta_opaca_ && segmentos_.size() > 1 && segmentos_[0].empty()) {
    // Without this, a path starting with "//" would read back as a host.
    s += "/.";
  }
  serializar_ruta(s);
  if (consulta_) {
    s += '?';
    s += *consulta_;
  }
  if (fragmento_) {
    s += '#';
    s += *fragmento_;
  }
  return s;
}

std::string Url::origen() const {
  if (esquema_ == "blob") {
    const auto interior = analizar_url(ruta());
    if (interior && (interior->esquema_ == "http" || interior->esquema_ == "https")) return interior->origen();
    return "null";
  }
  if (esquema_ == "http" || esquema_ == "https" || esquema_ == "ws" || esquema_ == "wss" || esquema_ == "ftp") {
    std::string s = esquema_;
    s += "://";
    s += *host_;
    if (puerto_) {
      s += ':';
      s += std::to_string(*puerto_);
    }
    return s;
  }
  return "null";
}

std::string Url::host() const {
  if (!host_) return {};
  std::string s = *host_;
  if (puerto_) {
    s += ':';
    s += std::to_string(*puerto_);
  }
  return s;
}

std::string Url::ruta() const {
  std::string s;
  serializar_ruta(s);
  return s;
}

void Url::fijar_ruta(std::string_view ruta) {
  if (ruta_opaca_) return;
  segmentos_.clear();
  Analizador::analizar(ruta, nullptr, *this, Estado::inicio_de_ruta);
}

void Url::fijar_consulta(std::string_view consulta) {
  if (consulta.empty()) {
    consulta_.reset();
    return;
  }
  if (consulta.front() == '?') consulta.remove_prefix(1);
  consulta_ = std::string();
  Analizador::analizar(consulta, nullptr, *this, Estado::consulta);
}

void Url::fijar_fragmento(std::string_view fragmento) {
  if (fragmento.empty()) {
    fragmento_.reset();
    return;
  }
  if (fragmento.front() == '#') fragmento.remove_prefix(1);
  fragmento_ = std::string();
  Analizador::analizar(fragmento, nullptr, *this, Estado::fragmento);
}

}  // namespace brevantix
