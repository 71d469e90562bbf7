// Input and the class StandardInputStream.

#include <algorithm>
#include <string>

#include "app/console/console.h"
#include "base/placement.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "net/socket_classes.h"
#include "net/tcp_socket_posix.h"
#include "platform/devices/standard_streams.h"
#include "platform/processes/native_thread.h"
#include "threads/scheduler.h"
#include "threads/wait_queue.h"
#include "values/stream_interfaces.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

constexpr size_t kMostForReadAll = 1024;

DUZEVU_SPARSE_STATIC constinit StandardInput sInput;
// A line has ended with a carriage return, and the byte after it has not arrived.
bool sLineFeedMayFollow = false;

// The bytes that have arrived, without a line feed that only completes the last line's end.
std::string_view Arrived() {
  std::string_view bytes = sInput.Peek();
  if (bytes.empty() || !std::exchange(sLineFeedMayFollow, false) || bytes[0] != '\n') return bytes;
  sInput.Consume(1);
  return sInput.Peek();
}

// The bytes to take before the next yield: one while there are threads to yield to, else all that have arrived. It
// waits for them, and is empty at the end of the input and in a killed thread.
std::string_view AwaitBytes() {
  std::string_view bytes = Arrived();
  while (bytes.empty() && !sInput.AtEnd() && WaitForDescriptor(StandardInput::kDescriptor, POLLIN)) bytes = Arrived();
  return HasMultipleThreads() ? bytes.substr(0, 1) : bytes;
}

// One read has standard input from its first byte to its last, so that threads that read at once never share a line or
// a count. The others wait their turn.
bool sInputTaken = false;
WaitQueue sInputWaiters;

class InputTurn {
 public:
  InputTurn() : mine_(Take()) {}
  InputTurn(const InputTurn&) = delete;
  ~InputTurn() {
    if (mine_) Pass();
  }

  // False in a thread that was killed while it waited.
  explicit operator bool() const { return mine_; }

 private:
  static bool Take() {
    if (!std::exchange(sInputTaken, true)) return true;
    auto [granted, killed] = sInputWaiters.Wait();
    if (granted && killed) Pass();
    return !killed;
  }
  static void Pass() {
    if (!sInputWaiters.GrantToFirst()) sInputTaken = false;
  }

  bool mine_;
};

bool EndsLine(char byte) { return byte == '\n' || byte == '\r' || byte == '\0'; }

void ConsumeLineEnd(char byte) {
  sInput.Consume(1);
  if (byte != '\r') return;
  // Looking ahead now lets EOF tell that this was the last line.
  std::string_view next = sInput.Peek();
  if (next.starts_with('\n')) sInput.Consume(1);
  sLineFeedMayFollow = next.empty();
}

string ReadLine() {
  InputTurn turn;
  if (!turn) return {};
  std::string start;  // of a line that comes in pieces
  for (std::string_view bytes = AwaitBytes(); !bytes.empty(); bytes = AwaitBytes()) {
    std::string_view piece(bytes.begin(), std::ranges::find_if(bytes, EndsLine));
    sInput.Consume(piece.size());
    if (piece.size() < bytes.size()) {
      string line(start.empty() ? piece : start.append(piece), kEncodingASCII);
      ConsumeLineEnd(bytes[piece.size()]);
      return line;
    }
    start += piece;
    if (!SwitchToNextThread()) break;
  }
  return {start, kEncodingASCII};
}

string ReadAmount(int32_t count) {
  InputTurn turn;
  if (!turn) return {};
  size_t wanted = count > 0 ? count : string::kMaxLength;
  std::string text;
  while (text.size() < wanted) {
    std::string_view bytes = AwaitBytes().substr(0, wanted - text.size());
    text += bytes;
    sInput.Consume(bytes.size());
    if (bytes.empty() || !SwitchToNextThread()) break;
  }
  return {text, kEncodingASCII};
}

// One read of the stream's methods. It is never started: they run it on the calling thread.
class ConsoleInputThreadImp final : public ThreadImp {
 public:
  // A count of 0 stands for a line.
  explicit ConsoleInputThreadImp(int32_t count) : count_(count) {}

  void Run() override { input_ = count_ == 0 ? ReadLine() : ReadAmount(count_); }
  string GetInput() && { return std::move(input_); }

 private:
  int32_t count_;
  string input_;
};

stringStorage* TaggedWith(string text, TextEncodingObject* encoding) {
  return (encoding ? std::move(text).Tagged(GetEncodingFromTEObject(encoding)) : std::move(text))
      .ExtractStringStorage();
}

}  // namespace

ObjectDefinition* StdInputStreamClass() {
  return DefineClass<RuntimeObject>("StandardInputStream", [](auto& table) {
    table.Implements(ReadableInterface);
    table.Function("ReadLine", stringType, LINK(RuntimeStdInputReadLine));
    table.Function("Read", stringType, LINK(RuntimeStdInputRead), Param("Count", integerType),
                   Optional("encoding", TextEncodingClass));
    table.Function("EOF", booleanType, LINK(RuntimeStdInputEof));
    table.Function("ReadError", booleanType, LINK(RuntimeStdInputError));
    table.Function("Operator_Convert", TCPSocketClass, LINK(RuntimeStdInputAsSocket));
  });
}

}  // namespace duzevu

using namespace duzevu;

stringStorage* RuntimeConsoleInput() { return ReadLine().ExtractStringStorage(); }

stringStorage* RuntimeConsoleInputAmount(int32_t count) { return ReadAmount(count).ExtractStringStorage(); }

RuntimeObject* RuntimeGetStdIn() {
  static constinit Immortal<Ref<>> stream;
  SetUpStandardInput();
  if (!*stream) *stream = NewInstance(StdInputStreamClass());
  return Retained(*stream);
}

stringStorage* RuntimeStdInputReadLine(RuntimeObject* stream) { return RuntimeStdInputRead(stream, 0, nullptr); }

stringStorage* RuntimeStdInputRead(RuntimeObject*, int32_t count, TextEncodingObject* encoding) {
  ConsoleInputThreadImp reader(count);
  reader.Run();
  return TaggedWith(std::move(reader).GetInput(), encoding);
}

stringStorage* RuntimeStdInputReadAll(RuntimeObject*, TextEncodingObject* encoding) {
  string bytes(Arrived().substr(0, kMostForReadAll), kEncodingUnknown);
  sInput.Consume(bytes.Length());
  return TaggedWith(std::move(bytes), encoding);
}

uint8_t RuntimeStdInputEof(RuntimeObject*) { return sInput.AtEnd(); }

uint8_t RuntimeStdInputError(RuntimeObject*) { return sInput.Failed(); }

SocketControl* RuntimeStdInputAsSocket(RuntimeObject*) {
  std::string_view readAhead = Arrived();
  sInput.Consume(readAhead.size());
  return TCPSocketPosix::MakeFromStream(StandardInput::kDescriptor, readAhead).Detach();
}
