// The error codes that sockets show in LastErrorCode. Programs compare them with constants, so the numbers are fixed
// and a system error never passes for one of them.

#pragma once

#include <cstdint>

namespace duzevu {

// What LastErrorCode holds. Any other code is a system error number.
enum SocketErrorCode : int32_t {
  kNoSocketError = 0,
  kOpenDriverError = 100,
  kLostConnection = 102,
  kNameResolutionError = 103,  // also: the host cannot be reached, or refuses
  kAddressInUseError = 105,
  kInvalidStateError = 106,
  kInvalidPortError = 107,
  kSocketOutOfMemoryError = 108,
};

// The code for a system error number. One that has no code of its own stays as it is, unless it would pass for one of
// the codes above: then 1000 is added.
SocketErrorCode StreamErrorCode(int errorNumber);
SocketErrorCode DatagramErrorCode(int errorNumber);

class TableBase;
// The constants of a socket class, all but NoError.
void AddSocketErrorConstants(TableBase& table);

}  // namespace duzevu
