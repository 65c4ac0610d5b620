#include "prueba_e2e.hpp"

#include <algorithm>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <random>

namespace brevantix::e2e {
namespace {

std::string cola(const std::string& texto, std::size_t n = 6000) {
  return texto.size() <= n ? texto : "…" + texto.substr(texto.size() - n);
}

}  // namespace

void PruebaE2E::SetUp() {
  char plantilla[] = "/tmp/brevantix-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(plantilla), nullptr);
  carpeta_ = plantilla;

  demo::AjustesDelServidor ajustes;
  ajustes.registro = [this](const std::string& linea) {
    std::lock_guard l(mutex_registro_);
    registro_.push_back(linea);
  };
  auto s = demo::ServidorDemo::iniciar(std::move(ajustes));
  ASSERT_TRUE(s.has_value()) << s.error();
  servidor_ = std::move(*s);
}

void PruebaE2E::TearDown() {
  for (auto& p : procesos_) p->terminar();
  if (HasFailure()) {
    for (std::size_t i = 0; i < procesos_.size(); ++i) {
      std::cerr << "--- program " << i << " stdout:\n" << cola(procesos_[i]->salida()) << "\n--- program " << i
                << " stderr:\n" << cola(procesos_[i]->errores()) << "\n";
    }
    std::lock_guard l(mutex_registro_);
    std::cerr << "--- demo server:\n";
    const std::size_t desde = registro_.size() > 60 ? registro_.size() - 60 : 0;
    for (std::size_t i = desde; i < registro_.size(); ++i) std::cerr << registro_[i] << "\n";
  }
  procesos_.clear();
  servidor_.reset();
  std::error_code ec;
  std::filesystem::remove_all(carpeta_, ec);
}

std::string PruebaE2E::guion(json pasos) {
  static std::mt19937 azar(std::random_device{}());
  char id[40];
  std::snprintf(id, sizeof id, "guion-e2e-%03d-%08x", ++guiones_, static_cast<unsigned>(azar()));
  servidor_->guiones().registrar(id, std::move(pasos));
  return id;
}

Proceso& PruebaE2E::arrancar(const std::string& guion_raiz) {
  servidor_->guiones().armar_raiz(guion_raiz);
  return arrancar_otra_copia();
}

Proceso& PruebaE2E::arrancar_otra_copia() {
  // Each test gets its own data, state and cache directories; the bus, display and keyring are the
  // environment's.
  // No accessibility bus either: nothing reads it, and it would outlive the program.
  std::vector<std::string> entorno = {"NO_AT_BRIDGE=1"};
  entorno.insert(entorno.end(), entorno_extra_.begin(), entorno_extra_.end());
  for (const char* nombre : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
    const auto ruta = carpeta_ / nombre;
    std::filesystem::create_directories(ruta);
    entorno.push_back(std::string(nombre) + "=" + ruta.string());
  }
  const std::string nombre = "brevantix-" + std::to_string(procesos_.size());
  prueba::CambiosDeEntorno cambios;
  for (const auto& v : entorno) {
    if (const auto igual = v.find('='); igual == std::string::npos) {
      cambios[v] = std::nullopt;
    } else {
      cambios[v.substr(0, igual)] = v.substr(igual + 1);
    }
  }
  procesos_.push_back(std::make_unique<Proceso>(std::vector<std::string>{programa_.string()}, cambios, carpeta_, nombre));
  return *procesos_.back();
}

json PruebaE2E::resultado(const std::string& id, std::size_t n, std::chrono::milliseconds espera) {
  // Stops waiting as soon as no copy of the program runs any more: no page will report then.
  const auto limite = std::chrono::steady_clock::now() + espera;
  while (std::chrono::steady_clock::now() < limite) {
    if (auto r = servidor_->guiones().esperar_resultado(id, 250ms, n)) return *r;
    if (!procesos_.empty() && std::ranges::none_of(procesos_, [](const auto& p) { return p->vivo(); })) {
      if (auto r = servidor_->guiones().esperar_resultado(id, 0ms, n)) return *r;
      ADD_FAILURE() << "the program ended with status " << procesos_.back()->esperar(0ms).value_or(-1) << " before script "
                    << id << " reported";
      return nullptr;
    }
  }
  ADD_FAILURE() << "no report from script " << id << " within " << espera.count() << " ms";
  return nullptr;
}

json paso(const json& resultado, std::size_t i) {
  if (!resultado.is_object() || !resultado.contains("pasos") || resultado["pasos"].size() <= i) return nullptr;
  return resultado["pasos"][i];
}

}  // namespace brevantix::e2e
