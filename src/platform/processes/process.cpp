#include "platform/processes/process.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/immortal.h"
#include "duzevu/program.h"
#include "platform/devices/standard_streams.h"

int32_t gArgc = 0;
char** gArgv = nullptr;

// The dynamic loader hands a constructor what it will hand main.
[[gnu::constructor]] static void RememberArguments(int argc, char** argv) {
  gArgc = argc;
  gArgv = argv;
}

// For an executable whose entry code is not called main.
[[gnu::weak]] int main(int argc, char** argv) {
  RememberArguments(argc, argv);
  return 0;
}

namespace duzevu {

std::span<char* const> ProcessArguments() { return {gArgv, static_cast<size_t>(gArgc)}; }

const std::string& ExecutablePath() {
  static Immortal<std::string> path([] {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
  }());
  return *path;
}

bool DetachProcess() {
  // The parent leaves without running its exit handlers.
  std::fflush(nullptr);
  RestoreStandardInput();
  constexpr int kKeepFolder = 1, kKeepStreams = 0;
  return daemon(kKeepFolder, kKeepStreams) == 0;
}

// The link reaches the running image even where no path does: a memory file, or a file deleted or replaced since.
void ExecuteSelf() {
  // The system loads no interpreter when it runs the dynamic loader as the program, as in "ld.so ./program". The image
  // is then the loader, which takes the program's path and its own options from the command line, and so needs that
  // whole line again, not the arguments that it left to the program.
  if (getauxval(AT_BASE) == 0) {
    std::ifstream file("/proc/self/cmdline");
    std::string line(std::istreambuf_iterator<char>(file), {});
    std::vector<char*> arguments;
    for (size_t start = 0, end; (end = line.find('\0', start)) != line.npos; start = end + 1) {
      arguments.push_back(&line[start]);
    }
    arguments.push_back(nullptr);
    if (arguments.size() > 1) execv("/proc/self/exe", arguments.data());
  }
  execv("/proc/self/exe", gArgv);
}

}  // namespace duzevu
