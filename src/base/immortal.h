// Statics that outlive exit(), for process-wide state that threads may still reach while the program ends.

#pragma once

#include <utility>

namespace duzevu {

// A static that is never destroyed. A program may end while objects live, on any thread's stack, so process-wide state
// must neither release objects nor vanish during exit().
template <class T>
class Immortal {
 public:
  template <class... Arguments>
  constexpr explicit Immortal(Arguments&&... arguments) : value_(std::forward<Arguments>(arguments)...) {}
  // Runs once each, at exit, and does nothing: kept together, so that exit faults in one page of code and not one a
  // static.
  [[gnu::cold]] ~Immortal() {}

  T& operator*() { return value_; }
  T* operator->() { return &value_; }
  constexpr T* get() { return &value_; }

 private:
  union {
    T value_;
  };
};

}  // namespace duzevu
