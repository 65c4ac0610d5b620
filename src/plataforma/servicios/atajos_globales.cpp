/*
 * Keeps the registry of shortcuts in step with what the system has granted. The public calls run
 * their work through `en_contexto`, so the registry is touched from one place. Registration sorts
 * a list into outcomes known at once and requests for the backend, and only the requests answered
 * `puesto` enter the registry. Release works the other way round: an entry leaves only after the
 * system has let its key go. After a keyboard change the backend calls `volver_a_registrar`,
 * already in the context, and what cannot be kept waits in `perdidos_` until it is collected.
 */
#include "plataforma/servicios/atajos_globales.hpp"

#include <algorithm>
#include <map>

#include "plataforma/combinaciones/combinaciones.hpp"

namespace brevantix {
namespace {

constexpr std::string_view sin_respuesta = "the system gave no answer for it";
constexpr std::string_view sin_numeros = "Unable to register hotkey: every hot-key number is in use";

std::string sin_codigo(const Combinacion& c) { return "Unable to register hotkey: Unknown VKCode for " + c.tecla; }

std::string ya_registrado(const Combinacion& c) { return "HotKey already registered: " + texto_de_combinacion(c); }

}  // namespace

// Only `puesto` is a success. `esperando` comes back as a failure too, with a text that tells the
// wait apart from a refusal.
Hecho resultado_de_agarre(const Agarre& a, const Combinacion& c) {
  switch (a.tipo) {
    case Agarre::Tipo::puesto: return {};
    case Agarre::Tipo::ocupado: return fallo(ya_registrado(c));
    case Agarre::Tipo::esperando:
      return fallo("Waiting for the desktop to confirm " + texto_de_combinacion(c) +
                   " (the desktop may ask you first)");
    case Agarre::Tipo::rechazado: break;
  }
  return fallo("Unable to register hotkey: " + a.detalle);
}

Hecho AtajosGlobales::iniciar(ManejadorDePulsaciones manejador, ManejadorDeCambios cambios, AvisoDePerdidos al_perder) {
  return en_contexto([&]() -> Hecho {
    // The handlers are stored before `preparar` runs, so a backend that starts listening during
    // its setup already finds them in place.
    manejador_ = std::move(manejador);
    cambios_ = std::move(cambios);
    al_perder_ = std::move(al_perder);
    return preparar();
  });
}

// Requests of the current list count as in use because they are not in the registry yet. With a
// range of 3, 2 given last and 3 still registered, the loop tries 3, goes round to 1 and gives
// that.
int AtajosGlobales::numero_libre(std::span<const Pedido> pedidos) {
  const int ultimo = ultimo_numero();
  auto en_uso = [&](int n) {
    return registrado(n) || std::ranges::find(pedidos, n, &Pedido::numero) != pedidos.end();
  };
  // Past the end of the range the count starts again at 1: by then a press queued for an old number was
  // long delivered.
  int n = ultimo_dado_;
  for (int vistos = 0; vistos < ultimo; ++vistos) {
    n = n >= ultimo ? 1 : n + 1;
    // The number counts as given from here on, even if its grab is refused later, so the next
    // search starts after it.
    if (!en_uso(n)) return ultimo_dado_ = n;
  }
  return 0;
}

// The pointer leads into the registry's vector and holds only until an entry is added or removed.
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
    // A failure does not stop the loop: the remaining shortcuts are still released, and the first
    // failure is the one reported.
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
    // The system lets go first. On a failure the entry stays, so the registry still shows the key
    // as held and a later call can try again.
    if (auto soltado = soltar(*it); !soltado) return soltado;
    registrados_.erase(it);
    al_soltar();
    return {};
  });
}

std::vector<Agarre> AtajosGlobales::agarrar_todas(std::span<const Pedido> pedidos) {
  std::vector<Agarre> agarres;
  // The answers keep the order of the requests, because the callers match the two by index.
  for (const auto& p : pedidos) agarres.push_back(agarrar(p));
  return agarres;
}

Hecho AtajosGlobales::registrar(const Combinacion& combinacion) {
  return registrar_todas(std::span(&combinacion, 1)).front();
}

