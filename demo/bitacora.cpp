#include "demo/bitacora.hpp"

namespace brevantix::demo {

void Bitacora::anotar_visita(Visita v) {
  {
    std::lock_guard l(mutex_);
    visitas_.push_back(std::move(v));
  }
  cambio_.notify_all();
}

std::vector<Visita> Bitacora::visitas() const {
  std::lock_guard l(mutex_);
  return visitas_;
}

std::optional<Visita> Bitacora::esperar_visita(const std::function<bool(const Visita&)>& condicion,
                                               std::chrono::milliseconds espera, std::size_t desde) const {
  std::unique_lock l(mutex_);
  std::optional<Visita> hallada;
  cambio_.wait_for(l, espera, [&] {
    for (std::size_t i = desde; i < visitas_.size(); ++i) {
      if (condicion(visitas_[i])) {
        hallada = visitas_[i];
        return true;
      }
    }
    return false;
  });
  return hallada;
}

void Bitacora::anotar_efecto(Efecto e) {
  {
    std::lock_guard l(mutex_);
    efectos_.push_back(std::move(e));
  }
  cambio_.notify_all();
}

std::vector<Efecto> Bitacora::efectos() const {
  std::lock_guard l(mutex_);
  return efectos_;
}

std::size_t Bitacora::numero_de_efectos() const {
  std::lock_guard l(mutex_);
  return efectos_.size();
}

std::size_t Bitacora::efectos_con(std::string_view efecto_id) const {
  std::lock_guard l(mutex_);
  std::size_t n = 0;
  for (const auto& e : efectos_) n += e.efecto_id == efecto_id;
  return n;
}

std::optional<Efecto> Bitacora::esperar_efecto(const std::function<bool(const Efecto&)>& condicion,
                                               std::chrono::milliseconds espera, std::size_t desde) const {
  std::unique_lock l(mutex_);
  std::optional<Efecto> hallado;
  cambio_.wait_for(l, espera, [&] {
    for (std::size_t i = desde; i < efectos_.size(); ++i) {
      if (condicion(efectos_[i])) {
        hallado = efectos_[i];
        return true;
      }
    }
    return false;
  });
  return hallado;
}

nlohmann::ordered_json Bitacora::efectos_json() const {
  std::lock_guard l(mutex_);
  auto lista = nlohmann::ordered_json::array();
  const std::size_t desde = efectos_.size() > 200 ? efectos_.size() - 200 : 0;
  for (std::size_t i = desde; i < efectos_.size(); ++i) {
    const Efecto& e = efectos_[i];
    lista.push_back({{"hora", e.hora},
                     {"tipo", e.tipo},
                     {"efectoId", e.efecto_id},
                     {"cuerpo", e.cuerpo},
                     {"autorizado", e.autorizado},
                     {"estado", e.estado}});
  }
  return lista;
}

}  // namespace brevantix::demo
