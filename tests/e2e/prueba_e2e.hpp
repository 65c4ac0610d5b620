#pragma once
// The fixture of every end-to-end test: a demo server in this process, a private data directory, and the
// built program started against it. A test registers scripts (steps the page runs through the bridge),
// arms the panel root with one, starts the program and reads what the page reported.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "demo/servidor.hpp"
#include "apoyo/proceso.hpp"

namespace brevantix::e2e {

using prueba::ejecutar;
using prueba::Proceso;

using nlohmann::json;
using namespace std::chrono_literals;

inline constexpr const char* agente_escritorio = "Mozilla/5.0 BrevantixEscritorio/1.0 (aplicación instalada de Brevantix)";
inline constexpr const char* titulo_principal = "Brevantix v0.6.2";

class PruebaE2E : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  demo::ServidorDemo& servidor() { return *servidor_; }
  // Registers a script and gives its id (also usable as a companion link token).
  std::string guion(json pasos);
  // Arms "/" with the script and starts the program.
  Proceso& arrancar(const std::string& guion_raiz);
  // Starts one more copy of the program, as a user starting it again would.
  Proceso& arrancar_otra_copia();
  // The program every copy starts from; a test may point it at a copy it owns.
  std::filesystem::path programa_ = BREVANTIX_PROGRAMA;
  // Environment entries ("NAME=value", or a bare "NAME" to remove it) for every copy started from now on.
  std::vector<std::string> entorno_extra_;
  // The n-th report of the script, waiting for it; a failure (and null) when none came.
  json resultado(const std::string& id, std::size_t n = 0, std::chrono::milliseconds espera = 45s);

  std::filesystem::path carpeta_;

 private:
  std::unique_ptr<demo::ServidorDemo> servidor_;
  std::vector<std::unique_ptr<Proceso>> procesos_;
  std::mutex mutex_registro_;
  std::vector<std::string> registro_;
  int guiones_ = 0;
};

// The step `i` of a report (null when missing).
json paso(const json& resultado, std::size_t i);

}  // namespace brevantix::e2e
