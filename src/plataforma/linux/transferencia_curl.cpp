#include "plataforma/linux/transferencia_curl.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "plataforma/comun/ascii.hpp"

namespace brevantix::linux_gtk {
namespace {

constexpr long redirecciones_maximas = 10;

bool empieza_sin_mayusculas(std::string_view texto, std::string_view prefijo) {
  return texto.size() >= prefijo.size() && igual_sin_mayusculas_ascii(texto.substr(0, prefijo.size()), prefijo);
}

size_t al_recibir_cabecera(char* bytes, size_t tamano, size_t cantidad, void* datos) {
  auto* r = static_cast<Recepcion*>(datos);
  const std::string_view linea(bytes, tamano * cantidad);
  // Each response of a redirect chain starts with its status line.
  if (linea.starts_with("HTTP/")) {
    r->llegada = std::chrono::steady_clock::now();
    r->con_destino = false;
    r->estado = 0;
    const auto espacio = linea.find(' ');
    if (espacio != std::string_view::npos) {
      const auto resto = linea.substr(espacio + 1);
      std::from_chars(resto.data(), resto.data() + resto.size(), r->estado);
    }
  } else if (empieza_sin_mayusculas(linea, "location:")) {
    r->con_destino = true;
  }
  return tamano * cantidad;
}

size_t al_recibir_cuerpo(char* bytes, size_t tamano, size_t cantidad, void* datos) {
  auto* r = static_cast<Recepcion*>(datos);
  const size_t llegados = tamano * cantidad;
  r->cuerpo.append(bytes, std::min(llegados, cuerpo_maximo_de_respuesta - r->cuerpo.size()));
  if (r->cuerpo.size() < cuerpo_maximo_de_respuesta) return llegados;
  // Enough: a short count ends the transfer (CURLE_WRITE_ERROR) with the rest unread.
  r->lleno = true;
  return 0;
}

}  // namespace

bool Recepcion::hay_respuesta_final() const {
  const bool redireccion = con_destino && (estado == 301 || estado == 302 || estado == 303 || estado == 307 || estado == 308);
  return llegada && estado >= 200 && !redireccion;
}

Transferencia::Transferencia(CURL* curl, PeticionHttp peticion, AlContestar al_contestar)
    : curl_(curl), peticion_(std::move(peticion)), al_contestar_(std::move(al_contestar)) {}

Transferencia::~Transferencia() {
  curl_easy_cleanup(curl_);
  curl_slist_free_all(cabeceras_);
}

Resultado<std::unique_ptr<Transferencia>> Transferencia::preparar(PeticionHttp peticion, std::chrono::milliseconds limite,
                                                                  AlContestar al_contestar) {
  CURL* curl = curl_easy_init();
  if (!curl) return fallo("could not create a libcurl handle");
  std::unique_ptr<Transferencia> t(new Transferencia(curl, std::move(peticion), std::move(al_contestar)));
  const PeticionHttp& p = t->peticion_;
  for (const auto& [nombre, valor] : p.cabeceras) {
    t->cabeceras_ = curl_slist_append(t->cabeceras_, (nombre + ": " + valor).c_str());
  }
  // Nothing but the given headers: no "Expect: 100-continue" for larger bodies.
  t->cabeceras_ = curl_slist_append(t->cabeceras_, "Expect:");
  if (!t->cabeceras_) return fallo("could not build the request headers");

  curl_easy_setopt(curl, CURLOPT_URL, p.direccion.c_str());
  // The ordinary methods, not a custom request line: redirects then follow the usual method rules
  // (a 301, 302 or 303 continues as a bodiless GET, 307 and 308 repeat the POST).
  if (p.metodo == "POST") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(p.cuerpo.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, p.cuerpo.data());
  } else if (p.metodo == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, p.metodo.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, t->cabeceras_);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limite.count()));
  // The bearer token never travels in clear: https for the address (an address without a scheme,
  // which libcurl would take as http, included) and for every redirect, refused before anything is sent.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, redirecciones_maximas);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, t->error_);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, al_recibir_cabecera);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t->recepcion_);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, al_recibir_cuerpo);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t->recepcion_);
  return t;
}

Resultado<RespuestaHttp> Transferencia::resultado(CURLcode codigo) {
  long estado = 0;
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &estado);
  std::string descripcion = error_[0] ? std::string(error_) : std::string(curl_easy_strerror(codigo));
  if (codigo == CURLE_UNSUPPORTED_PROTOCOL) descripcion = "only https addresses are allowed: " + descripcion;
  if (estado == 0 || !recepcion_.hay_respuesta_final() || codigo == CURLE_TOO_MANY_REDIRECTS) return fallo(descripcion);
  RespuestaHttp r;
  r.estado = estado;
  r.llegada = *recepcion_.llegada;
  if (codigo == CURLE_OK || (codigo == CURLE_WRITE_ERROR && recepcion_.lleno)) {
    r.cuerpo = std::move(recepcion_.cuerpo);
  } else {
    r.cuerpo = fallo(descripcion);
  }
  return r;
}

void Transferencia::contestar(CURLcode codigo) {
  if (al_contestar_) al_contestar_(resultado(codigo));
}

}  // namespace brevantix::linux_gtk
