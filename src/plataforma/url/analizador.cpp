#include "plataforma/url/analizador.hpp"

#include <cstdint>
#include <string>

#include "plataforma/url/host.hpp"
#include "plataforma/url/porcentaje.hpp"

namespace brevantix::url_detalle {

namespace {

constexpr int fin = -1;

std::optional<std::uint16_t> puerto_por_defecto(std::string_view esquema) {
  if (esquema == "http" || esquema == "ws") return 80;
  if (esquema == "https" || esquema == "wss") return 443;
  if (esquema == "ftp") return 21;
  return std::nullopt;
}

bool es_letra_de_unidad(std::string_view s) {
  return s.size() == 2 && es_alfa(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool es_letra_de_unidad_normalizada(std::string_view s) { return es_letra_de_unidad(s) && s[1] == ':'; }

bool empieza_con_letra_de_unidad(std::string_view s) {
  if (s.size() < 2 || !es_letra_de_unidad(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

bool igual_sin_mayusculas(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (minuscula(a[i]) != minuscula(b[i])) return false;
  }
  return true;
}

bool es_segmento_punto(std::string_view s) { return s == "." || igual_sin_mayusculas(s, "%2e"); }

bool es_segmento_dos_puntos(std::string_view s) {
  return s == ".." || igual_sin_mayusculas(s, ".%2e") || igual_sin_mayusculas(s, "%2e.") ||
         igual_sin_mayusculas(s, "%2e%2e");
}

bool es_c0_o_espacio(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

bool es_esquema_especial(std::string_view e) {
  return e == "http" || e == "https" || e == "ws" || e == "wss" || e == "ftp" || e == "file";
}

// The parser's state and its states, one character at a time.
class Maquina {
 public:
  Maquina(std::string_view entrada, const Url* base, Url& url, std::optional<Estado> forzado)
      : in_(entrada),
        base_(base),
        url_(url),
        forzado_(forzado),
        estado_(forzado.value_or(Estado::inicio_de_esquema)),
        especial_(es_esquema_especial(url.esquema_)) {}

  bool correr();

 private:
  int c() const { return p_ >= 0 && p_ < n() ? static_cast<unsigned char>(in_[static_cast<std::size_t>(p_)]) : fin; }
  std::ptrdiff_t n() const { return static_cast<std::ptrdiff_t>(in_.size()); }
  // What follows the current character.
  std::string_view resto() const {
    const std::ptrdiff_t desde = p_ + 1;
    return desde >= n() ? std::string_view() : in_.substr(static_cast<std::size_t>(desde));
  }
  // From the current character to the end.
  std::string_view desde_aqui() const { return p_ >= n() ? std::string_view() : in_.substr(static_cast<std::size_t>(p_)); }
  bool especial() const { return especial_; }
  void fijar_esquema(std::string esquema) {
    url_.esquema_ = std::move(esquema);
    especial_ = es_esquema_especial(url_.esquema_);
  }
  bool barra(int ch) const { return ch == '/' || (especial() && ch == '\\'); }
  void acortar_ruta();
  void copiar_autoridad_de_base() {
    url_.usuario_ = base_->usuario_;
    url_.contrasena_ = base_->contrasena_;
    url_.host_ = base_->host_;
    url_.puerto_ = base_->puerto_;
  }
  // Runs the current state once; false when the input is no URL.
  bool paso();

  std::string_view in_;
  const Url* base_;
  Url& url_;
  std::optional<Estado> forzado_;
  Estado estado_;
  std::ptrdiff_t p_ = 0;
  std::string buffer_;
  bool arroba_vista_ = false;
  bool entre_corchetes_ = false;
  bool contrasena_vista_ = false;
  bool hay_puerto_ = false;
  std::uint32_t puerto_ = 0;
  bool especial_;  // whether url_'s scheme is special, kept with it by fijar_esquema
};

void Maquina::acortar_ruta() {
  auto& ruta = url_.segmentos_;
  if (url_.esquema_ == "file" && ruta.size() == 1 && es_letra_de_unidad_normalizada(ruta[0])) return;
  if (!ruta.empty()) ruta.pop_back();
}

bool Maquina::correr() {
  for (;;) {
    if (!paso()) return false;
    if (p_ >= n()) return true;
    ++p_;
  }
}

bool Maquina::paso() {
  const int ch = c();
  switch (estado_) {
    case Estado::inicio_de_esquema:
      if (es_alfa(ch)) {
        buffer_ += minuscula(static_cast<char>(ch));
        estado_ = Estado::esquema;
      } else {
        estado_ = Estado::sin_esquema;
        --p_;
      }
      return true;

    case Estado::esquema:
      if (es_alfa(ch) || es_digito(ch) || ch == '+' || ch == '-' || ch == '.') {
        buffer_ += minuscula(static_cast<char>(ch));
      } else if (ch == ':') {
        fijar_esquema(std::move(buffer_));
        buffer_.clear();
        if (url_.esquema_ == "file") {
          estado_ = Estado::archivo;
        } else if (especial() && base_ != nullptr && base_->esquema_ == url_.esquema_) {
          estado_ = Estado::relativo_especial_o_autoridad;
        } else if (especial()) {
          estado_ = Estado::barras_de_autoridad_especial;
        } else if (resto().starts_with('/')) {
          estado_ = Estado::ruta_o_autoridad;
          ++p_;
        } else {
          url_.ruta_opaca_ = std::string();
          estado_ = Estado::ruta_opaca;
        }
      } else {
        // Not a scheme after all: start over without one.
        buffer_.clear();
        estado_ = Estado::sin_esquema;
        p_ = -1;
      }
      return true;

    case Estado::sin_esquema:
      if (base_ == nullptr || (base_->ruta_opaca_ && ch != '#')) return false;
      if (base_->ruta_opaca_ && ch == '#') {
        fijar_esquema(base_->esquema_);
        url_.ruta_opaca_ = base_->ruta_opaca_;
        url_.consulta_ = base_->consulta_;
        url_.fragmento_ = std::string();
        estado_ = Estado::fragmento;
      } else if (base_->esquema_ != "file") {
        estado_ = Estado::relativo;
        --p_;
      } else {
        estado_ = Estado::archivo;
        --p_;
      }
      return true;

    case Estado::relativo_especial_o_autoridad:
      if (ch == '/' && resto().starts_with('/')) {
        estado_ = Estado::saltar_barras_de_autoridad;
        ++p_;
      } else {
        estado_ = Estado::relativo;
        --p_;
      }
      return true;

    case Estado::ruta_o_autoridad:
      if (ch == '/') {
        estado_ = Estado::autoridad;
      } else {
        estado_ = Estado::ruta;
        --p_;
      }
      return true;

    case Estado::relativo:
      fijar_esquema(base_->esquema_);
      if (barra(ch)) {
        estado_ = Estado::barra_relativa;
      } else {
        copiar_autoridad_de_base();
        url_.segmentos_ = base_->segmentos_;
        url_.consulta_ = base_->consulta_;
        if (ch == '?') {
          url_.consulta_ = std::string();
          estado_ = Estado::consulta;
        } else if (ch == '#') {
          url_.fragmento_ = std::string();
          estado_ = Estado::fragmento;
        } else if (ch != fin) {
          url_.consulta_.reset();
          acortar_ruta();
          estado_ = Estado::ruta;
          --p_;
        }
      }
      return true;

    case Estado::barra_relativa:
      if (especial() && (ch == '/' || ch == '\\')) {
        estado_ = Estado::saltar_barras_de_autoridad;
      } else if (ch == '/') {
        estado_ = Estado::autoridad;
      } else {
        copiar_autoridad_de_base();
        estado_ = Estado::ruta;
        --p_;
      }
      return true;

    case Estado::barras_de_autoridad_especial:
      if (ch == '/' && resto().starts_with('/')) {
        estado_ = Estado::saltar_barras_de_autoridad;
        ++p_;
      } else {
        estado_ = Estado::saltar_barras_de_autoridad;
        --p_;
      }
      return true;

    case Estado::saltar_barras_de_autoridad:
      if (ch != '/' && ch != '\\') {
        estado_ = Estado::autoridad;
        --p_;
      }
      return true;

    case Estado::autoridad:
      if (ch == '@') {
        if (arroba_vista_) buffer_.insert(0, "%40");
        arroba_vista_ = true;
        for (char b : buffer_) {
          if (b == ':' && !contrasena_vista_) {
            contrasena_vista_ = true;
            continue;
          }
          codificar_en(contrasena_vista_ ? url_.contrasena_ : url_.usuario_, static_cast<unsigned char>(b),
                       conjuntos::info_de_usuario);
        }
        buffer_.clear();
      } else if (ch == fin || barra(ch) || ch == '?' || ch == '#') {
        if (arroba_vista_ && buffer_.empty()) return false;
        p_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
        buffer_.clear();
        estado_ = Estado::host;
      } else {
        buffer_ += static_cast<char>(ch);
      }
      return true;

    case Estado::host:
      if (ch == ':' && !entre_corchetes_) {
        if (buffer_.empty()) return false;
        auto host = analizar_host(buffer_, !especial());
        if (!host) return false;
        url_.host_ = std::move(*host);
        buffer_.clear();
        estado_ = Estado::puerto;
      } else if (ch == fin || barra(ch) || ch == '?' || ch == '#') {
        --p_;
        if (especial() && buffer_.empty()) return false;
        auto host = analizar_host(buffer_, !especial());
        if (!host) return false;
        url_.host_ = std::move(*host);
        buffer_.clear();
        estado_ = Estado::inicio_de_ruta;
      } else {
        if (ch == '[') entre_corchetes_ = true;
        if (ch == ']') entre_corchetes_ = false;
        buffer_ += static_cast<char>(ch);
      }
      return true;

    case Estado::puerto:
      if (es_digito(ch)) {
        // Counted as it is read: past 65535 it can only fail.
        hay_puerto_ = true;
        puerto_ = puerto_ * 10 + static_cast<std::uint32_t>(ch - '0');
        if (puerto_ > 65535) return false;
      } else if (ch == fin || barra(ch) || ch == '?' || ch == '#') {
        if (hay_puerto_) {
          const auto puerto = static_cast<std::uint16_t>(puerto_);
          if (puerto_por_defecto(url_.esquema_) == puerto) {
            url_.puerto_.reset();
          } else {
            url_.puerto_ = puerto;
          }
        }
        estado_ = Estado::inicio_de_ruta;
        --p_;
      } else {
        return false;
      }
      return true;

    case Estado::archivo:
      fijar_esquema("file");
      url_.host_ = std::string();
      if (ch == '/' || ch == '\\') {
        estado_ = Estado::barra_de_archivo;
      } else if (base_ != nullptr && base_->esquema_ == "file") {
        url_.host_ = base_->host_;
        url_.segmentos_ = base_->segmentos_;
        url_.consulta_ = base_->consulta_;
        if (ch == '?') {
          url_.consulta_ = std::string();
          estado_ = Estado::consulta;
        } else if (ch == '#') {
          url_.fragmento_ = std::string();
          estado_ = Estado::fragmento;
        } else if (ch != fin) {
          url_.consulta_.reset();
          if (!empieza_con_letra_de_unidad(desde_aqui())) {
            acortar_ruta();
          } else {
            url_.segmentos_.clear();
          }
          estado_ = Estado::ruta;
          --p_;
        }
      } else {
        estado_ = Estado::ruta;
        --p_;
      }
      return true;

    case Estado::barra_de_archivo:
      if (ch == '/' || ch == '\\') {
        estado_ = Estado::host_de_archivo;
      } else {
        if (base_ != nullptr && base_->esquema_ == "file") {
          url_.host_ = base_->host_;
          if (!empieza_con_letra_de_unidad(desde_aqui()) && !base_->segmentos_.empty() &&
              es_letra_de_unidad_normalizada(base_->segmentos_[0])) {
            url_.segmentos_.push_back(base_->segmentos_[0]);
          }
        }
        estado_ = Estado::ruta;
        --p_;
      }
      return true;

    case Estado::host_de_archivo:
      if (ch == fin || ch == '/' || ch == '\\' || ch == '?' || ch == '#') {
        --p_;
        if (es_letra_de_unidad(buffer_)) {
          // A drive letter, not a host: the buffer carries on into the path.
          estado_ = Estado::ruta;
        } else if (buffer_.empty()) {
          url_.host_ = std::string();
          estado_ = Estado::inicio_de_ruta;
        } else {
          auto host = analizar_host(buffer_, false);
          if (!host) return false;
          if (*host == "localhost") host->clear();
          url_.host_ = std::move(*host);
          buffer_.clear();
          estado_ = Estado::inicio_de_ruta;
        }
      } else {
        buffer_ += static_cast<char>(ch);
      }
      return true;

    case Estado::inicio_de_ruta:
      if (especial()) {
        estado_ = Estado::ruta;
        if (ch != '/' && ch != '\\') --p_;
      } else if (!forzado_ && ch == '?') {
        url_.consulta_ = std::string();
        estado_ = Estado::consulta;
      } else if (!forzado_ && ch == '#') {
        url_.fragmento_ = std::string();
        estado_ = Estado::fragmento;
      } else if (ch != fin) {
        estado_ = Estado::ruta;
        if (ch != '/') --p_;
      } else if (forzado_ && !url_.host_) {
        url_.segmentos_.emplace_back();
      }
      return true;

    case Estado::ruta:
      if (ch == fin || barra(ch) || (!forzado_ && (ch == '?' || ch == '#'))) {
        const bool con_barra = barra(ch);
        if (es_segmento_dos_puntos(buffer_)) {
          acortar_ruta();
          if (!con_barra) url_.segmentos_.emplace_back();
        } else if (es_segmento_punto(buffer_)) {
          if (!con_barra) url_.segmentos_.emplace_back();
        } else {
          if (url_.esquema_ == "file" && url_.segmentos_.empty() && es_letra_de_unidad(buffer_)) buffer_[1] = ':';
          url_.segmentos_.push_back(std::move(buffer_));
        }
        buffer_.clear();
        if (ch == '?') {
          url_.consulta_ = std::string();
          estado_ = Estado::consulta;
        } else if (ch == '#') {
          url_.fragmento_ = std::string();
          estado_ = Estado::fragmento;
        }
      } else {
        // The whole run up to the next segment end at once.
        for (;; ++p_) {
          codificar_en(buffer_, static_cast<unsigned char>(in_[static_cast<std::size_t>(p_)]), conjuntos::ruta);
          const int siguiente = p_ + 1 < n() ? static_cast<unsigned char>(in_[static_cast<std::size_t>(p_ + 1)]) : fin;
          if (siguiente == fin || barra(siguiente) || (!forzado_ && (siguiente == '?' || siguiente == '#'))) break;
        }
      }
      return true;

    case Estado::ruta_opaca:
      if (ch == '#') {
        url_.fragmento_ = std::string();
        estado_ = Estado::fragmento;
      } else if (ch == '?') {
        url_.consulta_ = std::string();
        estado_ = Estado::consulta;
      } else if (ch == ' ') {
        // A space just before the query or fragment is encoded so that it survives their removal.
        const auto r = resto();
        *url_.ruta_opaca_ += r.starts_with('?') || r.starts_with('#') ? "%20" : " ";
      } else if (ch != fin) {
        codificar_en(*url_.ruta_opaca_, static_cast<unsigned char>(ch), conjuntos::control_c0);
      }
      return true;

    case Estado::consulta:
      if ((!forzado_ && ch == '#') || ch == fin) {
        codificar_en(*url_.consulta_, buffer_, especial() ? conjuntos::consulta_especial : conjuntos::consulta);
        buffer_.clear();
        if (ch == '#') {
          url_.fragmento_ = std::string();
          estado_ = Estado::fragmento;
        }
      } else {
        // Everything up to the fragment (or the end) at once.
        const auto hasta = forzado_ ? std::string_view::npos : in_.find('#', static_cast<std::size_t>(p_));
        const auto trozo = in_.substr(static_cast<std::size_t>(p_), hasta == std::string_view::npos ? hasta : hasta - static_cast<std::size_t>(p_));
        buffer_ += trozo;
        p_ += static_cast<std::ptrdiff_t>(trozo.size()) - 1;
      }
      return true;

    case Estado::fragmento:
      // The rest of the input at once.
      if (ch != fin) {
        codificar_en(*url_.fragmento_, in_.substr(static_cast<std::size_t>(p_)), conjuntos::fragmento);
        p_ = n() - 1;
      }
      return true;
  }
  return true;
}

bool Analizador::analizar(std::string_view entrada, const Url* base, Url& url, std::optional<Estado> forzado) {
  std::string limpia;
  if (!es_utf8_valido(entrada)) {
    limpia = utf8_con_reemplazo(entrada);
    entrada = limpia;
  }
  if (!forzado) {
    while (!entrada.empty() && es_c0_o_espacio(entrada.front())) entrada.remove_prefix(1);
    while (!entrada.empty() && es_c0_o_espacio(entrada.back())) entrada.remove_suffix(1);
  }
  bool con_saltos = false;
  for (char c : entrada) con_saltos |= c == '\t' || c == '\n' || c == '\r';
  if (con_saltos) {
    std::string sin_saltos;
    sin_saltos.reserve(entrada.size());
    for (char c : entrada) {
      if (c != '\t' && c != '\n' && c != '\r') sin_saltos += c;
    }
    limpia = std::move(sin_saltos);
    entrada = limpia;
  }
  return Maquina(entrada, base, url, forzado).correr();
}

}  // namespace brevantix::url_detalle
