// SPDX-License-Identifier: MIT
// The hook through which a conversion makes the check before each of its
// steps. A screen passes one that runs the console's check at the screen's
// own location for that step, so that a break, a pause or an error is met
// exactly where the screen would meet it; a caller without a console passes
// none, and the steps are then only arithmetic.
#pragma once

#include <concepts>
#include <cstdint>

namespace talvoran {

// A reference to a callable taking the step's number, held like a pointer:
// it must not outlive what it refers to.
class StepCheck {
 public:
  constexpr StepCheck() = default;  // checks nothing
  template <typename F>
  requires std::invocable<const F&, std::uint16_t> &&
      (!std::same_as<F, StepCheck>)StepCheck(const F& check)
      : object_(&check),
        call_([](const void* f, std::uint16_t step) { (*static_cast<const F*>(f))(step); }) {}

  void operator()(std::uint16_t step) const {
    if (call_) call_(object_, step);
  }

 private:
  const void* object_ = nullptr;
  void (*call_)(const void*, std::uint16_t) = nullptr;
};

}  // namespace talvoran
