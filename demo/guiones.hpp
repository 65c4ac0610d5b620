#pragma once
// Scripted mode: a test registers a script (a list of steps for a page to run through the program's
// bridge) under an id; the page that carries that id runs it and posts what it saw back, and the test
// waits for that result. The program knows nothing of this: it only loads the pages.
//
// Which page runs which script: "/guion/<id>" on any listener; "/" when the test has armed the root with
// an id (the main window always opens "/"), or "/?guion=<id>"; "/mvps/<id>" and "/en-vivo/<id>" when the
// link token is a registered id; "/salida?guion=<id>".

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace brevantix::demo {

class Guiones {
 public:
  // `pasos` is a JSON array of steps (see demo/sitio/guion.js). Replaces an earlier script of that id.
  void registrar(const std::string& id, nlohmann::json pasos);
  std::optional<nlohmann::json> pasos(std::string_view id) const;

  // The script that "/" runs; none by default (then "/" is the panel people use).
  void armar_raiz(const std::string& id);
  void desarmar_raiz();
  std::optional<std::string> raiz() const;

  // A page's report; `resultado["id"]` names the script.
  void anotar_resultado(nlohmann::json resultado);
  // The n-th report (from 0) of script `id`, waiting up to `espera` for it.
  std::optional<nlohmann::json> esperar_resultado(std::string_view id, std::chrono::milliseconds espera,
                                                  std::size_t n = 0) const;
  std::vector<nlohmann::json> resultados(std::string_view id) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable cambio_;
  std::map<std::string, nlohmann::json, std::less<>> guiones_;
  std::map<std::string, std::vector<nlohmann::json>, std::less<>> resultados_;
  std::optional<std::string> raiz_;
};

// A script id also serves as a companion link token: 20 to 100 ASCII letters, digits, "-" or "_".
bool id_de_guion_valido(std::string_view id);

}  // namespace brevantix::demo
