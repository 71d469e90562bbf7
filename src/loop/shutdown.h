// The end of the program: the flag that says it has begun, and the work that must be done then.

#pragma once

namespace duzevu {

// The flag is never cleared.
void SignalShutdown();
bool IsAppShuttingDown();

// A subclass does its work in its destructor. Make a task with `new`: shutdown deletes those that nobody has deleted.
class runShutdownTask {
 public:
  // The name only tells the reader what the task is for.
  explicit runShutdownTask(const char* name = "");
  runShutdownTask(const runShutdownTask&) = delete;
  virtual ~runShutdownTask() { Unlink(); }

 private:
  friend void runShutdownAll();

  void Unlink();

  runShutdownTask* next_;
  runShutdownTask** link_;  // what points at this task; null once it has left the list
};

// Deletes the tasks, newest first, along with any that they make.
void runShutdownAll();

}  // namespace duzevu
