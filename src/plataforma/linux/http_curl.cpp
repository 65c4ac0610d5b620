#include "plataforma/linux/http_curl.hpp"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <map>

#include "plataforma/comun/barrera.hpp"
#include "plataforma/comun/peticion_segura.hpp"
#include "plataforma/linux/conexiones_calientes.hpp"
#include "plataforma/linux/origen_curl.hpp"
#include "plataforma/linux/transferencia_curl.hpp"

namespace brevantix::linux_gtk {
namespace {

// How long the loop sleeps when nothing happens; libcurl's own timers and new requests wake it earlier.
constexpr int espera_maxima_ms = 1000;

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

// The caller's code runs on this thread: nothing it throws may end the program.
void contestar_a_salvo(Transferencia& t, CURLcode codigo) {
  con_barrera("an HTTP answer", [&] { t.contestar(codigo); });
}

}  // namespace

HttpCurl::HttpCurl(std::string certificado_local, std::vector<std::string> hosts_con_certificado, std::string almacen_de_ca)
    : certificado_(std::move(certificado_local), std::move(hosts_con_certificado)), ruta_de_ca_(std::move(almacen_de_ca)) {
  static const CURLcode iniciado = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)iniciado;
  multi_ = curl_multi_init();
  // HTTP/2 streams share a connection; HTTP/1.1 requests are never pipelined behind one another.
  if (multi_) curl_multi_setopt(multi_, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
  calientes_ = std::make_unique<ConexionesCalientes>(multi_, [this](CURL* curl, const std::string& d) { confiar(curl, d); });
}

HttpCurl::~HttpCurl() {
  detener();
  if (multi_) curl_multi_cleanup(multi_);
  calientes_.reset();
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

std::optional<std::string> HttpCurl::certificado_para(const std::string& direccion) const {
  return certificado_.para(direccion);
}

Hecho HttpCurl::enviar(PeticionHttp peticion, std::chrono::milliseconds limite, AlContestar al_contestar) {
  if (!multi_) return fallo("could not create a libcurl multi handle");
  // libcurl takes each of these as a C string: refused before any of them is handed over.
  if (auto bien = comprobar_peticion(peticion.metodo, peticion.direccion, peticion.cabeceras); !bien) return bien;
  const std::string direccion = peticion.direccion;
  auto t = Transferencia::preparar(std::move(peticion), limite, std::move(al_contestar));
  if (!t) return fallo(t.error());
  confiar((*t)->curl(), direccion);
  {
    std::lock_guard l(cerrojo_);
    if (detenido_) return fallo("the program is closing");
    nuevas_.push_back({std::move(*t), origen_https(direccion)});
    if (!hilo_.joinable()) hilo_ = std::thread([this] { atender(); });
  }
  curl_multi_wakeup(multi_);
  return {};
}

void HttpCurl::confiar(CURL* curl, const std::string& direccion) const {
  if (auto certificado = certificado_para(direccion)) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, certificado->c_str());
  } else if (void* almacen = almacen_de_ca()) {
    // Nothing read per request: the shared store replaces the bundle in each TLS context.
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, al_crear_contexto_tls);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, almacen);
  }
}

void HttpCurl::mantener_conexion(std::string direccion) {
  if (!multi_) return;
  {
    std::lock_guard l(cerrojo_);
    if (detenido_) return;
    origen_pedido_ = origen_https(direccion).value_or(std::string());
    if (!hilo_.joinable()) hilo_ = std::thread([this] { atender(); });
  }
  curl_multi_wakeup(multi_);
}

void HttpCurl::detener() {
  {
    std::lock_guard l(cerrojo_);
    detenido_ = true;
    nuevas_.clear();
    origen_pedido_.reset();
  }
  // From here on no request starts the thread, so `hilo_` no longer changes.
  if (multi_) curl_multi_wakeup(multi_);
  // Asked from an answer, on the thread itself: its loop ends right after, and the destructor joins it.
  if (hilo_.joinable() && hilo_.get_id() != std::this_thread::get_id()) hilo_.join();
}

void HttpCurl::atender() {
  ConexionesCalientes& calientes = *calientes_;
  std::map<CURL*, std::unique_ptr<Transferencia>> en_curso;
  for (;;) {
    std::vector<Nueva> llegadas;
    std::optional<std::string> origen;
    {
      std::lock_guard l(cerrojo_);
      if (detenido_) break;
      llegadas.swap(nuevas_);
      origen.swap(origen_pedido_);
    }
    if (origen) calientes.mantener(*origen);
    for (auto& [t, destino] : llegadas) {
      CURL* curl = t->curl();
      calientes.anadir(curl, destino);
      if (curl_multi_add_handle(multi_, curl) == CURLM_OK) {
        en_curso.emplace(curl, std::move(t));
      } else {
        calientes.quitada(curl);
        contestar_a_salvo(*t, CURLE_FAILED_INIT);
      }
    }
    calientes.calentar_si_toca();
    int activas = 0;
    curl_multi_perform(multi_, &activas);
    int quedan = 0;
    while (CURLMsg* mensaje = curl_multi_info_read(multi_, &quedan)) {
      if (mensaje->msg != CURLMSG_DONE) continue;
      CURL* curl = mensaje->easy_handle;
      const CURLcode codigo = mensaje->data.result;
      calientes.acabada(curl);
      curl_multi_remove_handle(multi_, curl);
      if (calientes.quitada(curl)) continue;
      auto nodo = en_curso.extract(curl);
      if (!nodo.empty()) contestar_a_salvo(*nodo.mapped(), codigo);
    }
    std::vector<curl_waitfd> esperas = calientes.esperas();
    listas_ = calientes.listas();
    curl_multi_poll(multi_, esperas.data(), static_cast<unsigned>(esperas.size()), calientes.espera_ms(espera_maxima_ms), nullptr);
    calientes.revisar(esperas);
    listas_ = calientes.listas();
  }
  // Stopped: whatever is still in flight is dropped unanswered.
  for (auto& [curl, t] : en_curso) {
    curl_multi_remove_handle(multi_, curl);
    calientes.quitada(curl);
  }
  calientes.mantener({});
  listas_ = 0;
}

}  // namespace brevantix::linux_gtk
