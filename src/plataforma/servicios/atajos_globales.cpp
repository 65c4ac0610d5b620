#include "plataforma/servicios/atajos_globales.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "plataforma/combinaciones/combinaciones.hpp"

namespace brevantix {
namespace {

std::string ya_registrado(const Combinacion& c) { return "HotKey already registered: " + texto_de_combinacion(c); }

Hecho fallo_de_agarre(const Agarre& a, const Combinacion& c) {
  switch (a.tipo) {
    case Agarre::Tipo::puesto: return {};
    case Agarre::Tipo::ocupado: return fallo(ya_registrado(c));
    case Agarre::Tipo::rechazado: break;
  }
  return fallo("Unable to register hotkey: " + a.detalle);
}

}  // namespace

Hecho AtajosGlobales::iniciar(ManejadorDePulsaciones manejador) {
  return en_contexto([&]() -> Hecho {
    manejador_ = std::move(manejador);
    return preparar();
  });
}

const AtajoRegistrado* AtajosGlobales::registrado(const TeclaNativa& tecla) const {
  const auto it = std::ranges::find(registrados_, tecla, &AtajoRegistrado::tecla);
  return it == registrados_.end() ? nullptr : &*it;
}

const AtajoRegistrado* AtajosGlobales::registrado(int numero) const {
  const auto it = std::ranges::find(registrados_, numero, &AtajoRegistrado::numero);
  return it == registrados_.end() ? nullptr : &*it;
}

Hecho AtajosGlobales::soltar_todos(std::span<const AtajoRegistrado> atajos) {
  Hecho resultado;
  for (const auto& a : atajos) {
    if (auto soltado = soltar(a); !soltado && resultado) resultado = std::move(soltado);
  }
  return resultado;
}

Hecho AtajosGlobales::quitar_todos() {
  return en_contexto([&]() -> Hecho {
    const auto soltado = soltar_todos(registrados_);
    // Kept: what the system still holds for us, so that a later release can try again.
    if (soltado) registrados_.clear();
    al_soltar();
    return soltado;
  });
}

Hecho AtajosGlobales::quitar(const Combinacion& combinacion) {
  return en_contexto([&]() -> Hecho {
    const auto it = std::ranges::find(registrados_, combinacion, &AtajoRegistrado::combinacion);
    if (it == registrados_.end()) return {};
    if (auto soltado = soltar(*it); !soltado) return soltado;
    registrados_.erase(it);
    al_soltar();
    return {};
  });
}

std::vector<Agarre> AtajosGlobales::agarrar_todas(std::span<const Pedido> pedidos) {
  std::vector<Agarre> agarres;
  for (const auto& p : pedidos) agarres.push_back(agarrar(p));
  return agarres;
}

Hecho AtajosGlobales::registrar(const Combinacion& combinacion) {
  return registrar_todas(std::span(&combinacion, 1)).front();
}

std::vector<Hecho> AtajosGlobales::registrar_todas(std::span<const Combinacion> combinaciones) {
  std::vector<Hecho> resultados(combinaciones.size());
  const auto en_marcha = en_contexto([&]() -> Hecho {
    if (auto hay = disponible(); !hay) {
      std::ranges::fill(resultados, hay);
      return {};
    }
    std::vector<Pedido> pedidos;
    std::vector<std::size_t> de_pedido;  // the entry each request came from
    std::map<std::pair<unsigned, unsigned>, std::size_t> pedidas;  // native key -> its request
    // Numbers are the lowest not in use: shortcuts released one by one leave gaps, and a system that names
    // its grabs by number keeps them within its range however many lists come and go.
    std::set<int> usados;
    for (const auto& a : registrados_) usados.insert(a.numero);
    int libre = 0;
    auto numero_libre = [&] {
      do ++libre;
      while (usados.contains(libre));
      return libre;
    };
    // An entry whose key an earlier entry of this list asks for: it gets what that one got.
    std::vector<std::pair<std::size_t, std::size_t>> repetidas;  // (entry, request)
    for (std::size_t i = 0; i < combinaciones.size(); ++i) {
      const Combinacion& c = combinaciones[i];
      const auto tecla = tecla_nativa(c);
      if (!tecla) {
        resultados[i] = fallo("Unable to register hotkey: Unknown VKCode for " + c.tecla);
      } else if (registrado(*tecla)) {
        resultados[i] = fallo(ya_registrado(c));
      } else if (const auto [it, nueva] = pedidas.try_emplace({tecla->codigo, tecla->modificadores}, pedidos.size());
                 !nueva) {
        repetidas.emplace_back(i, it->second);
      } else {
        pedidos.push_back({c, *tecla, numero_libre()});
        de_pedido.push_back(i);
      }
    }
    if (pedidos.empty() && repetidas.empty()) return {};
    auto agarres = agarrar_todas(pedidos);
    agarres.resize(pedidos.size(), Agarre::rechazado("the system gave no answer for it"));
    for (std::size_t j = 0; j < pedidos.size(); ++j) {
      const Pedido& p = pedidos[j];
      resultados[de_pedido[j]] = fallo_de_agarre(agarres[j], p.combinacion);
      if (agarres[j].tipo != Agarre::Tipo::puesto) continue;
      const auto donde = std::ranges::upper_bound(registrados_, p.numero, {}, &AtajoRegistrado::numero);
      registrados_.insert(donde, AtajoRegistrado{p.combinacion, p.tecla, p.numero});
    }
    for (const auto& [i, j] : repetidas) {
      const Agarre& a = agarres[j];
      resultados[i] = a.tipo == Agarre::Tipo::rechazado ? fallo_de_agarre(a, pedidos[j].combinacion)
                                                        : fallo(ya_registrado(combinaciones[i]));
    }
    return {};
  });
  if (!en_marcha) std::ranges::fill(resultados, en_marcha);
  return resultados;
}

}  // namespace brevantix
