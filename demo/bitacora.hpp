#pragma once
// What the demo server saw: every request (so tests can check who asked for what, with which user agent)
// and every effect call. Shared by the server's threads and the test's thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace brevantix::demo {

struct Visita {
  std::string oyente;  // "panel" (HTTPS, port P), "otro-puerto" (HTTPS, P+1), "http" (P+2)
  std::string metodo;
  std::string ruta;    // path and query as sent
  std::string host;    // the Host header
  std::string agente;  // the User-Agent header, empty when absent
  int estado = 0;
};

struct Efecto {
  std::string hora;  // local wall-clock time, HH:MM:SS
  std::string tipo;  // "disparar" or "detener"
  std::string efecto_id;
  std::string cuerpo;  // the request body as received
  bool autorizado = false;
  int estado = 0;  // 0: held unanswered while the endpoint was stalled
  std::chrono::steady_clock::time_point llegada;  // when the request reached the server
};

class Bitacora {
 public:
  void anotar_visita(Visita v);
  std::vector<Visita> visitas() const;
  // The first visit from position `desde` on that meets `condicion`, waiting up to `espera` for it.
  std::optional<Visita> esperar_visita(const std::function<bool(const Visita&)>& condicion,
                                       std::chrono::milliseconds espera, std::size_t desde = 0) const;

  void anotar_efecto(Efecto e);
  std::vector<Efecto> efectos() const;
  std::size_t numero_de_efectos() const;
  // How many effect calls named `efecto_id` arrived.
  std::size_t efectos_con(std::string_view efecto_id) const;
  // The first effect call from position `desde` on that meets `condicion`, waiting up to `espera` for it.
  std::optional<Efecto> esperar_efecto(const std::function<bool(const Efecto&)>& condicion,
                                       std::chrono::milliseconds espera, std::size_t desde = 0) const;
  nlohmann::ordered_json efectos_json() const;  // newest last, at most the last 200

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable cambio_;
  std::vector<Visita> visitas_;
  std::vector<Efecto> efectos_;
};

}  // namespace brevantix::demo
