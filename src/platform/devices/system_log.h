// The system log.

#pragma once

#include <string_view>

namespace duzevu {

// One record at a syslog priority (0 emergency to 7 debug), under the program's path and process ID. The bytes go as
// they are.
void WriteSystemLog(int priority, std::string_view message);

}  // namespace duzevu
