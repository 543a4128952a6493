// SPDX-License-Identifier: MIT
// The undo of each step a session takes to put the terminal (or console)
// into the run's mode, kept as the step succeeds and undone last-in first-out
// on the run's own way out; the signal handlers cover the ways out that skip
// it. Shared by every system's session.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace talvoran {

class UndoSteps {
 public:
  UndoSteps() = default;
  UndoSteps(const UndoSteps&) = delete;
  UndoSteps& operator=(const UndoSteps&) = delete;

  void push(std::function<void()> undo) { steps_.push_back(std::move(undo)); }

  // Undoes every step, the last first; a second call finds nothing to do.
  void undo_all() {
    while (!steps_.empty()) {
      std::function<void()> step = std::move(steps_.back());
      steps_.pop_back();
      step();
    }
  }

 private:
  std::vector<std::function<void()>> steps_;
};

}  // namespace talvoran
