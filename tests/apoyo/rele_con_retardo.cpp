#include "apoyo/rele_con_retardo.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <stdexcept>
#include <string>

namespace brevantix::prueba {
namespace {

using Reloj = std::chrono::steady_clock;

void sin_nagle(int fd) {
  int uno = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
}

int conectar(int puerto) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(puerto));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    sin_nagle(fd);
    return fd;
  }
  if (fd >= 0) ::close(fd);
  return -1;
}

}  // namespace

// One direction: a reader that stamps what it reads, a writer that sends it when its time comes.
struct Sentido {
  std::mutex cerrojo;
  std::condition_variable cambio;
  std::deque<std::pair<Reloj::time_point, std::string>> cola;  // empty text: the sender ended
  std::thread lector, escritor;
};

struct ReleConRetardo::Conexion {
  int cliente = -1, servidor = -1;
  std::atomic<bool> cortada{false};
  std::atomic<int> terminados{0};  // directions whose writer ended
  Sentido ida, vuelta;

  void cortar() {
    if (cortada.exchange(true)) return;
    // shutdown, not close: the threads still hold the descriptors; they close when all have ended.
    ::shutdown(cliente, SHUT_RDWR);
    ::shutdown(servidor, SHUT_RDWR);
    for (Sentido* s : {&ida, &vuelta}) {
      std::lock_guard l(s->cerrojo);
      s->cola.clear();
      s->cola.emplace_back(Reloj::time_point{}, std::string());
      s->cambio.notify_all();
    }
  }
};

namespace {

void leer(int desde, Sentido& s, std::chrono::milliseconds retardo, Reloj::time_point primero) {
  char bytes[16384];
  for (;;) {
    const ssize_t n = ::read(desde, bytes, sizeof bytes);
    const auto ahora = Reloj::now();
    std::lock_guard l(s.cerrojo);
    if (n <= 0) {
      s.cola.emplace_back(ahora + retardo, std::string());
      s.cambio.notify_all();
      return;
    }
    s.cola.emplace_back(std::max(ahora + retardo, primero), std::string(bytes, static_cast<size_t>(n)));
    s.cambio.notify_all();
  }
}

void escribir(int hacia, Sentido& s, std::atomic<bool>& cortada) {
  for (;;) {
    std::unique_lock l(s.cerrojo);
    s.cambio.wait(l, [&] { return !s.cola.empty(); });
    const auto cuando = s.cola.front().first;
    if (s.cambio.wait_until(l, cuando, [&] { return cortada.load(); })) return;
    std::string trozo = std::move(s.cola.front().second);
    s.cola.pop_front();
    l.unlock();
    if (trozo.empty()) {
      // The sender ended its side: so does this one, after the same delay as its data.
      ::shutdown(hacia, SHUT_WR);
      return;
    }
    for (size_t hecho = 0; hecho < trozo.size();) {
      const ssize_t n = ::send(hacia, trozo.data() + hecho, trozo.size() - hecho, MSG_NOSIGNAL);
      if (n <= 0) return;
      hecho += static_cast<size_t>(n);
    }
  }
}

}  // namespace

ReleConRetardo::ReleConRetardo(int puerto_destino, std::chrono::milliseconds retardo)
    : destino_(puerto_destino), retardo_(retardo) {
  escucha_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t largo = sizeof a;
  if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&a), largo) != 0 || ::listen(escucha_, 64) != 0 ||
      ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo) != 0) {
    throw std::runtime_error("the relay cannot listen");
  }
  puerto_ = ntohs(a.sin_port);
  aceptador_ = std::thread([this] { aceptar(); });
}

ReleConRetardo::~ReleConRetardo() {
  fin_ = true;
  ::shutdown(escucha_, SHUT_RDWR);
  aceptador_.join();
  ::close(escucha_);
  std::vector<std::shared_ptr<Conexion>> todas;
  {
    std::lock_guard l(cerrojo_);
    todas.swap(vivas_);
  }
  for (auto& c : todas) {
    c->cortar();
    for (Sentido* s : {&c->ida, &c->vuelta}) {
      s->lector.join();
      s->escritor.join();
    }
    ::close(c->cliente);
    ::close(c->servidor);
  }
}

int ReleConRetardo::abiertas() const {
  std::lock_guard l(cerrojo_);
  int n = 0;
  for (const auto& c : vivas_) n += !c->cortada && c->terminados < 2;
  return n;
}

void ReleConRetardo::cortar_todas() {
  std::lock_guard l(cerrojo_);
  for (auto& c : vivas_) c->cortar();
}

void ReleConRetardo::aceptar() {
  for (;;) {
    const int cliente = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fin_) {
      if (cliente >= 0) ::close(cliente);
      return;
    }
    if (cliente < 0) continue;
    const auto llegada = Reloj::now();
    sin_nagle(cliente);
    const int servidor = conectar(destino_);
    if (servidor < 0) {
      ::close(cliente);
      continue;
    }
    ++conexiones_;
    auto c = std::make_shared<Conexion>();
    c->cliente = cliente;
    c->servidor = servidor;
    // Over a real link the client sends its first byte one round trip after connecting; here it could
    // send at once, so its bytes wait for that round trip too.
    const auto primero = llegada + 3 * retardo_;
    Conexion* p = c.get();
    auto escritor = [p](int hacia, Sentido& s) {
      escribir(hacia, s, p->cortada);
      ++p->terminados;
    };
    c->ida.lector = std::thread(leer, cliente, std::ref(c->ida), retardo_, primero);
    c->ida.escritor = std::thread(escritor, servidor, std::ref(c->ida));
    c->vuelta.lector = std::thread(leer, servidor, std::ref(c->vuelta), retardo_, Reloj::time_point{});
    c->vuelta.escritor = std::thread(escritor, cliente, std::ref(c->vuelta));
    std::lock_guard l(cerrojo_);
    vivas_.push_back(std::move(c));
  }
}

}  // namespace brevantix::prueba
