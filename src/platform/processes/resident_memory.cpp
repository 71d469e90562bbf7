/*
 * Subtracts the shared pages from the resident ones and turns the difference into bytes.
 */
#include "platform/processes/resident_memory.h"

#include <unistd.h>

#include <fstream>

namespace duzevu {

uint64_t PrivateResidentBytes() {
  // An unreadable file leaves these at zero, and so the result.
  uint64_t total = 0, resident = 0, shared = 0;
  std::ifstream("/proc/self/statm") >> total >> resident >> shared;
  return (resident - shared) * sysconf(_SC_PAGESIZE);
}

}  // namespace duzevu
