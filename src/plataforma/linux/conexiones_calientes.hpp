#pragma once
// The warm connections of the libcurl client, on its thread only. Requests to the origin kept warm share
// one connection cache (a libcurl share), where the warm-up leaves its connection; every other request has
// a connection of its own, closed after it. An idle kept connection is watched: when it turns readable the
// server is closing it (nothing else comes unasked on an idle connection), and another warm-up follows.
// A new origin retires the cache: its idle connections close, and those still in use close when their
// requests end.

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brevantix::linux_gtk {

class Calentamiento;

class ConexionesCalientes {
 public:
  // `confiar`: sets the TLS trust for a handle going to an address, as for every request of the client.
  ConexionesCalientes(CURLM* multi, std::function<void(CURL*, const std::string&)> confiar);
  // Closes every kept connection. After every handle has left the multi handle.
  ~ConexionesCalientes();
  ConexionesCalientes(const ConexionesCalientes&) = delete;
  ConexionesCalientes& operator=(const ConexionesCalientes&) = delete;

  // The origin to keep warm ("https://host:port"), or empty for none.
  void mantener(const std::string& origen);
  // Before a request is added to the multi handle: the shared cache when it goes to the warm origin,
  // its own connection otherwise.
  void anadir(CURL* curl, const std::optional<std::string>& origen);
  // A finished handle, before it leaves the multi handle: its connection, if kept, is watched from now on.
  void acabada(CURL* curl);
  // After it left the multi handle. True when it was the warm-up, which is then done with.
  bool quitada(CURL* curl);
  // Starts the warm-up when one is due.
  void calentar_si_toca();

  // What to wait for beside libcurl's own sockets, how long at most, and what came of it.
  std::vector<curl_waitfd> esperas() const;
  int espera_ms(int maxima) const;
  void revisar(const std::vector<curl_waitfd>& esperas);
  // Idle connections to the warm origin, watched.
  std::size_t listas() const { return vigilados_.size(); }

 private:
  struct Cache {
    CURLSH* share = nullptr;
    int en_uso = 0;
  };
  static int al_cerrar(void* datos, curl_socket_t socket);
  void soltar(Cache* cache);
  void retirar();

  CURLM* multi_;
  std::function<void(CURL*, const std::string&)> confiar_;
  std::string origen_;
  std::unique_ptr<Cache> actual_;
  std::vector<std::unique_ptr<Cache>> retiradas_;  // still in use by requests in flight
  std::map<CURL*, Cache*> usan_;
  std::unique_ptr<Calentamiento> calentando_;
  std::set<curl_socket_t> vigilados_;
  int al_origen_ = 0;  // requests and warm-ups to the warm origin in flight
  bool pendiente_ = false;
  // A warm-up at most once a second: a server that closes each connection at once gets no storm.
  std::chrono::steady_clock::time_point proximo_{};
};

}  // namespace brevantix::linux_gtk
