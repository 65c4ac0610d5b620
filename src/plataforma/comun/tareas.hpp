#pragma once
// The async runtime: a worker pool for background commands and the updater, and a separate blocking pool
// for work that waits (the machine report's gathering), so that workers never wait on it.

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <type_traits>

namespace brevantix {

class Tareas {
 public:
  Tareas(unsigned trabajadores, unsigned bloqueantes);
  ~Tareas();  // waits for running tasks; queued ones still run
  Tareas(const Tareas&) = delete;
  Tareas& operator=(const Tareas&) = delete;

  // Starts `tarea` on a worker; nobody waits for it.
  void lanzar(std::function<void()> tarea);
  // Starts `tarea` on the blocking pool; nobody waits for it.
  void lanzar_bloqueante(std::function<void()> tarea);

  // Runs `trabajo` on the blocking pool; the future carries its result or its exception.
  template <class F>
  auto bloqueante(F&& trabajo) -> std::future<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto tarea = std::make_shared<std::packaged_task<R()>>(std::forward<F>(trabajo));
    auto futuro = tarea->get_future();
    lanzar_bloqueante([tarea] { (*tarea)(); });
    return futuro;
  }

  // Waits until every task has ended; no new task may be started afterwards.
  void esperar();
  // Waits until every started task has ended, or until `plazo`: true when they all ended. Tasks still
  // queued at `plazo` never run. No new task may be started afterwards.
  bool esperar_hasta(std::chrono::steady_clock::time_point plazo);

 private:
  // Where every task body runs, on either pool.
  std::function<void()> envolver(std::function<void()> tarea);

  std::mutex cerrojo_;
  std::condition_variable terminada_;
  std::size_t pendientes_ = 0;  // started and not yet ended
  asio::thread_pool trabajadores_;
  asio::thread_pool bloqueantes_;
};

}  // namespace brevantix
