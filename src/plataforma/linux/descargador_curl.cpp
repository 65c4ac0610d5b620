#include "plataforma/linux/descargador_curl.hpp"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace brevantix::linux_gtk {
namespace {

constexpr long redirecciones_maximas = 10;
constexpr long segundos_para_conectar = 30;

struct Recepcion {
  CURL* curl;
  RecepcionDeDescarga& front;

  // Redirect bodies never reach the write callback, so the first call belongs to the final response.
  Hecho empezar() {
    long estado = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &estado);
    curl_off_t longitud = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &longitud);
    return front.empezar(estado, longitud >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(longitud))
                                               : std::nullopt);
  }
};

size_t al_recibir_cuerpo(char* bytes, size_t tamano, size_t cantidad, void* datos) {
  auto* r = static_cast<Recepcion*>(datos);
  const size_t n = tamano * cantidad;
  if (!r->empezar() || !r->front.recibir(std::string_view(bytes, n))) return CURL_WRITEFUNC_ERROR;
  return n;
}

// Called about once a second even while nothing arrives, so a cancellation is seen soon.
int al_avanzar(void* datos, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Recepcion*>(datos)->front.cancelada() ? 1 : 0;
}

}  // namespace

DescargadorCurl::DescargadorCurl(std::string certificado_local, std::vector<std::string> hosts_con_certificado)
    : certificado_(std::move(certificado_local), std::move(hosts_con_certificado)) {
  static const CURLcode iniciado = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)iniciado;
}

Hecho DescargadorCurl::transferir(const PeticionDeDescarga& p, RecepcionDeDescarga& recepcion) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return fallo("could not create a libcurl handle");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabeceras(nullptr, curl_slist_free_all);
  for (const auto& [nombre, valor] : p.cabeceras) {
    cabeceras.reset(curl_slist_append(cabeceras.release(), (nombre + ": " + valor).c_str()));
  }
  char error[CURL_ERROR_SIZE] = {};
  Recepcion r{curl.get(), recepcion};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, p.direccion.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  // Plain http is refused for the first address and for every redirect, before anything is sent.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, redirecciones_maximas);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabeceras.get());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, segundos_para_conectar);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(sin_progreso.count()));
  if (p.limite.count() > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(p.limite.count()));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, al_recibir_cuerpo);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, al_avanzar);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &r);
  if (auto certificado = certificado_.para(p.direccion)) curl_easy_setopt(c, CURLOPT_CAINFO, certificado->c_str());

  const CURLcode codigo = curl_easy_perform(c);
  if (codigo != CURLE_OK) {
    const std::string descripcion = error[0] ? std::string(error) : std::string(curl_easy_strerror(codigo));
    if (codigo == CURLE_UNSUPPORTED_PROTOCOL) return fallo(std::string(solo_https) + ": " + descripcion);
    return fallo(descripcion);
  }
  return r.empezar();  // a response without a body starts and ends here
}

}  // namespace brevantix::linux_gtk
