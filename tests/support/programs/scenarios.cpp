// scenarios NAME [ARGUMENT]: small whole programs, for tests of how a process starts and ends.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/arrays/arrays.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "duzevu/console.h"
#include "duzevu/folder_items.h"
#include "duzevu/program.h"
#include "duzevu/streams.h"
#include "files/streams/binary_stream.h"
#include "host/program.h"
#include "loop/background_tasks.h"
#include "loop/shutdown.h"
#include "net/socket_classes.h"
#include "platform/processes/clock.h"
#include "threads/locks.h"

using namespace duzevu;

namespace {

void Print(const string& text) { RuntimeConsolePrint(text.get()); }

struct Farewell final : runShutdownTask {
  explicit Farewell(const char* text, const char* sequel = nullptr) : text(text), sequel(sequel) {}
  ~Farewell() override {
    Print(text);
    if (sequel) new Farewell(sequel);
  }
  const char* text;
  const char* sequel;
};

void AddFarewells() {
  new Farewell("oldest");
  auto* cancelled = new Farewell("early");
  new Farewell("newest", "late");
  delete cancelled;
}

int32_t ReturnFive(RuntimeArray*) {
  AddFarewells();
  return 5;
}

int32_t Fail(RuntimeArray*) {
  RaiseExceptionClassWMessage(RuntimeExceptionClass(), string("caf\x8E", kEncodingMacRoman), -1);
  return 9;
}

// Mac Tamil has no converter here.
int32_t FailInMacTamil(RuntimeArray*) {
  RaiseExceptionClassWMessage(RuntimeExceptionClass(), string(std::string_view("ab\xC1"), 14), 2);
  return 9;
}

void StartSleeper() {
  host::StartThread([] {
    while (!ExceptionPending()) RuntimeDoEvents(nullptr, 1000);
    Print("killed");
  });
}

// Entry code without a handler of its own.
int RunBare(
    const host::RunHandler& run, const host::Preparation& prepare = [](RuntimeObject*) {}) {
  return host::WithRuntime([&] {
    if (run) prepare(host::NewApplication(false, run).get());
    RuntimeRun();
    Print("returned");
    return run ? RuntimeExit() : 0;
  });
}

int FailWithHandler(void (*handler)()) {
  return RunBare(Fail, [=](RuntimeObject* app) {
    host::AddHandler(app, "UnhandledException", [=](RuntimeObject*, RuntimeObject* error) {
      Print(host::ClassNameOf(error).c_str());
      handler();
    });
  });
}

int32_t Quit(RuntimeArray*) {
  AddFarewells();
  StartSleeper();
  KX_ApplicationQuit(3);
  return 9;
}

int32_t QuitOnThread(RuntimeArray*) {
  StartSleeper();
  new Farewell("task");
  host::StartThread([] { KX_ApplicationQuit(4); });
  RuntimeDoEvents(nullptr, 60'000);
  return 9;
}

int32_t Deadlock(RuntimeArray*) {
  auto semaphore = NewInstance<SemaphoreObject>(SemaphoreClass());
  Semaphore_Signal(semaphore.get());
  if (gArgc > 2) host::StartThread([&] { Semaphore_Signal(semaphore.get()); });
  Semaphore_Signal(semaphore.get());
  return 9;
}

// An exception that leaves a thread ends the program, as one that leaves Run does.
int32_t RaiseOnThread(RuntimeArray*) {
  host::StartThread([] { RaiseExceptionClassWMessage(RuntimeExceptionClass(), string("on a thread"), 8); });
  RuntimeDoEvents(nullptr, 60'000);
  Print("not reached");
  return 9;
}

// Without a handler, on a thread's small stack.
[[gnu::noinline]] int Recurse() {
  RuntimeStackCheck();
  return ExceptionPending() ? 0 : Recurse() + 1;
}

int32_t RecurseOnThread(RuntimeArray*) {
  host::StartThread([] { Recurse(); });
  RuntimeDoEvents(nullptr, 60'000);
  return 9;
}

// A long loop of compiled code, which must still run the background tasks as the ticks pass, in a process that can
// start no thread to tell it of them.
int32_t LoopWithoutRoomForAThread(RuntimeArray*) {
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlim_t limit = pages * sysconf(_SC_PAGESIZE) + (1 << 20);
  rlimit room = {limit, limit};
  setrlimit(RLIMIT_AS, &room);
  struct Counter final : BackgroundTask {
    Counter() : BackgroundTask(0) {}
    void PerformTask() override { ++runs; }
    int runs = 0;
  } counter;
  int64_t giveUp = MonotonicMicroseconds() + 5'000'000;
  while (counter.runs < 3 && MonotonicMicroseconds() < giveUp) RuntimeBackgroundTask();
  return counter.runs < 3;
}

int32_t PrintArguments(RuntimeArray* arguments) {
  for (int32_t i = 1; i < ElementCount(arguments); ++i) Print("[" + GetElement<string>(arguments, i) + "]");
  return 0;
}

int32_t PrintVersion(RuntimeArray*) {
  for (int i = 0; i < 6; ++i) std::printf("%d ", AppIntegerVersionStuffGetter(nullptr, i));
  for (int i = 0; i < 3; ++i) Print("[" + string::Adopt(AppStringVersionStuffGetter(nullptr, i)) + "]");
  return 0;
}

int32_t TryMutex(RuntimeArray* arguments) {
  auto mutex = NewInstance<MutexObject>(MutexClass());
  MutexContructor(mutex.get(), GetElement<string>(arguments, 2).get());
  return MutexTryLock(mutex.get()) ? 0 : 1;
}

// Prints the first three keys, which come without a line end.
int32_t ReadKeys(RuntimeArray*) {
  Ref<> input = Adopt(RuntimeGetStdIn());
  Print("ready");
  Print(string::Adopt(RuntimeStdInputRead(input.get(), 3, nullptr)));
  return RuntimeStdInputError(input.get());
}

// Closes a standard stream through the library: "socket N" as the socket it converts to, "handle N" as the stream over
// its descriptor.
void CloseStandardStream(std::string_view how) {
  int32_t descriptor = how.back() - '0';
  if (how.starts_with("handle")) {
    auto stream = NewInstance<BinaryStreamObject>(BinaryStreamClass());
    BinaryStreamHandleCtor(stream.get(), descriptor, HandleTypeFileNumber);
    return BinaryStreamClose(stream.get());
  }
  Ref<SocketControl> socket;
  if (descriptor == 0) {
    socket = Adopt(RuntimeStdInputAsSocket(Adopt(RuntimeGetStdIn()).get()));
  } else {
    Ref<> output = Adopt(descriptor == 1 ? RuntimeGetStdOut() : RuntimeGetStdErr());
    socket = Adopt(RuntimeStdOutputAsSocket(reinterpret_cast<StandardOutputObject*>(output.get())));
  }
  socketClose(socket.get());
}

// Writes into the named file, and prints and reads while it is open; started without a standard stream, or after
// closing the one that the next argument names, the file may take its number.
int32_t PrintBesideFile(RuntimeArray* arguments) {
  if (string closing = GetElement<string>(arguments, 3); !closing.IsEmpty()) CloseStandardStream(closing.Bytes());
  Ref<FolderItemObject> item = Adopt(RuntimeGetFolderItem(GetElement<string>(arguments, 2).get(), kPathTypeShell));
  Ref<BinaryStreamObject> stream = Adopt(FolderItemCreateBinaryFile(item.get(), string().get()));
  if (!stream) return 2;
  BinaryStreamWrite(stream.get(), string("written").get());
  BinaryStreamFlush(stream.get());
  Print("printed");
  RuntimeConsolePrintError(string("complained").get());
  Ref<> input = Adopt(RuntimeGetStdIn());
  string keys = string::Adopt(RuntimeStdInputRead(input.get(), 3, nullptr));
  BinaryStreamClose(stream.get());
  // Either nothing, or the test's own input.
  return keys.IsEmpty() || keys.Bytes() == "typ" ? 0 : 3;
}

// Writes into the named file through a stream that stays open to the end, as a program's global would, and then ends
// in the way named. One that becomes a daemon starts again as that, and then says so into the pipe that it is given.
int32_t WriteAndEnd(RuntimeArray* arguments) {
  if (std::getenv("KX_IN_DAEMON")) {
    std::ofstream(GetElement<string>(arguments, 4).CString()) << "daemon";
    return 0;
  }
  Ref<FolderItemObject> item = Adopt(RuntimeGetFolderItem(GetElement<string>(arguments, 2).get(), kPathTypeShell));
  BinaryStreamObject* global = FolderItemCreateBinaryFile(item.get(), string().get());
  BinaryStreamWrite(global, string("written").get());
  std::string end(GetElement<string>(arguments, 3).Bytes());
  if (end == "quit") KX_ApplicationQuit(4);
  if (end == "raise") return Fail(arguments);
  if (end == "raise-on-thread") return RaiseOnThread(arguments);
  if (end == "daemonize") DaemonizeApp();
  return 0;
}

// Writes into the named file what it finds.
int32_t Serve(RuntimeArray* arguments) {
  std::ofstream(GetElement<string>(arguments, 2).CString())
      << std::filesystem::current_path().string() << ' ' << std::filesystem::read_symlink("/proc/self/fd/1").string();
  return 0;
}

void StayInForeground(RuntimeObject* app) {
  host::AddHandler(app, "DontDaemonize", [](RuntimeObject*) -> uint8_t { return true; });
  host::AddHandler(app, "Stop", [](RuntimeObject*, uint8_t shuttingDown) { Print(shuttingDown ? "True" : "False"); });
}

}  // namespace

int main(int, char** argv) {
  const std::map<std::string, int32_t (*)(RuntimeArray*)> consolePrograms = {
      {"return", ReturnFive},
      {"quit", Quit},
      {"quit-on-thread", QuitOnThread},
      {"raise", Fail},
      {"raise-in-mac-tamil", FailInMacTamil},
      {"deadlock", Deadlock},
      {"arguments", PrintArguments},
      {"version", PrintVersion},
      {"try-mutex", TryMutex},
      {"read-keys", ReadKeys},
      {"print-beside-file", PrintBesideFile},
      {"write-and-end", WriteAndEnd},
      {"raise-on-thread", RaiseOnThread},
      {"recurse-on-thread", RecurseOnThread},
      {"loop-without-room-for-a-thread", LoopWithoutRoomForAThread},
  };
  const std::map<std::string, int (*)()> others = {
      {"return-bare", [] { return RunBare(ReturnFive); }},
      {"no-application", [] { return RunBare(nullptr); }},
      {"notice", [] { return FailWithHandler([] {}); }},
      {"notice-raises", [] { return FailWithHandler(RaiseNilObjectException); }},
      {"notice-quits", [] { return FailWithHandler([] { KX_ApplicationQuit(7); }); }},
      {"raise-nil", [] { return host::WithRuntime([] { return RuntimeUnhandledException(nullptr); }); }},
      {"service", [] { return host::RunServiceProgram(Serve); }},
      {"foreground-service", [] { return host::RunServiceProgram([](RuntimeArray*) { return 6; }, StayInForeground); }},
  };
  return others.contains(argv[1]) ? others.at(argv[1])() : host::RunConsoleProgram(consolePrograms.at(argv[1]));
}