std::vector<Hecho> AtajosGlobales::registrar_todas(std::span<const Combinacion> combinaciones,
                                                     std::span<const std::string> descripciones) {
  // One slot per entry, filled by index, so the outcomes keep the order of the list although they
  // are decided at different steps.
  std::vector<Hecho> resultados(combinaciones.size());
  const auto en_marcha = en_contexto([&]() -> Hecho {
    if (auto hay = disponible(); !hay) {
      std::ranges::fill(resultados, hay);
      return {};
    }
    std::vector<Pedido> pedidos;
    std::vector<std::size_t> de_pedido;  // the entry each request came from
    std::map<std::pair<unsigned, unsigned>, std::size_t> pedidas;  // native key -> its request
    // An entry whose key an earlier entry of this list asks for: it gets what that one got.
    std::vector<std::pair<std::size_t, std::size_t>> repetidas;  // (entry, request)
    for (std::size_t i = 0; i < combinaciones.size(); ++i) {
      const Combinacion& c = combinaciones[i];
      const auto tecla = tecla_nativa(c);
      if (!tecla) {
        resultados[i] = fallo(sin_codigo(c));
      } else if (registrado(*tecla)) {
        resultados[i] = fallo(ya_registrado(c));
      } else if (const auto [it, nueva] = pedidas.try_emplace({tecla->codigo, tecla->modificadores}, pedidos.size());
                 !nueva) {
        repetidas.emplace_back(i, it->second);
      } else if (const int numero = numero_libre(pedidos); numero == 0) {
        resultados[i] = fallo(std::string(sin_numeros));
      } else {
        // The request only refers to the caller's combination and description. That holds because
        // `en_contexto` waits for the work to end before the lists can go away.
        const std::string_view descripcion = i < descripciones.size() ? std::string_view(descripciones[i]) : "";
        pedidos.push_back({c, *tecla, numero, descripcion});
        // Links a request back to its entry: if entry 0 is already registered and entry 1 is new,
        // request 0 stores 1 here.
        de_pedido.push_back(i);
      }
    }
    auto agarres = agarrar_todas(pedidos);
    // An overridden batch hook may answer with fewer entries than it was asked for. With three
    // requests and two answers, the third becomes a refusal with `sin_respuesta` instead of a read
    // past the end.
    agarres.resize(pedidos.size(), Agarre::rechazado(std::string(sin_respuesta)));
    for (std::size_t j = 0; j < pedidos.size(); ++j) {
      const Pedido& p = pedidos[j];
      resultados[de_pedido[j]] = resultado_de_agarre(agarres[j], p.combinacion);
      if (agarres[j].tipo != Agarre::Tipo::puesto) continue;
      // Keeps the registry sorted by number. Once the numbers have gone round, a new one can be
      // lower than those held: 2 goes in before 5 and 9.
      const auto donde = std::ranges::upper_bound(registrados_, p.numero, {}, &AtajoRegistrado::numero);
      registrados_.insert(donde, AtajoRegistrado{p.combinacion, p.tecla, p.numero});
      // A shortcut that is registered again is no longer lost, so its pending notice is dropped.
      std::erase_if(perdidos_, [&](const AtajoPerdido& a) { return a.combinacion == p.combinacion; });
    }
    for (const auto& [i, j] : repetidas) {
      const Agarre& a = agarres[j];
      // A refusal is passed on with the same reason. In the other cases, waiting included, the key
      // is spoken for and this entry counts as already registered.
      resultados[i] = a.tipo == Agarre::Tipo::rechazado ? resultado_de_agarre(a, pedidos[j].combinacion)
                                                        : fallo(ya_registrado(combinaciones[i]));
    }
    return {};
  });
  // A failure of the context itself replaces whatever the entries held, so none keeps the default
  // success.
  if (!en_marcha) std::ranges::fill(resultados, en_marcha);
  return resultados;
}

