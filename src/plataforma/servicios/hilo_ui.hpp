#pragma once
// The one primitive for reaching the UI thread. Shell work posted from a worker runs on the UI thread and
// the worker waits for its answer; code already on the UI thread runs it inline, so nothing ever waits for
// the UI thread on the UI thread.

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

class HiloUi {
 public:
  virtual ~HiloUi() = default;
  virtual bool en_hilo_ui() const = 0;
  // Queues `trabajo` to run on the UI thread. Work still queued when the run loop ends is destroyed
  // without running.
  virtual void publicar(std::function<void()> trabajo) = 0;
};

// Runs `f` (which gives a Resultado) on the UI thread and gives its result.
template <class F>
auto en_ui(HiloUi& ui, F&& f) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (ui.en_hilo_ui()) return f();
  auto tarea = std::make_shared<std::packaged_task<R()>>(std::forward<F>(f));
  auto futuro = tarea->get_future();
  // Only the posted work holds the task: if it is dropped unrun, the future reports it.
  ui.publicar([tarea = std::move(tarea)] { (*tarea)(); });
  try {
    return futuro.get();
  } catch (const std::future_error&) {
    return fallo("the window system is shutting down");
  }
}

}  // namespace brevantix
