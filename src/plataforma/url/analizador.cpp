#include "plataforma/url/analizador.hpp"

#include <charconv>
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

bool es_segmento_punto(std::string_view s) { return s == "." || igual_sin_mayusculas_ascii(s, "%2e"); }

bool es_segmento_dos_puntos(std::string_view s) {
  return s == ".." || igual_sin_mayusculas_ascii(s, ".%2e") || igual_sin_mayusculas_ascii(s, "%2e.") ||
         igual_sin_mayusculas_ascii(s, "%2e%2e");
}

bool es_c0_o_espacio(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

bool es_esquema_especial(std::string_view e) {
  return e == "http" || e == "https" || e == "ws" || e == "wss" || e == "ftp" || e == "file";
}

// The parser's state and its states. Components are written into the URL's serialisation as they are read,
// in the order they appear in it; a path segment is checked (dot segments, drive letters) once written.
class Maquina {
 public:
  Maquina(std::string_view entrada, const Url* base, Url& url, std::optional<Estado> forzado)
      : in_(entrada),
        base_(base),
        url_(url),
        href_(url.href_),
        forzado_(forzado.has_value()),
        estado_(forzado.value_or(Estado::inicio_de_esquema)),
        especial_(es_esquema_especial(url.esquema())),
        archivo_(url.esquema() == "file") {}

  bool correr();

 private:
  static constexpr std::uint32_t ninguno = Url::ninguno;

  int c() const { return p_ >= 0 && p_ < n() ? static_cast<unsigned char>(in_[static_cast<std::size_t>(p_)]) : fin; }
  std::ptrdiff_t n() const { return static_cast<std::ptrdiff_t>(in_.size()); }
  std::size_t aqui() const { return static_cast<std::size_t>(p_); }
  // What follows the current character.
  std::string_view resto() const {
    const std::ptrdiff_t desde = p_ + 1;
    return desde >= n() ? std::string_view() : in_.substr(static_cast<std::size_t>(desde));
  }
  // From the current character to the end.
  std::string_view desde_aqui() const { return p_ >= n() ? std::string_view() : in_.substr(aqui()); }
  std::uint32_t largo() const { return static_cast<std::uint32_t>(href_.size()); }
  bool especial() const { return especial_; }
  bool barra(int ch) const { return ch == '/' || (especial() && ch == '\\'); }
  bool fin_de_autoridad(int ch) const { return ch == fin || barra(ch) || ch == '?' || ch == '#'; }

  // The scheme, written from the base's: no host yet.
  void esquema_de_base();
  void fijar_esquema_escrito();
  // Marks the host as present and empty, after "//".
  void abrir_autoridad();
  // From the base, after the scheme: credentials, host and port; with `con_ruta` its path as well, and with
  // `con_consulta` its query.
  void copiar_de_base(bool con_ruta, bool con_consulta);
  void empezar_consulta() {
    url_.inicio_consulta_ = largo();
    href_ += '?';
    estado_ = Estado::consulta;
  }
  void empezar_fragmento() {
    url_.inicio_fragmento_ = largo();
    href_ += '#';
    estado_ = Estado::fragmento;
  }
  void acortar_ruta();
  void cerrar_segmento(int ch);
  bool leer_autoridad();
  bool leer_host_de_archivo();
  void terminar();
  // Runs the current state once; false when the input is no URL.
  bool paso();

  std::string_view in_;
  const Url* base_;
  Url& url_;
  std::string& href_;
  bool forzado_;
  Estado estado_;
  std::ptrdiff_t p_ = 0;
  std::uint32_t inicio_segmento_ = ninguno;  // the "/" of the path segment being read
  bool especial_;  // whether the scheme written is special
  bool archivo_;   // whether it is "file"
};

void Maquina::fijar_esquema_escrito() {
  const std::string_view esquema = std::string_view(href_).substr(0, url_.fin_esquema_);
  especial_ = es_esquema_especial(esquema);
  archivo_ = esquema == "file";
  // No host until one is read.
  url_.fin_usuario_ = url_.inicio_host_ = url_.fin_host_ = url_.inicio_ruta_ = url_.fin_esquema_ + 1;
}

void Maquina::esquema_de_base() {
  href_.assign(base_->href_, 0, base_->fin_esquema_ + 1);
  url_.fin_esquema_ = base_->fin_esquema_;
  fijar_esquema_escrito();
}

void Maquina::abrir_autoridad() {
  href_ += "//";
  url_.tiene_host_ = true;
  url_.fin_usuario_ = url_.inicio_host_ = url_.fin_host_ = url_.inicio_ruta_ = largo();
}

void Maquina::copiar_de_base(bool con_ruta, bool con_consulta) {
  const Url& b = *base_;
  const std::uint32_t fin_autoridad = b.fin_autoridad();
  href_.append(b.href_, b.fin_esquema_ + 1, fin_autoridad - (b.fin_esquema_ + 1));
  // The base's offsets after its scheme carry over unchanged: the scheme is the same text.
  url_.tiene_host_ = b.tiene_host_;
  url_.fin_usuario_ = b.fin_usuario_;
  url_.inicio_host_ = b.inicio_host_;
  url_.fin_host_ = b.fin_host_;
  url_.inicio_ruta_ = largo();
  if (!con_ruta) return;
  const std::uint32_t fin_ruta = b.fin_ruta();
  href_.append(b.href_, b.inicio_ruta_, fin_ruta - b.inicio_ruta_);
  if (con_consulta && Url::hay(b.inicio_consulta_)) {
    url_.inicio_consulta_ = largo();
    const std::uint32_t fin_consulta = Url::hay(b.inicio_fragmento_) ? b.inicio_fragmento_ : b.largo();
    href_.append(b.href_, b.inicio_consulta_, fin_consulta - b.inicio_consulta_);
  }
}

void Maquina::acortar_ruta() {
  const std::string_view ruta = std::string_view(href_).substr(url_.inicio_ruta_);
  if (ruta.empty()) return;
  const std::size_t ultima = ruta.rfind('/');
  if (archivo_ && ultima == 0 && es_letra_de_unidad_normalizada(ruta.substr(1))) return;
  href_.resize(url_.inicio_ruta_ + ultima);
}

// The segment from inicio_segmento_ ends at `ch`.
void Maquina::cerrar_segmento(int ch) {
  const std::string_view segmento = std::string_view(href_).substr(inicio_segmento_ + 1);
  const bool con_barra = barra(ch);
  if (es_segmento_dos_puntos(segmento)) {
    href_.resize(inicio_segmento_);
    acortar_ruta();
    if (!con_barra) href_ += '/';
  } else if (es_segmento_punto(segmento)) {
    href_.resize(inicio_segmento_);
    if (!con_barra) href_ += '/';
  } else if (archivo_ && inicio_segmento_ == url_.inicio_ruta_ && es_letra_de_unidad(segmento)) {
    href_[inicio_segmento_ + 2] = ':';
  }
  inicio_segmento_ = ninguno;
}

// The whole authority at once, from the current character: credentials up to the last "@", host, port.
bool Maquina::leer_autoridad() {
  const std::size_t inicio = aqui();
  std::size_t fin_aut = inicio;
  while (fin_aut < in_.size() && !fin_de_autoridad(static_cast<unsigned char>(in_[fin_aut]))) ++fin_aut;
  abrir_autoridad();

  std::size_t inicio_host = inicio;
  const std::size_t arroba = in_.substr(inicio, fin_aut - inicio).rfind('@');
  if (arroba != std::string_view::npos) {
    inicio_host = inicio + arroba + 1;
    if (inicio_host == fin_aut) return false;
    // Every "@" but the last belongs to the credentials, and is encoded there.
    const std::string_view credenciales = in_.substr(inicio, arroba);
    const std::size_t dos_puntos = credenciales.find(':');
    codificar_en(href_, credenciales.substr(0, dos_puntos), conjuntos::info_de_usuario);
    url_.fin_usuario_ = largo();
    if (dos_puntos != std::string_view::npos && dos_puntos + 1 < credenciales.size()) {
      href_ += ':';
      codificar_en(href_, credenciales.substr(dos_puntos + 1), conjuntos::info_de_usuario);
    }
    if (largo() > url_.inicio_usuario()) href_ += '@';
    url_.inicio_host_ = largo();
  }

  // The host ends at a ":" outside brackets.
  std::size_t fin_host = inicio_host;
  bool entre_corchetes = false;
  for (; fin_host < fin_aut; ++fin_host) {
    const char ch = in_[fin_host];
    if (ch == ':' && !entre_corchetes) break;
    if (ch == '[') entre_corchetes = true;
    if (ch == ']') entre_corchetes = false;
  }
  const std::string_view host = in_.substr(inicio_host, fin_host - inicio_host);
  if (fin_host < fin_aut && host.empty()) return false;
  if (especial() && host.empty()) return false;
  if (!analizar_host(href_, host, !especial())) return false;
  url_.fin_host_ = largo();

  if (fin_host < fin_aut) {
    // Counted as it is read: past 65535 it can only fail.
    std::uint32_t puerto = 0;
    for (std::size_t i = fin_host + 1; i < fin_aut; ++i) {
      if (!es_digito(in_[i])) return false;
      puerto = puerto * 10 + static_cast<std::uint32_t>(in_[i] - '0');
      if (puerto > 65535) return false;
    }
    if (fin_host + 1 < fin_aut && puerto_por_defecto(std::string_view(href_).substr(0, url_.fin_esquema_)) != puerto) {
      char cifras[5];
      const auto fin_cifras = std::to_chars(cifras, cifras + sizeof cifras, puerto).ptr;
      href_ += ':';
      href_.append(cifras, fin_cifras);
    }
  }
  url_.inicio_ruta_ = largo();
  estado_ = Estado::inicio_de_ruta;
  p_ = static_cast<std::ptrdiff_t>(fin_aut) - 1;
  return true;
}

// A file URL's host, from the current character up to the path.
bool Maquina::leer_host_de_archivo() {
  const std::size_t inicio = aqui();
  std::size_t fin_host = inicio;
  while (fin_host < in_.size() && in_[fin_host] != '/' && in_[fin_host] != '\\' && in_[fin_host] != '?' &&
         in_[fin_host] != '#') {
    ++fin_host;
  }
  const std::string_view host = in_.substr(inicio, fin_host - inicio);
  if (es_letra_de_unidad(host)) {
    // A drive letter, not a host: it is read again as the path's first segment.
    estado_ = Estado::ruta;
    p_ = static_cast<std::ptrdiff_t>(inicio) - 1;
    return true;
  }
  href_.resize(url_.inicio_host_);
  if (!host.empty()) {
    if (!analizar_host(href_, host, false)) return false;
    if (std::string_view(href_).substr(url_.inicio_host_) == "localhost") href_.resize(url_.inicio_host_);
  }
  url_.fin_host_ = url_.inicio_ruta_ = largo();
  estado_ = Estado::inicio_de_ruta;
  p_ = static_cast<std::ptrdiff_t>(fin_host) - 1;
  return true;
}

bool Maquina::correr() {
  for (;;) {
    if (!paso()) return false;
    if (p_ >= n()) break;
    ++p_;
  }
  terminar();
  return true;
}

// A host-less path starting with an empty segment would read back as a host: "/." goes before it.
void Maquina::terminar() {
  if (url_.tiene_host_ || url_.ruta_opaca_) return;
  const std::string_view ruta = std::string_view(href_).substr(url_.inicio_ruta_);
  if (!ruta.starts_with("//") || url_.inicio_ruta_ != url_.fin_esquema_ + 1) return;
  href_.insert(url_.inicio_ruta_, "/.");
  url_.inicio_ruta_ += 2;
  if (Url::hay(url_.inicio_consulta_)) url_.inicio_consulta_ += 2;
  if (Url::hay(url_.inicio_fragmento_)) url_.inicio_fragmento_ += 2;
}

bool Maquina::paso() {
  const int ch = c();
  switch (estado_) {
    case Estado::inicio_de_esquema:
      if (es_alfa(ch)) {
        // The whole scheme at once; anything but ":" after it means there was none.
        std::size_t fin_esq = aqui();
        while (fin_esq < in_.size() && (es_alfa(in_[fin_esq]) || es_digito(in_[fin_esq]) || in_[fin_esq] == '+' ||
                                        in_[fin_esq] == '-' || in_[fin_esq] == '.')) {
          ++fin_esq;
        }
        if (fin_esq < in_.size() && in_[fin_esq] == ':') {
          href_.append(in_.substr(aqui(), fin_esq - aqui()));
          for (char* e = href_.data(); e != href_.data() + href_.size(); ++e) *e = minuscula_ascii(*e);
          url_.fin_esquema_ = largo();
          href_ += ':';
          fijar_esquema_escrito();
          p_ = static_cast<std::ptrdiff_t>(fin_esq);
          if (archivo_) {
            estado_ = Estado::archivo;
          } else if (especial() && base_ != nullptr && base_->esquema() == url_.esquema()) {
            estado_ = Estado::relativo_especial_o_autoridad;
          } else if (especial()) {
            estado_ = Estado::barras_de_autoridad_especial;
          } else if (resto().starts_with('/')) {
            estado_ = Estado::ruta_o_autoridad;
            ++p_;
          } else {
            url_.ruta_opaca_ = true;
            estado_ = Estado::ruta_opaca;
          }
          return true;
        }
      }
      estado_ = Estado::sin_esquema;
      --p_;
      return true;

    case Estado::sin_esquema:
      if (base_ == nullptr || (base_->ruta_opaca_ && ch != '#')) return false;
      if (base_->ruta_opaca_ && ch == '#') {
        esquema_de_base();
        url_.ruta_opaca_ = true;
        copiar_de_base(true, true);
        empezar_fragmento();
      } else if (base_->esquema() != "file") {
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
      esquema_de_base();
      if (barra(ch)) {
        estado_ = Estado::barra_relativa;
      } else if (ch == '?') {
        copiar_de_base(true, false);
        empezar_consulta();
      } else if (ch == '#') {
        copiar_de_base(true, true);
        empezar_fragmento();
      } else if (ch != fin) {
        copiar_de_base(true, false);
        acortar_ruta();
        estado_ = Estado::ruta;
        --p_;
      } else {
        copiar_de_base(true, true);
      }
      return true;

    case Estado::barra_relativa:
      if (especial() && (ch == '/' || ch == '\\')) {
        estado_ = Estado::saltar_barras_de_autoridad;
      } else if (ch == '/') {
        estado_ = Estado::autoridad;
      } else {
        copiar_de_base(false, false);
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
      return leer_autoridad();

    case Estado::archivo:
      href_.assign("file:");
      url_.fin_esquema_ = 4;
      fijar_esquema_escrito();
      abrir_autoridad();
      if (ch == '/' || ch == '\\') {
        estado_ = Estado::barra_de_archivo;
      } else if (base_ != nullptr && base_->esquema() == "file") {
        href_.resize(url_.fin_esquema_ + 1);
        if (ch == '?') {
          copiar_de_base(true, false);
          empezar_consulta();
        } else if (ch == '#') {
          copiar_de_base(true, true);
          empezar_fragmento();
        } else if (ch != fin) {
          copiar_de_base(true, false);
          if (!empieza_con_letra_de_unidad(desde_aqui())) {
            acortar_ruta();
          } else {
            href_.resize(url_.inicio_ruta_);
          }
          estado_ = Estado::ruta;
          --p_;
        } else {
          copiar_de_base(true, true);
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
        if (base_ != nullptr && base_->esquema() == "file") {
          href_.resize(url_.fin_esquema_ + 1);
          copiar_de_base(false, false);
          const std::string_view ruta_base = std::string_view(base_->href_).substr(base_->inicio_ruta_, base_->fin_ruta() - base_->inicio_ruta_);
          const std::size_t fin_primero = ruta_base.find('/', 1);
          const std::string_view primero = ruta_base.substr(0, fin_primero);
          if (!empieza_con_letra_de_unidad(desde_aqui()) && primero.size() > 1 &&
              es_letra_de_unidad_normalizada(primero.substr(1))) {
            href_ += primero;
          }
        }
        estado_ = Estado::ruta;
        --p_;
      }
      return true;

    case Estado::host_de_archivo:
      return leer_host_de_archivo();

    case Estado::inicio_de_ruta:
      if (especial()) {
        estado_ = Estado::ruta;
        if (ch != '/' && ch != '\\') --p_;
      } else if (!forzado_ && ch == '?') {
        empezar_consulta();
      } else if (!forzado_ && ch == '#') {
        empezar_fragmento();
      } else if (ch != fin) {
        estado_ = Estado::ruta;
        if (ch != '/') --p_;
      } else if (forzado_ && !url_.tiene_host_) {
        href_ += '/';
      }
      return true;

    case Estado::ruta:
      if (inicio_segmento_ == ninguno) {
        inicio_segmento_ = largo();
        href_ += '/';
      }
      if (ch == fin || barra(ch) || (!forzado_ && (ch == '?' || ch == '#'))) {
        cerrar_segmento(ch);
        if (ch == '?') {
          empezar_consulta();
        } else if (ch == '#') {
          empezar_fragmento();
        }
      } else {
        // The whole run up to the next segment end at once.
        std::size_t hasta = aqui() + 1;
        for (; hasta < in_.size(); ++hasta) {
          const char s = in_[hasta];
          if (barra(static_cast<unsigned char>(s)) || (!forzado_ && (s == '?' || s == '#'))) break;
        }
        codificar_en(href_, in_.substr(aqui(), hasta - aqui()), conjuntos::ruta);
        p_ = static_cast<std::ptrdiff_t>(hasta) - 1;
      }
      return true;

    case Estado::ruta_opaca:
      if (ch == '#') {
        empezar_fragmento();
      } else if (ch == '?') {
        empezar_consulta();
      } else if (ch == ' ') {
        // A space just before the query or fragment is encoded so that it survives their removal.
        const auto r = resto();
        href_ += r.starts_with('?') || r.starts_with('#') ? "%20" : " ";
      } else if (ch != fin) {
        codificar_en(href_, static_cast<unsigned char>(ch), conjuntos::control_c0);
      }
      return true;

    case Estado::consulta:
      if (ch == '#' && !forzado_) {
        empezar_fragmento();
      } else if (ch != fin) {
        // Everything up to the fragment (or the end) at once.
        const auto hasta = forzado_ ? std::string_view::npos : in_.find('#', aqui());
        const auto trozo = in_.substr(aqui(), hasta == std::string_view::npos ? hasta : hasta - aqui());
        codificar_en(href_, trozo, especial() ? conjuntos::consulta_especial : conjuntos::consulta);
        p_ += static_cast<std::ptrdiff_t>(trozo.size()) - 1;
      }
      return true;

    case Estado::fragmento:
      // The rest of the input at once.
      if (ch != fin) {
        codificar_en(href_, in_.substr(aqui()), conjuntos::fragmento);
        p_ = n() - 1;
      }
      return true;
  }
  return true;
}

namespace {

// Whether `entrada` holds anything but printable ASCII: only then can it need the UTF-8 clean-up, trimming
// or tab and newline removal. One branch-free pass the compiler vectorises.
bool necesita_limpieza(std::string_view entrada) {
  bool fuera = false;
  for (char c : entrada) fuera |= static_cast<unsigned char>(static_cast<unsigned char>(c) - 0x21) >= 0x5E;
  return fuera;
}

}  // namespace

bool Analizador::analizar(std::string_view entrada, const Url* base, Url& url, std::optional<Estado> forzado) {
  if (!forzado) url.href_.reserve(entrada.size() + 8);
  if (!necesita_limpieza(entrada)) return Maquina(entrada, base, url, forzado).correr();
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
  for (char c : entrada) con_saltos |= (c == '\t') | (c == '\n') | (c == '\r');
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
