// The desktop's shared Internet preferences. Linux has no such service, so no connection ever opens.

#pragma once

namespace duzevu {

inline bool ConnectToInternetConfig() { return false; }
inline void shutdownInternetConfig() {}

}  // namespace duzevu
