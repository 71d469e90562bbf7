// Prints the first line of its input through Print, and the rest through the standard streams as sockets.

#include "duzevu/console.h"
#include "host/program.h"
#include "net/socket_classes.h"

using namespace duzevu;

int main() {
  return host::RunConsoleProgram([](RuntimeArray*) {
    RuntimeConsolePrint(string::Adopt(RuntimeConsoleInput()).get());
    auto input = Adopt(RuntimeStdInputAsSocket(Adopt(RuntimeGetStdIn()).get()));
    auto output =
        Adopt(RuntimeStdOutputAsSocket(Adopt(reinterpret_cast<StandardOutputObject*>(RuntimeGetStdOut())).get()));
    while (!TCPSocketEof(input.get())) {
      socketPoll(input.get());
      SocketWrite(output.get(), string::Adopt(SocketReadAll(input.get(), nullptr)).get());
      TCPSocketFlush(output.get());
    }
    return socketLastErrorCode(output.get());
  });
}
