/*
 * Turns system error numbers into the codes of LastErrorCode: the stream and datagram functions
 * settle the numbers on which they differ, and leave the rest to one shared switch.
 */
#include "net/socket_errors.h"

#include <cerrno>

#include "core/definitions/class_table.h"

namespace duzevu {
namespace {

constexpr int kCollisionOffset = 1000;

SocketErrorCode CommonErrorCode(int errorNumber) {
  switch (errorNumber) {
    case EPERM:
    case EACCES: return kInvalidPortError;
    case ENOMEM:
    case ENFILE:
    case ENOBUFS: return kSocketOutOfMemoryError;
    case EPIPE:
    case ECONNABORTED: return kLostConnection;
    case EADDRINUSE: return kAddressInUseError;
    case ENETUNREACH:
    case ENOTCONN:
    case ETIMEDOUT:
    case ECONNREFUSED: return kNameResolutionError;
  }
  // The whole span from 100 to 108 counts as taken, gaps included: a 104 that gets this far
  // becomes 1104, while 109 stays 109.
  bool collides = errorNumber >= kOpenDriverError && errorNumber <= kSocketOutOfMemoryError;
  return static_cast<SocketErrorCode>(collides ? errorNumber + kCollisionOffset : errorNumber);
}

}  // namespace

SocketErrorCode StreamErrorCode(int errorNumber) {
  // Only a stream has a connection that a reset can end, so the shared switch leaves these out.
  // ENOENT is what connecting to a local socket gives when its path does not exist.
  if (errorNumber == ENETRESET || errorNumber == ECONNRESET) return kLostConnection;
  return errorNumber == ENOENT ? kNameResolutionError : CommonErrorCode(errorNumber);
}

SocketErrorCode DatagramErrorCode(int errorNumber) {
  return errorNumber == EADDRNOTAVAIL ? kInvalidPortError : CommonErrorCode(errorNumber);
}

void AddSocketErrorConstants(TableBase& table) {
  table.Constant("OpenDriverError", kOpenDriverError);
  table.Constant("LostConnection", kLostConnection);
  table.Constant("NameResolutionError", kNameResolutionError);
  table.Constant("AddressInUseError", kAddressInUseError);
  table.Constant("InvalidStateError", kInvalidStateError);
  table.Constant("InvalidPortError", kInvalidPortError);
  table.Constant("OutOfMemoryError", kSocketOutOfMemoryError);
}

}  // namespace duzevu
