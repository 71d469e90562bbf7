// A machine stack with the registers of the code that stopped on it.

#pragma once

#include <cstddef>

namespace duzevu {

class Fiber {
 public:
  // Stands for the stack that the process started on.
  Fiber() = default;
  Fiber(const Fiber&) = delete;
  // The fiber must not be the one that is running. Nothing on its stack is unwound.
  ~Fiber();

  // Maps a stack of at least `size` bytes above a guard page; false when that fails. The first switch to the fiber
  // calls `entry`, which ends with LeaveForGood.
  bool Create(size_t size, void (*entry)());

  // Called on the running fiber; returns when another switches back to it.
  void SwitchTo(Fiber& next);
  [[noreturn]] void LeaveForGood(Fiber& next);

 private:
  struct Arrival;

  void Jump(Fiber& next, void** sanitizerState);

  void* context_ = nullptr;
  void (*entry_)() = nullptr;
  const void* stack_ = nullptr;  // its lowest address
  size_t size_ = 0;
};

}  // namespace duzevu
