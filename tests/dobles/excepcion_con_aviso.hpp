#pragma once
// An exception that says when it is gone. It ends after the handler that caught it, so once it is gone a
// test knows that handler (a barrier's line on standard error) has run, whatever thread it ran on.

#include <future>
#include <stdexcept>
#include <string>
#include <utility>

namespace brevantix::dobles {

class ExcepcionConAviso : public std::runtime_error {
 public:
  ExcepcionConAviso(const std::string& texto, std::promise<void>& al_acabar)
      : std::runtime_error(texto), al_acabar_(&al_acabar) {}
  ExcepcionConAviso(ExcepcionConAviso&& otra) noexcept
      : std::runtime_error(otra), al_acabar_(std::exchange(otra.al_acabar_, nullptr)) {}
  ~ExcepcionConAviso() override {
    if (al_acabar_) al_acabar_->set_value();
  }

 private:
  std::promise<void>* al_acabar_;
};

}  // namespace brevantix::dobles
