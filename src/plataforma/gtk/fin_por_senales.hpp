#pragma once
// The system asks the program to end with a signal: SIGTERM when the session logs out or a service manager
// stops it, SIGINT from a terminal, SIGHUP when its terminal goes. Each is taken on the GLib main loop (not
// in a signal handler) and turned into the program's own orderly end, so the windows close, the shortcuts
// and the single-instance name are given back and the exit status is 0, as when the last window closes.

#include <array>
#include <functional>

namespace brevantix::linux_gtk {

class FinPorSenales {
 public:
  // `al_pedir_fin` runs on the thread that iterates the default main context, once per signal received.
  explicit FinPorSenales(std::function<void()> al_pedir_fin);
  ~FinPorSenales();
  FinPorSenales(const FinPorSenales&) = delete;
  FinPorSenales& operator=(const FinPorSenales&) = delete;

 private:
  std::function<void()> al_pedir_fin_;
  std::array<unsigned, 3> fuentes_{};
};

}  // namespace brevantix::linux_gtk
