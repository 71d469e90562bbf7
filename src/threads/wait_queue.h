// The queue of threads that wait for a lock, shared by the lock classes so that each hands over in arrival order.

#pragma once

#include "threads/thread_record.h"

namespace duzevu {

// The threads that wait for a lock, first come first served. A release hands the lock straight to the first of them,
// so no latecomer can slip in before that thread has its turn. All zero is an empty queue.
class WaitQueue {
 public:
  struct Outcome {
    bool granted;
    bool killed;  // ThreadEndException has been raised, and a lock that was granted must be passed on
  };

  // Blocks the current thread until it is granted the lock or killed.
  Outcome Wait();

  // Lets the first waiter go on at its next turn, and returns it; null when nobody waits.
  RuntimeThreadImp* GrantToFirst();

 private:
  struct Waiter;

  void Remove(Waiter& waiter);

  Waiter* first_;
  Waiter* last_;
};

}  // namespace duzevu
