// The system's own threads. The library starts none, and nothing in it may be called from one: it takes no locks.

#pragma once

#include <pthread.h>

#include <atomic>
#include <optional>

namespace duzevu {

// Work that can be done on a detached thread, or on the caller's by calling Run. It must outlive that thread.
class ThreadImp {
 public:
  virtual ~ThreadImp() = default;
  virtual void Run() = 0;

  bool IsRunning() const { return running_; }
  void SetRunning(bool running) { running_ = running; }

  void Start();
  // Asks the thread to end at its next blocking call, and forgets it.
  void Kill();

  // One lock for all such threads. Before Start there is nobody to exclude, and these do nothing.
  void Lock();
  void Unlock();

 private:
  std::optional<pthread_t> thread_;
  std::atomic<bool> running_ = false;
};

// One pointer for each native thread, null at first.
class ThreadLocalData {
 public:
  ThreadLocalData() { pthread_key_create(&key_, nullptr); }
  ThreadLocalData(const ThreadLocalData&) = delete;
  ~ThreadLocalData() { pthread_key_delete(key_); }

  void SetValue(void* value) { pthread_setspecific(key_, value); }
  void* GetValue() const { return pthread_getspecific(key_); }

 private:
  pthread_key_t key_;
};

}  // namespace duzevu
