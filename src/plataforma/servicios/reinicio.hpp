#pragma once
// The process-restart service: the program ends in order and starts again with the arguments it had.

#include <atomic>
#include <string>

namespace brevantix {

class Reinicio {
 public:
  virtual ~Reinicio() = default;
  // Marks the restart; the caller then ends the run loop, and the new start happens once it has ended.
  void pedir() { pedido_ = true; }
  bool pedido() const { return pedido_; }
  // Starts the program again, with the arguments it had, from where it was started (the installed update,
  // if any). Does not return when it works; otherwise gives the reason.
  virtual std::string reiniciar() const = 0;

 private:
  std::atomic<bool> pedido_ = false;  // set from a background command, read once the loop has ended
};

}  // namespace brevantix
