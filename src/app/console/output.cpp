// Print and the class StandardOutputStream.

#include <string>

#include "app/console/console.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "net/socket_classes.h"
#include "net/tcp_socket_posix.h"
#include "platform/devices/standard_streams.h"
#include "text/encodings.h"
#include "values/stream_interfaces.h"

namespace duzevu {

struct StandardOutputObject : RuntimeObject {
  StandardStream destination;
};

namespace {

// The text and its ending go out in one write, so that lines from several processes do not mix.
void WriteConsoleText(StandardStream stream, const string& text, std::string_view ending = "") {
  bool isPlain = text.Encoding() == kEncodingASCII || (CodeUnitSize(text.Encoding()) == 1 && text.ContainsOnlyASCII());
  std::string bytes((isPlain ? text : UTF8OrBytes(text)).Bytes());
  WriteOutput(stream, bytes.append(ending));
}

template <StandardStream destination>
RuntimeObject* SharedStream() {
  static constinit Immortal<Ref<StandardOutputObject>> stream;
  if (!*stream) *stream = NewInstance<StandardOutputObject>(StdOutputStreamClass());
  if (*stream) (*stream)->destination = destination;
  return Retained(*stream);
}

}  // namespace

ObjectDefinition* StdOutputStreamClass() {
  return DefineClass<StandardOutputObject>("StandardOutputStream", [](auto& table) {
    table.Implements(WriteableInterface);
    table.Sub("WriteLine", LINK(RuntimeStdOutputStreamWriteLine), Param("msg", stringType));
    table.Sub("Write", LINK(RuntimeStdOutputStreamWrite), Param("msg", stringType));
    table.Sub("Flush", LINK(RuntimeStdOutFlush));
    table.Function("WriteError", booleanType, LINK(RuntimeStdOutputError));
    table.Function("Operator_Convert", TCPSocketClass, LINK(RuntimeStdOutputAsSocket));
  });
}

}  // namespace duzevu

using namespace duzevu;

void RuntimeConsolePrint(stringStorage* text) {
  if (text) WriteConsoleText(StandardStream::kOutput, text, "\n");
}

void RuntimeConsolePrintError(stringStorage* text) { WriteConsoleText(StandardStream::kError, text); }

RuntimeObject* RuntimeGetStdOut() { return SharedStream<StandardStream::kOutput>(); }

RuntimeObject* RuntimeGetStdErr() { return SharedStream<StandardStream::kError>(); }

void RuntimeStdOutputStreamWriteLine(StandardOutputObject* stream, stringStorage* text) {
  if (stream->destination == StandardStream::kOutput) return RuntimeConsolePrint(text);
  WriteConsoleText(StandardStream::kError, text, "\n");
}

void RuntimeStdOutputStreamWrite(StandardOutputObject* stream, stringStorage* text) {
  WriteConsoleText(stream->destination, text);
}

void RuntimeStdOutFlush(StandardOutputObject* stream) { FlushOutput(stream->destination); }

uint8_t RuntimeStdOutputError(StandardOutputObject* stream) { return OutputFailed(stream->destination); }

SocketControl* RuntimeStdOutputAsSocket(StandardOutputObject* stream) {
  FlushOutput(stream->destination);
  int descriptor = stream->destination == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  return TCPSocketPosix::MakeFromStream(descriptor).Detach();
}
