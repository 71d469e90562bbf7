// Running another program to its end.

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace duzevu {

struct ProcessResult {
  int status;  // the exit status, or 128 and the number of the signal that ended it
  std::string output;
  std::string errors;
};

// The command is looked for in PATH; start it with "env" to change its environment or folder. The input is a file.
ProcessResult RunProcess(const std::vector<std::string>& command, std::string_view input = "");

// Runs the body in a child process whose standard error is a non-blocking pipe that is full when the body starts, as a
// terminal whose reader is slow can be, and returns what the body wrote there. The child ends when the body returns.
std::string ErrorsThroughAFullPipe(const std::function<void()>& body);

}  // namespace duzevu
