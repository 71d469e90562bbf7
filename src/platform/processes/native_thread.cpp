/*
 * Runs a ThreadImp's work on a detached POSIX thread, with running_ as the flag that both sides
 * read and clear.
 */
#include "platform/processes/native_thread.h"

#include <mutex>

namespace duzevu {
namespace {

constinit std::mutex sSharedLock;

void* RunThread(void* argument) {
  auto* thread = static_cast<ThreadImp*>(argument);
  thread->Run();
  thread->SetRunning(false);
  return nullptr;
}

}  // namespace

void ThreadImp::Start() {
  // Set before the thread exists, as RunThread may clear it before pthread_create returns.
  running_ = true;
  if (pthread_create(&thread_.emplace(), nullptr, RunThread, this) == 0) {
    pthread_detach(*thread_);
    return;
  }
  thread_.reset();
  running_ = false;
}

void ThreadImp::Kill() {
  if (running_.exchange(false) && thread_) pthread_cancel(*thread_);
  thread_.reset();
}

void ThreadImp::Lock() {
  if (thread_) sSharedLock.lock();
}

void ThreadImp::Unlock() {
  if (thread_) sSharedLock.unlock();
}

}  // namespace duzevu
