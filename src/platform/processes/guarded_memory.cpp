#include "platform/processes/guarded_memory.h"

#include <sys/uio.h>
#include <unistd.h>

namespace duzevu {
namespace {

// The process may always read and write its own memory this way; the remote side is the one that is checked.
bool Copy(ssize_t (*call)(pid_t, const iovec*, unsigned long, const iovec*, unsigned long, unsigned long), void* local,
          void* remote, size_t count) {
  if (count == 0) return true;
  iovec localPart = {local, count};
  iovec remotePart = {remote, count};
  return call(getpid(), &localPart, 1, &remotePart, 1, 0) == static_cast<ssize_t>(count);
}

}  // namespace

bool GuardedRead(void* to, const void* from, size_t count) {
  return Copy(process_vm_readv, to, const_cast<void*>(from), count);
}

bool GuardedWrite(void* to, const void* from, size_t count) {
  return Copy(process_vm_writev, const_cast<void*>(from), to, count);
}

}  // namespace duzevu
