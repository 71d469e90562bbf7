/*
 * Keeps the waiters in a doubly linked list whose nodes lie on the waiting threads' own stacks, so
 * a node must be unlinked before its Wait returns.
 */
#include "threads/wait_queue.h"

namespace duzevu {

// It lies on the stack of the thread that waits.
struct WaitQueue::Waiter {
  RuntimeThreadImp& thread;
  Waiter* previous;
  Waiter* next = nullptr;
  bool granted = false;
};

WaitQueue::Outcome WaitQueue::Wait() {
  Waiter waiter = {CurrentThread(), last_};
  (last_ ? last_->next : first_) = &waiter;
  last_ = &waiter;
  SetWaitingForLock(waiter.thread, true);
  bool alive = SwitchToNextThread();
  // GrantToFirst has already unlinked a granted waiter; one that was killed first is still in the
  // list.
  if (!waiter.granted) Remove(waiter);
  return {waiter.granted, !alive};
}

RuntimeThreadImp* WaitQueue::GrantToFirst() {
  Waiter* waiter = first_;
  if (!waiter) return nullptr;
  Remove(*waiter);
  waiter->granted = true;
  SetWaitingForLock(waiter->thread, false);
  return &waiter->thread;
}

void WaitQueue::Remove(Waiter& waiter) {
  (waiter.previous ? waiter.previous->next : first_) = waiter.next;
  (waiter.next ? waiter.next->previous : last_) = waiter.previous;
}

}  // namespace duzevu
