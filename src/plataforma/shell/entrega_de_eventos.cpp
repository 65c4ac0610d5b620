#include "plataforma/shell/entrega_de_eventos.hpp"

namespace brevantix {
namespace {

std::string texto_demasiados_eventos(std::string_view etiqueta, std::string_view evento, std::size_t maximo) {
  return "event " + std::string(evento) + " was not delivered to window " + std::string(etiqueta) + ": " +
         std::to_string(maximo) + " events are already waiting for its page";
}

}  // namespace

struct EntregaDeEventos::Estado {
  struct Cola {
    std::uint64_t documento = 0;  // tells a finished evaluation for an earlier document apart
    bool en_vuelo = false;
    std::string lote;  // scripts waiting, joined: each is one block
    std::size_t eventos = 0;           // pages' events in `lote`
    std::size_t del_programa = 0;      // the program's own in `lote`
  };

  Evaluar evaluar;
  std::map<std::string, Cola, std::less<>> colas;
  std::uint64_t documentos = 0;

  void enviar(const std::shared_ptr<Estado>& yo, const std::string& etiqueta) {
    auto& c = colas[etiqueta];
    if (c.en_vuelo || c.eventos + c.del_programa == 0) return;
    c.en_vuelo = true;
    std::string lote = std::move(c.lote);
    c.lote.clear();
    c.eventos = 0;
    c.del_programa = 0;
    evaluar(etiqueta, lote, [debil = std::weak_ptr<Estado>(yo), etiqueta, documento = c.documento] {
      auto estado = debil.lock();
      if (!estado) return;
      const auto it = estado->colas.find(etiqueta);
      if (it == estado->colas.end() || it->second.documento != documento) return;
      it->second.en_vuelo = false;
      estado->enviar(estado, etiqueta);
    });
  }
};

EntregaDeEventos::EntregaDeEventos(Evaluar evaluar) : estado_(std::make_shared<Estado>()) {
  estado_->evaluar = std::move(evaluar);
}

EntregaDeEventos::~EntregaDeEventos() = default;

Hecho EntregaDeEventos::entregar(const std::string& etiqueta, std::string_view evento, std::string guion,
                                Emisor emisor) {
  auto [it, nueva] = estado_->colas.try_emplace(etiqueta);
  auto& c = it->second;
  if (nueva) c.documento = ++estado_->documentos;
  const bool de_pagina = emisor == Emisor::pagina;
  std::size_t& cuenta = de_pagina ? c.eventos : c.del_programa;
  const std::size_t maximo = de_pagina ? maximo_de_eventos_en_espera : maximo_de_eventos_del_programa_en_espera;
  if (cuenta >= maximo) return fallo(texto_demasiados_eventos(etiqueta, evento, maximo));
  c.lote += guion;
  ++cuenta;
  estado_->enviar(estado_, etiqueta);
  return {};
}

void EntregaDeEventos::olvidar_ventana(std::string_view etiqueta) {
  if (const auto it = estado_->colas.find(etiqueta); it != estado_->colas.end()) estado_->colas.erase(it);
}

}  // namespace brevantix
