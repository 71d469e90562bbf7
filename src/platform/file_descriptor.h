// Ownership of a system descriptor, so that no path out of a function leaks one.

#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace duzevu {

// Owns a descriptor. Whoever opens one passes O_CLOEXEC or its like.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.Detach()) {}
  FileDescriptor& operator=(FileDescriptor other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }
  ~FileDescriptor() {
    int error = errno;  // a caller on its way out may still want to read it
    // Straight to the system, since sockets and terminals own their descriptors through this too: a file whose close
    // must be heard goes through CloseFile.
    if (descriptor_ >= 0) close(descriptor_);
    errno = error;
  }

  explicit operator bool() const { return descriptor_ >= 0; }
  int get() const { return descriptor_; }
  [[nodiscard]] int Detach() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_ = -1;
};

// Repeats a system call for as long as a signal interrupts it.
template <class Call>
auto RetryInterrupted(Call call) {
  auto result = call();
  while (result == -1 && errno == EINTR) result = call();
  return result;
}

}  // namespace duzevu
