#include "demo/guiones.hpp"

namespace brevantix::demo {

void Guiones::registrar(const std::string& id, nlohmann::json pasos) {
  std::lock_guard l(mutex_);
  guiones_[id] = std::move(pasos);
}

std::optional<nlohmann::json> Guiones::pasos(std::string_view id) const {
  std::lock_guard l(mutex_);
  const auto it = guiones_.find(id);
  if (it == guiones_.end()) return std::nullopt;
  return it->second;
}

void Guiones::armar_raiz(const std::string& id) {
  std::lock_guard l(mutex_);
  raiz_ = id;
}

void Guiones::desarmar_raiz() {
  std::lock_guard l(mutex_);
  raiz_.reset();
}

std::optional<std::string> Guiones::raiz() const {
  std::lock_guard l(mutex_);
  return raiz_;
}

void Guiones::anotar_resultado(nlohmann::json resultado) {
  const auto id = resultado.value("id", std::string());
  {
    std::lock_guard l(mutex_);
    resultados_[id].push_back(std::move(resultado));
  }
  cambio_.notify_all();
}

std::optional<nlohmann::json> Guiones::esperar_resultado(std::string_view id, std::chrono::milliseconds espera,
                                                         std::size_t n) const {
  std::unique_lock l(mutex_);
  const auto hay = [&] {
    const auto it = resultados_.find(id);
    return it != resultados_.end() && it->second.size() > n;
  };
  if (!cambio_.wait_for(l, espera, hay)) return std::nullopt;
  return resultados_.find(id)->second[n];
}

std::vector<nlohmann::json> Guiones::resultados(std::string_view id) const {
  std::lock_guard l(mutex_);
  const auto it = resultados_.find(id);
  if (it == resultados_.end()) return {};
  return it->second;
}

bool id_de_guion_valido(std::string_view id) {
  if (id.size() < 20 || id.size() > 100) return false;
  for (const char c : id) {
    const bool valido = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!valido) return false;
  }
  return true;
}

}  // namespace brevantix::demo
