// Writing all of a text to a descriptor that may be non-blocking. Standard error shares the flag with standard input
// when both are one terminal, and input makes itself non-blocking, so a write there can find no room for a while.

#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace duzevu {

// Writes every byte, waiting for room whenever the descriptor is full. False when a write fails; how much of the text
// went out then is unknown.
inline bool WriteWhole(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t count = write(descriptor, bytes.data(), bytes.size());
    if (count >= 0) {
      bytes.remove_prefix(count);
    } else if (errno == EAGAIN) {
      pollfd room = {descriptor, POLLOUT};
      poll(&room, 1, -1);
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace duzevu
