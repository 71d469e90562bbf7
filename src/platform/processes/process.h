// The running process. Its arguments are gArgc and gArgv of duzevu/program.h.

#pragma once

#include <span>
#include <string>

namespace duzevu {

// The program's name as it was started, then its arguments.
std::span<char* const> ProcessArguments();

// The absolute path of the file that is running, however it was started; empty when the system does not say.
const std::string& ExecutablePath();

// Goes on in a child that has a session of its own and the null device for its standard streams, while this process
// exits with status 0. False, in this process, when there can be no child.
bool DetachProcess();

// Starts the executable afresh in this process, with the same arguments and environment. Returns only on failure.
void ExecuteSelf();

}  // namespace duzevu
