#pragma once
// The portable half of a UI thread's work queue: the work waiting, whether the UI thread has been woken for
// it, and whether the queue has closed. Each system adds only how its UI thread is woken.

#include <deque>
#include <functional>
#include <mutex>

namespace brevantix {

class PendientesDeUi {
 public:
  // Queues `trabajo` unless the queue has closed (then it is destroyed here, so a waiter's promise breaks at
  // once). When the UI thread has not been woken for queued work yet, calls `despertar()` under the lock, so
  // a close cannot come between the check and the wake; it gives whether the wake was sent.
  template <class Despertar>
  void poner(std::function<void()> trabajo, Despertar&& despertar) {
    std::lock_guard bloqueo(mutex_);
    if (cerrada_) return;
    pendientes_.push_back(std::move(trabajo));
    if (!despertada_) despertada_ = despertar();
  }
  // UI thread: runs what was queued until now, each under a barrier; stops if the queue closes meanwhile.
  void vaciar();
  // Queued work is destroyed without running, and so is anything queued later.
  void cerrar();

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> pendientes_;
  bool despertada_ = false;
  bool cerrada_ = false;
};

}  // namespace brevantix