std::vector<bool> AtajosGlobales::escriben(std::span<const Combinacion> combinaciones) {
  std::vector<bool> respuesta(combinaciones.size(), false);
  (void)en_contexto([&]() -> Hecho {
    for (std::size_t i = 0; i < combinaciones.size(); ++i) respuesta[i] = escribe(combinaciones[i]);
    return {};
  });
  return respuesta;
}

std::vector<AtajoPerdido> AtajosGlobales::perdidos() {
  std::vector<AtajoPerdido> tomados;
  (void)en_contexto([&]() -> Hecho {
    // The swap empties the member while handing its content over, which is how each loss is told
    // once.
    tomados.swap(perdidos_);
    return {};
  });
  return tomados;
}

bool AtajosGlobales::volver_a_registrar() {
  // What each one comes to on the keyboard as it is now.
  struct Ahora {
    bool escribe;
    std::optional<TeclaNativa> tecla;
  };
  std::vector<Ahora> ahora;
  bool igual = true;
  for (const auto& a : registrados_) {
    // `ahora` runs parallel to the registry, and the index still fits once the entries have moved
    // to `antes`.
    const auto& n = ahora.emplace_back(escribe(a.combinacion), tecla_nativa(a.combinacion));
    igual = igual && !n.escribe && n.tecla == a.tecla;
  }
  // Nothing moved: the shortcuts stay registered throughout, with no gap for a press to fall into.
  if (igual) return false;
  // Kept as they were when the system would not let them go.
  if (!soltar_todos(registrados_)) return false;
  // `antes` must stay unchanged until the end: the requests below refer to the combinations inside
  // it.
  std::vector<AtajoRegistrado> antes = std::move(registrados_);
  registrados_.clear();
  al_soltar();
  std::vector<std::pair<int, AtajoPerdido>> perdidas;  // by number, so they are told in the registry's order
  auto perder = [&](const Combinacion& c, int numero, bool escribe, std::string motivo) {
    perdidas.emplace_back(numero, AtajoPerdido{c, escribe, std::move(motivo)});
  };
  std::vector<Pedido> pedidos;
  std::map<std::pair<unsigned, unsigned>, std::size_t> pedidas;
  for (std::size_t i = 0; i < antes.size(); ++i) {
    const AtajoRegistrado& a = antes[i];
    const auto& tecla = ahora[i].tecla;
    if (ahora[i].escribe) {
      perder(a.combinacion, a.numero, true, {});
    } else if (!tecla) {
      perder(a.combinacion, a.numero, false, sin_codigo(a.combinacion));
    } else if (!pedidas.try_emplace({tecla->codigo, tecla->modificadores}, pedidos.size()).second) {
      // The new layout puts two of them on one key: the first keeps it.
      perder(a.combinacion, a.numero, false, ya_registrado(a.combinacion));
    } else {
      pedidos.push_back({a.combinacion, *tecla, a.numero});
    }
  }
  auto agarres = agarrar_todas(pedidos);
  agarres.resize(pedidos.size(), Agarre::rechazado(std::string(sin_respuesta)));
  for (std::size_t j = 0; j < pedidos.size(); ++j) {
    const Pedido& p = pedidos[j];
    if (agarres[j].tipo == Agarre::Tipo::puesto) {
      // Appending is enough to keep the order by number, since the requests follow `antes`.
      registrados_.push_back({p.combinacion, p.tecla, p.numero});
    } else {
      // A grab that is still waiting counts as lost here too, with the waiting text as its reason.
      perder(p.combinacion, p.numero, false, resultado_de_agarre(agarres[j], p.combinacion).error());
    }
  }
  // Losses come from two passes. If number 5 has no key and number 3 is refused by the system
  // later, 5 was noted first, and sorting puts 3 back in front.
  std::ranges::sort(perdidas, {}, &std::pair<int, AtajoPerdido>::first);
  for (auto& [numero, perdido] : perdidas) {
    // A newer loss replaces the older notice of the same combination, so the list holds its latest
    // reason only.
    std::erase_if(perdidos_, [&](const AtajoPerdido& a) { return a.combinacion == perdido.combinacion; });
    perdidos_.push_back(std::move(perdido));
  }
  return registrados_.size() < antes.size();
}

}  // namespace brevantix
