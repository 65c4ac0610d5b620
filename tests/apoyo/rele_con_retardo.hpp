#pragma once
// A TCP relay on 127.0.0.1 that stands for a slow link: every byte reaches the other side `retardo` after it
// was sent, in both directions, and a new connection pays its handshake as over a real link (nothing the
// client sends reaches the far side before one and a half round trips, as its first byte would). It
// counts the connections, knows how many are open, and can cut them all, as a server or a middlebox that
// drops them would.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace brevantix::prueba {

class ReleConRetardo {
 public:
  // Towards 127.0.0.1:`puerto_destino`, listening at a port the system picks.
  ReleConRetardo(int puerto_destino, std::chrono::milliseconds retardo);
  ~ReleConRetardo();
  ReleConRetardo(const ReleConRetardo&) = delete;
  ReleConRetardo& operator=(const ReleConRetardo&) = delete;

  int puerto() const { return puerto_; }
  // Accepted so far, and still open at both ends.
  int conexiones() const { return conexiones_; }
  int abiertas() const;
  // Closes every open connection at both ends at once (no TLS goodbye: the TCP connection just ends).
  void cortar_todas();

  struct Conexion;

 private:
  void aceptar();

  int destino_;
  std::chrono::milliseconds retardo_;
  int escucha_ = -1;
  int puerto_ = 0;
  std::atomic<int> conexiones_{0};
  std::atomic<bool> fin_{false};
  mutable std::mutex cerrojo_;
  std::vector<std::shared_ptr<Conexion>> vivas_;
  std::thread aceptador_;
};

}  // namespace brevantix::prueba
