/*
 * Plays the test server inside the process: atender picks a reply by path and returns status,
 * announced length and body. Calls share a flag and three counters under one mutex. A call to
 * /retenida blocks its thread until another thread asks for /suelta, while /recibidas and
 * /anotadas show whether it has come in and been answered.
 */
#pragma once
// The routes of the loopback test server (apoyo/servidor_https.py), answered in memory, for the doubles of the
// HTTP client and the download: what a server would send, never what a client should make of it.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brevantix::contrato {

class SitioEnMemoria {
 public:
  struct Respuesta {
    long estado = 200;
    // Empty when no length is announced, which differs from the 0 of a 404.
    std::optional<std::uint64_t> longitud;
    std::string cuerpo;
  };

  // Nothing listens on these ports; the prefix only tells the two listeners apart.
  static std::string en(std::string_view ruta) { return "https://127.0.0.1:4443" + std::string(ruta); }
  static std::string en_claro(std::string_view ruta) { return "http://127.0.0.1:8080" + std::string(ruta); }

  Respuesta atender(const std::string& metodo, const std::string& direccion,
                    const std::vector<std::pair<std::string, std::string>>& cabeceras, const std::string& cuerpo) {
    if (!direccion.starts_with(en(""))) {
      std::lock_guard l(cerrojo_);
      ++conexiones_http_;  // the plain listener only counts
      return {0, std::nullopt, {}};
    }
    const std::string ruta = direccion.substr(en("").size());
    // Braces evaluate left to right, so the size is read before the string is moved.
    auto con_longitud = [](std::string c) { return Respuesta{200, c.size(), std::move(c)}; };
    // A unique_lock, because the wait in /retenida must let go of the mutex or /suelta could never
    // enter.
    std::unique_lock l(cerrojo_);
    if (ruta == "/eco") {
      std::string eco = metodo + " " + ruta + "\n";
      for (const auto& [nombre, valor] : cabeceras) eco += minusculas(nombre) + ": " + valor + "\n";
      return con_longitud(eco + "\n" + cuerpo);
    }
    if (ruta == "/grande") {
      // Whole groups of ten are added, so it ends at 1048580 bytes, 4 past 1 MiB.
      std::string grande;
      while (grande.size() < 1024 * 1024) grande += "0123456789";
      return con_longitud(grande);
    }
    if (ruta == "/sin-longitud") return {200, std::nullopt, std::string(5000, 'x')};
    if (ruta == "/retenida") {
      ++recibidas_;
      // After 60 seconds it answers anyway; once released, later calls do not wait.
      cambio_.wait_for(l, std::chrono::seconds(60), [&] { return suelta_; });
      ++anotadas_;
      return con_longitud("retenida");
    }
    if (ruta == "/suelta") {
      suelta_ = true;
      cambio_.notify_all();
      return con_longitud("suelta");
    }
    if (ruta == "/recibidas") return con_longitud(std::to_string(recibidas_));
    if (ruta == "/anotadas") return con_longitud(std::to_string(anotadas_));
    if (ruta == "/conexiones-http") return con_longitud(std::to_string(conexiones_http_));
    return {404, 0, {}};
  }

 private:
  static std::string minusculas(std::string t) {
    for (auto& c : t) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return t;
  }

  std::mutex cerrojo_;
  std::condition_variable cambio_;
  bool suelta_ = false;
  int recibidas_ = 0, anotadas_ = 0, conexiones_http_ = 0;
};

}  // namespace brevantix::contrato
