#include "duzevu/console.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>

#include "core/exceptions/raise.h"
#include "host/program.h"
#include "platform/file_descriptor.h"
#include "support/files.h"
#include "support/testing.h"
#include "threads/scheduler.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

// Puts a new pipe in the place of a standard stream, and returns its other end.
FileDescriptor PipeFor(int stream) {
  int ends[2];
  Require(pipe(ends) == 0, "pipe");
  FileDescriptor reader(ends[0]), writer(ends[1]);
  dup2(stream == STDIN_FILENO ? reader.get() : writer.get(), stream);
  return stream == STDIN_FILENO ? std::move(writer) : std::move(reader);
}

void Send(const FileDescriptor& to, std::string_view bytes) {
  ASSERT_EQ(write(to.get(), bytes.data(), bytes.size()), std::ssize(bytes));
}

std::string Line() { return TakeBytes(RuntimeConsoleInput()); }

TEST(ConsoleInput, KnowsEveryLineEndEvenInPieces) {
  FileDescriptor keyboard = PipeFor(STDIN_FILENO);
  Send(keyboard, "a\xFF\r\nb\rc\n\nd\r\re\0f\r"sv);
  for (auto expected : {"a\xFF", "b", "c", "", "d", "", "e", "f"}) EXPECT_EQ(Line(), expected);
  EXPECT_FALSE(RuntimeStdInputEof(nullptr));
  Send(keyboard, "\nlast");
  keyboard = {};
  EXPECT_EQ(Line(), "last");
  EXPECT_TRUE(RuntimeStdInputEof(nullptr));
  EXPECT_FALSE(RuntimeStdInputError(nullptr));
}

TEST(ConsoleInput, TheByteAfterACarriageReturnIsTheNextOneForEveryRead) {
  FileDescriptor keyboard = PipeFor(STDIN_FILENO);
  Ref<> input = Adopt(RuntimeGetStdIn());
  EXPECT_EQ(TakeBytes(RuntimeStdInputReadAll(input.get(), nullptr)), "");
  EXPECT_FALSE(RuntimeStdInputError(input.get()));

  Send(keyboard, "one\ra\nbtwo\rx" + std::string(1500, 'y'));
  EXPECT_EQ(TakeBytes(RuntimeStdInputRead(input.get(), 0, nullptr)), "one");
  string three = string::Adopt(RuntimeStdInputRead(input.get(), 3, NewTextEncoding(kEncodingUTF8).get()));
  EXPECT_EQ(three.Bytes(), "a\nb");
  EXPECT_EQ(three.Encoding(), kEncodingUTF8);
  EXPECT_EQ(TakeBytes(RuntimeStdInputReadLine(input.get())), "two");
  string all = string::Adopt(RuntimeStdInputReadAll(input.get(), nullptr));
  EXPECT_EQ(all.Bytes(), "x" + std::string(1023, 'y'));
  EXPECT_EQ(all.Encoding(), kEncodingUnknown);
  keyboard = {};
  EXPECT_EQ(TakeBytes(RuntimeStdInputRead(input.get(), -1, nullptr)).size(), 477);
}

TEST(ConsoleInput, AReaderLetsOthersRunWithoutSpinningAndCanBeKilled) {
  FileDescriptor keyboard = PipeFor(STDIN_FILENO);
  std::vector<std::string> lines;
  auto reader = host::StartThread([&] {
    for (std::string line = Line(); !ExceptionPending(); line = Line()) lines.push_back(line);
  });
  Send(keyboard, "hel");
  std::clock_t before = std::clock();
  ThreadSleepCurrent(200);
  EXPECT_LT(std::clock() - before, CLOCKS_PER_SEC / 20);
  Send(keyboard, "lo\n");
  while (lines.empty()) YieldToNextThread();
  ThreadKill(reader.get());
  EXPECT_THAT(lines, ElementsAre("hello"));
}

// One read has the input from its first byte to its last, even while it waits for the rest of its line.
TEST(ConsoleInput, ThreadsThatReadAtOnceEachGetWholeLinesAndCounts) {
  FileDescriptor keyboard = PipeFor(STDIN_FILENO);
  std::vector<std::string> reads;
  auto lines = host::StartThread([&] {
    for (int i = 0; i < 2; ++i) reads.push_back(Line());
  });
  auto counts = host::StartThread([&] {
    for (int i = 0; i < 2; ++i) reads.push_back(TakeBytes(RuntimeStdInputRead(nullptr, 6, nullptr)));
  });
  // A reader that is killed while it waits for its turn takes nothing.
  auto doomed = host::StartThread([&] {
    std::string line = Line();
    if (!ExceptionPending()) reads.push_back(line);
  });
  Send(keyboard, "alpha\nbra");
  ThreadSleepCurrent(50);
  ThreadKill(doomed.get());
  Send(keyboard, "vo\ndelta\nhotel\n");
  while (reads.size() < 4) ThreadSleepCurrent(1);
  for (std::string& read : reads) {
    if (read.ends_with('\n')) read.pop_back();
  }
  EXPECT_THAT(reads, testing::UnorderedElementsAre("alpha", "bravo", "delta", "hotel"));
}

