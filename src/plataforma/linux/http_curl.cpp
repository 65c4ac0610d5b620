#include "plataforma/linux/http_curl.hpp"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace brevantix::linux_gtk {
namespace {

constexpr long redirecciones_maximas = 10;

struct Recepcion {
  // Of the latest response of the chain: when its status line arrived, its status, and whether it
  // named a next address.
  std::optional<std::chrono::steady_clock::time_point> llegada;
  long estado = 0;
  bool con_destino = false;
  std::string cuerpo;

  // Only a final response is an answer: an interim 1xx or a redirect being followed is not, even when
  // the chain ends there because the next hop failed.
  bool hay_respuesta_final() const {
    const bool redireccion = con_destino && (estado == 301 || estado == 302 || estado == 303 || estado == 307 || estado == 308);
    return llegada && estado >= 200 && !redireccion;
  }
};

bool empieza_sin_mayusculas(std::string_view texto, std::string_view prefijo) {
  if (texto.size() < prefijo.size()) return false;
  for (std::size_t i = 0; i < prefijo.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(texto[i])) != prefijo[i]) return false;
  }
  return true;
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
  r->cuerpo.append(bytes, tamano * cantidad);
  return tamano * cantidad;
}

// Hands the shared store to each new TLS context; the context takes its own reference.
CURLcode al_crear_contexto_tls(CURL*, void* contexto, void* almacen) {
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(contexto), static_cast<X509_STORE*>(almacen));
  return CURLE_OK;
}

std::string bundle_por_defecto() {
  CURL* curl = curl_easy_init();
  if (!curl) return {};
  char* ruta = nullptr;
  std::string r;
  if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &ruta) == CURLE_OK && ruta) r = ruta;
  curl_easy_cleanup(curl);
  return r;
}

class ClienteCurl : public ClienteHttp {
 public:
  ClienteCurl(CURL* curl, std::chrono::milliseconds limite, const HttpCurl& http) : curl_(curl), limite_(limite), http_(http) {}
  ~ClienteCurl() override { curl_easy_cleanup(curl_); }

  Resultado<RespuestaHttp> enviar(const PeticionHttp& p) override {
    char error[CURL_ERROR_SIZE] = {};
    Recepcion recepcion;
    curl_slist* cabeceras = nullptr;
    for (const auto& [nombre, valor] : p.cabeceras) cabeceras = curl_slist_append(cabeceras, (nombre + ": " + valor).c_str());
    // Nothing but the given headers: no "Expect: 100-continue" for larger bodies.
    cabeceras = curl_slist_append(cabeceras, "Expect:");

    curl_easy_setopt(curl_, CURLOPT_URL, p.direccion.c_str());
    // The ordinary methods, not a custom request line: redirects then follow the usual method rules
    // (a 301, 302 or 303 continues as a bodiless GET, 307 and 308 repeat the POST).
    if (p.metodo == "POST") {
      curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(p.cuerpo.size()));
      curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, p.cuerpo.data());
    } else if (p.metodo == "GET") {
      curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, p.metodo.c_str());
    }
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, cabeceras);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, static_cast<long>(limite_.count()));
    // The bearer token never travels in clear: https for the address (an address without a scheme,
    // which libcurl would take as http, included) and for every redirect, refused before anything is sent.
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl_, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl_, CURLOPT_MAXREDIRS, redirecciones_maximas);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, al_recibir_cabecera);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &recepcion);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, al_recibir_cuerpo);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &recepcion);
    if (auto certificado = http_.certificado_para(p.direccion)) {
      curl_easy_setopt(curl_, CURLOPT_CAINFO, certificado->c_str());
    } else if (void* almacen = http_.almacen_de_ca()) {
      // Nothing read per request: the shared store replaces the bundle in each TLS context.
      curl_easy_setopt(curl_, CURLOPT_CAINFO, nullptr);
      curl_easy_setopt(curl_, CURLOPT_CAPATH, nullptr);
      curl_easy_setopt(curl_, CURLOPT_SSL_CTX_FUNCTION, al_crear_contexto_tls);
      curl_easy_setopt(curl_, CURLOPT_SSL_CTX_DATA, almacen);
    }

    const CURLcode codigo = curl_easy_perform(curl_);
    curl_slist_free_all(cabeceras);
    long estado = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &estado);
    std::string descripcion = error[0] ? std::string(error) : std::string(curl_easy_strerror(codigo));
    if (codigo == CURLE_UNSUPPORTED_PROTOCOL) descripcion = "only https addresses are allowed: " + descripcion;

    if (estado == 0 || !recepcion.hay_respuesta_final() || codigo == CURLE_TOO_MANY_REDIRECTS) return fallo(descripcion);
    RespuestaHttp r;
    r.estado = estado;
    r.llegada = *recepcion.llegada;
    if (codigo == CURLE_OK) {
      r.cuerpo = std::move(recepcion.cuerpo);
    } else {
      r.cuerpo = fallo(descripcion);
    }
    return r;
  }

 private:
  CURL* curl_;
  std::chrono::milliseconds limite_;
  const HttpCurl& http_;
};

}  // namespace

HttpCurl::HttpCurl(std::string certificado_local, std::vector<std::string> hosts_con_certificado, std::string almacen_de_ca)
    : certificado_(std::move(certificado_local), std::move(hosts_con_certificado)), ruta_de_ca_(std::move(almacen_de_ca)) {
  static const CURLcode iniciado = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)iniciado;
}

HttpCurl::~HttpCurl() {
  if (almacen_) X509_STORE_free(static_cast<X509_STORE*>(almacen_));
}

void* HttpCurl::almacen_de_ca() const {
  std::call_once(leido_, [this] {
    const std::string ruta = ruta_de_ca_.empty() ? bundle_por_defecto() : ruta_de_ca_;
    if (ruta.empty()) return;
    X509_STORE* almacen = X509_STORE_new();
    if (almacen && X509_STORE_load_file(almacen, ruta.c_str()) == 1) {
      almacen_ = almacen;
    } else if (almacen) {
      X509_STORE_free(almacen);
    }
  });
  return almacen_;
}

Resultado<std::unique_ptr<ClienteHttp>> HttpCurl::preparar(std::chrono::milliseconds limite) {
  CURL* curl = curl_easy_init();
  if (!curl) return fallo("could not create a libcurl handle");
  return std::unique_ptr<ClienteHttp>(new ClienteCurl(curl, limite, *this));
}

std::optional<std::string> HttpCurl::certificado_para(const std::string& direccion) const {
  return certificado_.para(direccion);
}

}  // namespace brevantix::linux_gtk
