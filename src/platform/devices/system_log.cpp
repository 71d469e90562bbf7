/*
 * Opens and closes the log around each record, so the name pointer that openlog keeps is needed
 * only during the call.
 */
#include "platform/devices/system_log.h"

#include <syslog.h>

#include <climits>

#include "platform/processes/process.h"

namespace duzevu {

void WriteSystemLog(int priority, std::string_view message) {
  auto arguments = ProcessArguments();
  openlog(arguments.empty() ? nullptr : arguments[0], LOG_PID, LOG_USER);
  // The message is an argument and not the format, so its percent signs stay plain text.
  syslog(priority, "%.*s", static_cast<int>(std::min<size_t>(message.size(), INT_MAX)), message.data());
  closelog();
}

}  // namespace duzevu
