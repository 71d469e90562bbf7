// A console program whose Run does nothing: start-up and shutdown alone.

#include "host/program.h"

int main() {
  return duzevu::host::RunConsoleProgram([](RuntimeArray*) { return 0; });
}
