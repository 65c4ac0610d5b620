#include "plataforma/linux/descargador_curl.hpp"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plataforma/comun/peticion_segura.hpp"

namespace brevantix::linux_gtk {
namespace {

constexpr long redirecciones_maximas = 10;
constexpr long segundos_para_conectar = 30;
constexpr long segundos_sin_datos = 60;
constexpr std::string_view texto_cancelada = "the download was cancelled: the program is closing";

struct Recepcion {
  CURL* curl;
  const AvisosDeDescarga& avisos;
  std::uint64_t tamano_maximo;
  const std::atomic<bool>& cancelado;
  Descarga descarga;
  bool empezada = false;
  std::optional<std::string> rechazo;  // why the body was refused while it arrived

  // Redirect bodies never reach the write callback, so the first call belongs to the final response.
  void empezar() {
    if (empezada) return;
    empezada = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &descarga.estado);
    curl_off_t longitud = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &longitud);
    if (tamano_maximo > 0 && longitud >= 0 && static_cast<std::uint64_t>(longitud) > tamano_maximo) {
      rechazo = "the server announces " + std::to_string(longitud) + " bytes, over the limit of " +
                std::to_string(tamano_maximo) + " bytes";
      return;
    }
    if (avisos.al_empezar) {
      avisos.al_empezar(descarga.estado,
                        longitud >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(longitud)) : std::nullopt);
    }
  }
};

size_t al_recibir_cuerpo(char* bytes, size_t tamano, size_t cantidad, void* datos) {
  auto* r = static_cast<Recepcion*>(datos);
  const size_t n = tamano * cantidad;
  r->empezar();
  if (!r->rechazo && r->tamano_maximo > 0 && r->descarga.cuerpo.size() + n > r->tamano_maximo) {
    r->rechazo = "the body goes past the limit of " + std::to_string(r->tamano_maximo) + " bytes";
  }
  if (r->rechazo) return CURL_WRITEFUNC_ERROR;
  r->descarga.cuerpo.append(bytes, n);
  if (r->avisos.al_recibir) r->avisos.al_recibir(n);
  return n;
}

// Called about once a second even while nothing arrives, so a cancellation is seen soon.
int al_avanzar(void* datos, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Recepcion*>(datos)->cancelado.load() ? 1 : 0;
}

}  // namespace

DescargadorCurl::DescargadorCurl(std::string certificado_local, std::vector<std::string> hosts_con_certificado)
    : certificado_(std::move(certificado_local), std::move(hosts_con_certificado)) {
  static const CURLcode iniciado = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)iniciado;
}

void DescargadorCurl::cancelar() { cancelado_ = true; }

Resultado<Descarga> DescargadorCurl::obtener(const PeticionDeDescarga& p, const AvisosDeDescarga& avisos) {
  if (cancelado_) return fallo(std::string(texto_cancelada));
  // libcurl takes the address and the headers as C strings: refused before any of them is handed over.
  if (auto bien = comprobar_peticion("GET", p.direccion, p.cabeceras); !bien) return fallo(bien.error());
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return fallo("could not create a libcurl handle");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabeceras(nullptr, curl_slist_free_all);
  for (const auto& [nombre, valor] : p.cabeceras) {
    cabeceras.reset(curl_slist_append(cabeceras.release(), (nombre + ": " + valor).c_str()));
  }
  char error[CURL_ERROR_SIZE] = {};
  Recepcion r{curl.get(), avisos, p.tamano_maximo, cancelado_, {}};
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
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, segundos_sin_datos);
  if (p.limite.count() > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(p.limite.count()));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, al_recibir_cuerpo);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, al_avanzar);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &r);
  if (auto certificado = certificado_.para(p.direccion)) curl_easy_setopt(c, CURLOPT_CAINFO, certificado->c_str());

  const CURLcode codigo = curl_easy_perform(c);
  if (r.rechazo) return fallo("the download was refused: " + *r.rechazo);
  if (codigo == CURLE_ABORTED_BY_CALLBACK) return fallo(std::string(texto_cancelada));
  if (codigo != CURLE_OK) {
    const std::string descripcion = error[0] ? std::string(error) : std::string(curl_easy_strerror(codigo));
    if (codigo == CURLE_UNSUPPORTED_PROTOCOL) return fallo("only https addresses are allowed for updates: " + descripcion);
    return fallo(descripcion);
  }
  r.empezar();  // a response without a body
  return std::move(r.descarga);
}

}  // namespace brevantix::linux_gtk