// The terminal belongs to the shell that started the program too, however the program ends: by itself, or by a signal
// that the user or the system sends it, whose default action ends it.
TEST(ConsoleInput, ATerminalGivesSingleKeysAndIsLeftAsItWas) {
  for (int signal : {0, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT}) {
    int ends[2];
    ASSERT_EQ(openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr), 0);
    FileDescriptor user(ends[0]), terminal(ends[1]);
    termios before = {}, after = {};
    tcgetattr(terminal.get(), &before);
    before.c_lflag &= ~ECHO;
    tcsetattr(terminal.get(), TCSANOW, &before);

    pid_t child = fork();
    if (child == 0) {
      for (int stream : {STDIN_FILENO, STDOUT_FILENO}) dup2(terminal.get(), stream);
      rlimit noCore = {};  // that quit and abort would leave
      setrlimit(RLIMIT_CORE, &noCore);
      _exit(execl(Built("tests/scenarios").c_str(), "scenarios", "read-keys", nullptr));
    }
    auto nextLine = [&] {
      std::string line;
      for (char byte; read(user.get(), &byte, 1) == 1 && byte != '\n';) line += byte;
      return line;
    };
    EXPECT_EQ(nextLine(), "ready\r");
    int status = -1;
    if (signal) {
      kill(child, signal);
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << ": " << status;
    } else {
      Send(user, "a\xFFz");
      EXPECT_EQ(nextLine(), "a\xFFz\r");
      waitpid(child, &status, 0);
      EXPECT_EQ(status, 0);
    }
    tcgetattr(terminal.get(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << strsignal(signal);
    EXPECT_FALSE(fcntl(terminal.get(), F_GETFL) & O_NONBLOCK) << strsignal(signal);
  }
}

Ref<StandardOutputObject> Stream(RuntimeObject* (*get)()) {
  return Adopt(reinterpret_cast<StandardOutputObject*>(get()));
}

// A shell gives the terminal to one job at a time. A program that it has moved to the background must leave the
// terminal to the foreground: the system stops a background program that sets it, so a signal that should end the
// program would leave it stopped instead.
TEST(ConsoleInput, ABackgroundProgramEndsBySignalWithoutStoppingForTheTerminal) {
  int ends[2], go[2];
  ASSERT_EQ(openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr), 0);
  FileDescriptor user(ends[0]), terminal(ends[1]);
  ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
  FileDescriptor ready(go[0]), tellReady(go[1]);
  std::string program = Built("tests/scenarios");

  pid_t shell = fork();
  if (shell == 0) {
    // A session of its own whose controlling terminal this is, and the job in a group of its own, as a shell has them.
    setsid();
    ioctl(terminal.get(), TIOCSCTTY, 0);
    signal(SIGTTOU, SIG_IGN);  // so that the shell can take the terminal back from the background
    pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      tcsetpgrp(terminal.get(), getpid());
      signal(SIGTTOU, SIG_DFL);
      for (int stream : {STDIN_FILENO, STDOUT_FILENO}) dup2(terminal.get(), stream);
      _exit(execl(program.c_str(), "scenarios", "read-keys", nullptr));
    }
    char byte;
    if (read(ready.get(), &byte, 1) != 1) _exit(3);
    tcsetpgrp(terminal.get(), getpgrp());
    kill(job, SIGTERM);
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    if (WIFSTOPPED(status)) kill(job, SIGKILL);
    _exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? 0 : WIFSTOPPED(status) ? 1 : 2);
  }
  std::string line;
  for (char byte; read(user.get(), &byte, 1) == 1 && byte != '\n';) line += byte;
  EXPECT_EQ(line, "ready\r");
  Send(tellReady, "!");
  int status = -1;
  waitpid(shell, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "1 when stopped: " << status;
  EXPECT_FALSE(fcntl(terminal.get(), F_GETFL) & O_NONBLOCK);
}

TEST(ConsoleOutput, WritesUTF8ByLengthAndNoEmptyPrint) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  for (const string& text : {Text("é", kEncodingMacRoman), string(), Text("wide", kEncodingUTF16),
                             Text("x", kEncodingUTF32), string("a\0\x8E"sv, kEncodingUnknown),
                             // Bytes below 0x80 that stand for other characters than ASCII's
                             Text("日本", 2080), Text("日本", CreateTextEncoding(kEncodingUTF16, 0, 1)),
                             Text(". .", 3074), Text("Ẳ", 2567), Text("₩", 1296),
                             // An encoding that has no converter: Mac Tamil
                             string("ab\xC1\xE0"sv, 14)}) {
    RuntimeConsolePrint(text.get());
  }
  for (auto get : {RuntimeGetStdOut, RuntimeGetStdErr}) {
    RuntimeStdOutputStreamWrite(Stream(get).get(), string("end").get());
    RuntimeStdOutputStreamWriteLine(Stream(get).get(), nullptr);
  }
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "é\nwide\nx\na\0\x8E\n日本\n日本\n. .\nẲ\n₩\nab\xC1\xE0\nend"s);
  EXPECT_EQ(errors, "end\n");
}

TEST(ConsoleOutput, OutlastsAFullNonBlockingStreamAndRemembersAFailure) {
  FileDescriptor original(dup(STDERR_FILENO)), screen = PipeFor(STDERR_FILENO);
  fcntl(STDERR_FILENO, F_SETFL, O_NONBLOCK);
  const std::string text(1'000'000, 'x');
  pid_t child = fork();
  if (child == 0) {
    RuntimeConsolePrintError(string(text, kEncodingASCII).get());
    _exit(0);
  }
  dup2(FileDescriptor(open("/dev/full", O_WRONLY)).get(), STDERR_FILENO);
  size_t received = 0;
  char block[4096];
  for (ssize_t count; (count = read(screen.get(), block, sizeof block)) > 0;) received += count;
  waitpid(child, nullptr, 0);
  EXPECT_EQ(received, text.size());

  EXPECT_FALSE(RuntimeStdOutputError(Stream(RuntimeGetStdErr).get()));
  RuntimeConsolePrintError(string("lost").get());
  dup2(original.get(), STDERR_FILENO);
  EXPECT_TRUE(RuntimeStdOutputError(Stream(RuntimeGetStdErr).get()));
  EXPECT_FALSE(RuntimeStdOutputError(Stream(RuntimeGetStdOut).get()));
}

}  // namespace
}  // namespace duzevu
