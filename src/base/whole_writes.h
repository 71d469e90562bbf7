// Reading and writing a descriptor that may be non-blocking, and writing all of a text to one. Standard error shares
// the flag with standard input when both are one terminal, and input makes itself non-blocking, so a write there can
// find no room for a while.

#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace duzevu {

// Makes a read or a write, again whenever a signal interrupts it, and again once the descriptor is ready for `events`
// whenever it is not and `mayWait()` lets it wait. Otherwise the call's own result, with its errno.
template <class Call, class MayWait>
ssize_t CallWhenReady(int descriptor, short events, Call call, MayWait mayWait) {
  while (true) {
    ssize_t count = call();
    if (count >= 0 || (errno != EINTR && errno != EAGAIN)) return count;
    if (errno == EAGAIN) {
      if (!mayWait()) return errno = EAGAIN, count;
      pollfd ready = {descriptor, events};
      poll(&ready, 1, -1);
    }
  }
}

// Writes every byte, waiting for room whenever the descriptor is full. False when a write fails; how much of the text
// went out then is unknown.
inline bool WriteWhole(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t count = CallWhenReady(
        descriptor, POLLOUT, [&] { return write(descriptor, bytes.data(), bytes.size()); }, [] { return true; });
    if (count < 0) return false;
    bytes.remove_prefix(count);
  }
  return true;
}

}  // namespace duzevu
