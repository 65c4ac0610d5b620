#pragma once
// The hand-over from a later start to the running copy, the same on every system over whatever local
// channel the system gives (a socket, a named pipe): the later copy sends one message and waits for the
// acknowledgement, which the running copy sends only once its handler has run. The handler runs only for
// a whole message, and each side waits at most `espera_de_entrega`.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

inline constexpr std::chrono::milliseconds espera_de_entrega = std::chrono::seconds(25);

// The channel's failures that are not the system's own.
inline constexpr std::string_view entrega_sin_respuesta = "no answer in time";
inline constexpr std::string_view entrega_cerrada = "the other side closed the channel";

// One connected local channel, blocking, each call ended by a deadline.
class CanalDeEntrega {
 public:
  using Instante = std::chrono::steady_clock::time_point;
  virtual ~CanalDeEntrega() = default;
  // Writes all of `bytes` by `hasta`. A failure: the system's reason, or `entrega_sin_respuesta`.
  virtual Hecho escribir(std::string_view bytes, Instante hasta) = 0;
  // Waits by `hasta` for more bytes and appends them to `leido`. A failure: the system's reason,
  // `entrega_cerrada` or `entrega_sin_respuesta`.
  virtual Hecho leer(std::string& leido, Instante hasta) = 0;
};

// The hand-over's message (or, `del_acuse`, its acknowledgement) read as it arrives, for a channel that is
// read without blocking.
class LecturaDeEntrega {
 public:
  enum class Estado { incompleta, completa, invalida };
  LecturaDeEntrega();
  static LecturaDeEntrega del_acuse();
  Estado anadir(std::string_view bytes);

 private:
  explicit LecturaDeEntrega(std::string_view esperado) : esperado_(esperado) {}
  std::string_view esperado_;
  std::string leido_;
};

// The running copy's answer once its handler has run.
std::string_view acuse_de_entrega();

// The later copy's side. A failure: "could not hand the start over to the running copy: ..." or "the
// running copy did not confirm the hand-over: ...".
Hecho entregar_arranque(CanalDeEntrega& canal, std::chrono::milliseconds espera = espera_de_entrega);
// The running copy's side, for one connection: `atender` runs only once a whole message has arrived within
// `espera`, and the acknowledgement goes after it.
Hecho atender_arranque(CanalDeEntrega& canal, const std::function<void()>& atender,
                       std::chrono::milliseconds espera = espera_de_entrega);

}  // namespace brevantix
