#include "support/memory.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#ifdef __SANITIZE_ADDRESS__
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

namespace duzevu {
namespace {

constexpr int kHolds = 0, kFails = 1, kOutOfMemory = 2;

#ifdef __SANITIZE_ADDRESS__
// The sanitizer reserves its address space at start, so only its own count can tell what the check allocates.
size_t sMostAllocated;

void LimitAllocations(size_t bytes) {
  sMostAllocated = __sanitizer_get_current_allocated_bytes() + bytes;
  __sanitizer_install_malloc_and_free_hooks(
      [](const volatile void*, size_t) {
        if (__sanitizer_get_current_allocated_bytes() > sMostAllocated) _exit(kOutOfMemory);
      },
      nullptr);
}
#else
// A refused allocation sets errno, which then tells a check that failed for want of memory from one that held.
void LimitAllocations(size_t bytes) {
  size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlim_t most = pages * sysconf(_SC_PAGESIZE) + bytes;
  rlimit limit = {most, most};
  setrlimit(RLIMIT_AS, &limit);
}
#endif

}  // namespace

size_t HeapInUse() {
#ifdef __SANITIZE_ADDRESS__
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
#endif
}

bool HoldsWithinMemory(size_t bytes, const std::function<bool()>& check) {
  pid_t child = fork();
  if (child == 0) {
    LimitAllocations(bytes);
    errno = 0;
    bool holds = check();
    _exit(errno == ENOMEM ? kOutOfMemory : holds ? kHolds : kFails);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) continue;
  return WIFEXITED(status) && WEXITSTATUS(status) == kHolds;
}

}  // namespace duzevu
