#pragma once
// The process-restart service: the program ends in order and starts again with the arguments it had.

namespace brevantix {

class Reinicio {
 public:
  virtual ~Reinicio() = default;
  // Marks the restart; the caller then ends the run loop, and the new start happens once it has ended.
  virtual void pedir() = 0;
};

}  // namespace brevantix
