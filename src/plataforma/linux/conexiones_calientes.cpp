#include "plataforma/linux/conexiones_calientes.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "plataforma/linux/calentamiento_curl.hpp"

namespace brevantix::linux_gtk {
namespace {

constexpr auto entre_calentamientos = std::chrono::seconds(1);

}  // namespace

ConexionesCalientes::ConexionesCalientes(CURLM* multi, std::function<void(CURL*, const std::string&)> confiar)
    : multi_(multi), confiar_(std::move(confiar)) {}

ConexionesCalientes::~ConexionesCalientes() {
  calentando_.reset();
  retirar();
  for (auto& c : retiradas_) curl_share_cleanup(c->share);
}

int ConexionesCalientes::al_cerrar(void* datos, curl_socket_t socket) {
  static_cast<ConexionesCalientes*>(datos)->vigilados_.erase(socket);
  return ::close(socket);
}

void ConexionesCalientes::retirar() {
  vigilados_.clear();
  if (!actual_) return;
  // Closing a share closes the connections it kept; one still used by a request waits for it.
  if (actual_->en_uso == 0) {
    curl_share_cleanup(actual_->share);
  } else {
    retiradas_.push_back(std::move(actual_));
  }
  actual_.reset();
}

void ConexionesCalientes::mantener(const std::string& origen) {
  if (origen == origen_) {
    // The same origin again: warm it if nothing is kept or on its way.
    if (!origen_.empty() && !calentando_ && vigilados_.empty()) pendiente_ = true;
    return;
  }
  if (calentando_) {
    CURL* curl = calentando_->curl();
    curl_multi_remove_handle(multi_, curl);
    quitada(curl);
  }
  retirar();
  origen_ = origen;
  pendiente_ = false;
  if (origen_.empty()) return;
  auto cache = std::make_unique<Cache>();
  cache->share = curl_share_init();
  if (!cache->share || curl_share_setopt(cache->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) != CURLSHE_OK) {
    if (cache->share) curl_share_cleanup(cache->share);
    return;  // no cache: every request on its own connection, as before there was any
  }
  actual_ = std::move(cache);
  pendiente_ = true;
  proximo_ = {};
}

void ConexionesCalientes::anadir(CURL* curl, const std::optional<std::string>& origen) {
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, al_cerrar);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
  if (actual_ && origen && *origen == origen_) {
    curl_easy_setopt(curl, CURLOPT_SHARE, actual_->share);
    ++actual_->en_uso;
    ++al_origen_;
    usan_.emplace(curl, actual_.get());
    return;
  }
  // Anywhere else: a connection of its own, never shared with or kept for another request.
  curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
}

void ConexionesCalientes::acabada(CURL* curl) {
  const auto it = usan_.find(curl);
  if (it == usan_.end() || it->second != actual_.get()) return;
  // The connection it ended on, when libcurl kept it.
  curl_socket_t socket = CURL_SOCKET_BAD;
  if (curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD) {
    vigilados_.insert(socket);
  }
}

bool ConexionesCalientes::quitada(CURL* curl) {
  if (const auto it = usan_.find(curl); it != usan_.end()) {
    Cache* cache = it->second;
    usan_.erase(it);
    curl_easy_setopt(curl, CURLOPT_SHARE, nullptr);
    if (cache == actual_.get()) --al_origen_;
    soltar(cache);
  }
  if (!calentando_ || calentando_->curl() != curl) return false;
  calentando_.reset();
  return true;
}

void ConexionesCalientes::soltar(Cache* cache) {
  --cache->en_uso;
  if (cache == actual_.get() || cache->en_uso > 0) return;
  const auto it = std::ranges::find_if(retiradas_, [&](const auto& c) { return c.get() == cache; });
  if (it == retiradas_.end()) return;
  curl_share_cleanup((*it)->share);
  retiradas_.erase(it);
}

void ConexionesCalientes::calentar_si_toca() {
  if (!pendiente_ || calentando_ || !actual_) return;
  const auto ahora = std::chrono::steady_clock::now();
  if (ahora < proximo_) return;
  pendiente_ = false;
  proximo_ = ahora + entre_calentamientos;
  auto c = Calentamiento::preparar(origen_);
  if (!c) return;
  CURL* curl = (*c)->curl();
  confiar_(curl, origen_);
  anadir(curl, origen_);
  calentando_ = std::move(*c);
  if (curl_multi_add_handle(multi_, curl) != CURLM_OK) quitada(curl);
}

std::vector<curl_waitfd> ConexionesCalientes::esperas() const {
  std::vector<curl_waitfd> r;
  // While a request or the warm-up is on its way there, its answer would look like a closing connection.
  if (al_origen_ > 0) return r;
  for (const curl_socket_t s : vigilados_) r.push_back({s, CURL_WAIT_POLLIN, 0});
  return r;
}

int ConexionesCalientes::espera_ms(int maxima) const {
  if (!pendiente_ || calentando_ || !actual_) return maxima;
  const auto falta = std::chrono::ceil<std::chrono::milliseconds>(proximo_ - std::chrono::steady_clock::now()).count();
  return static_cast<int>(std::clamp<long long>(falta, 0, maxima));
}

void ConexionesCalientes::revisar(const std::vector<curl_waitfd>& esperas) {
  for (const auto& e : esperas) {
    if (e.revents == 0) continue;
    vigilados_.erase(e.fd);
    pendiente_ = true;
  }
}

}  // namespace brevantix::linux_gtk
