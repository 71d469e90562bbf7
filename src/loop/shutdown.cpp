/*
 * Holds the shutdown flag and a linked list of tasks, which add themselves when constructed and
 * leave when destroyed.
 */
#include "loop/shutdown.h"

#include <utility>

namespace duzevu {
namespace {

bool sShuttingDown = false;
runShutdownTask* sNewestTask = nullptr;

}  // namespace

void SignalShutdown() { sShuttingDown = true; }

bool IsAppShuttingDown() { return sShuttingDown; }

runShutdownTask::runShutdownTask(const char*) : next_(std::exchange(sNewestTask, this)), link_(&sNewestTask) {
  if (next_) next_->link_ = &next_;
}

// Runs twice for a task that runShutdownAll deletes, there and in the destructor; the null link
// makes the second do nothing.
void runShutdownTask::Unlink() {
  if (!link_) return;
  if (next_) next_->link_ = link_;
  *std::exchange(link_, nullptr) = next_;
}

void runShutdownAll() {
  while (runShutdownTask* task = sNewestTask) {
    task->Unlink();  // first, in case its work comes back here
    delete task;
  }
}

}  // namespace duzevu
