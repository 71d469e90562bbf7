/*
 * Prints one line through the runtime's console, then ends.
 */
#include "duzevu/console.h"
#include "host/program.h"
#include "text/string.h"

int main() {
  return duzevu::host::RunConsoleProgram([](RuntimeArray*) {
    RuntimeConsolePrint(duzevu::string("Hello").get());
    return 0;
  });
}
