#pragma once
// Stand-ins for the program's UI thread, for services that post their work there.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "plataforma/servicios/hilo_ui.hpp"

namespace brevantix::apoyo {

// A UI thread with its own loop, as the program's.
class UiConBucle : public HiloUi {
 public:
  UiConBucle() : hilo_([this] { bucle(); }) {}
  ~UiConBucle() override {
    {
      std::lock_guard l(cerrojo_);
      fin_ = true;
    }
    cv_.notify_all();
    hilo_.join();
  }
  bool en_hilo_ui() const override { return std::this_thread::get_id() == hilo_.get_id(); }
  void publicar(std::function<void()> trabajo) override {
    {
      std::lock_guard l(cerrojo_);
      cola_.push_back(std::move(trabajo));
    }
    cv_.notify_all();
  }

 private:
  void bucle() {
    std::unique_lock l(cerrojo_);
    for (;;) {
      cv_.wait(l, [&] { return fin_ || !cola_.empty(); });
      if (fin_) return;
      auto t = std::move(cola_.front());
      cola_.pop_front();
      l.unlock();
      t();
      l.lock();
    }
  }
  std::mutex cerrojo_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> cola_;
  bool fin_ = false;
  std::thread hilo_;
};

// The test's own thread as the UI thread: what is posted runs when the test calls `atender`.
class UiDePrueba : public HiloUi {
 public:
  bool en_hilo_ui() const override { return std::this_thread::get_id() == propio_; }
  void publicar(std::function<void()> trabajo) override {
    std::lock_guard l(cerrojo_);
    cola_.push_back(std::move(trabajo));
  }
  // Runs what has arrived; whether anything had.
  bool atender() {
    std::deque<std::function<void()>> trabajos;
    {
      std::lock_guard l(cerrojo_);
      trabajos.swap(cola_);
    }
    for (auto& t : trabajos) t();
    return !trabajos.empty();
  }
  // Runs what arrives within `espera`; whether anything did.
  bool atender(std::chrono::milliseconds espera) {
    const auto fin = std::chrono::steady_clock::now() + espera;
    for (;;) {
      if (atender()) return true;
      if (std::chrono::steady_clock::now() > fin) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  std::thread::id propio_ = std::this_thread::get_id();
  std::mutex cerrojo_;
  std::deque<std::function<void()>> cola_;
};

}  // namespace brevantix::apoyo
