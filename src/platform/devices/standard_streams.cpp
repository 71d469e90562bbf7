#include "platform/devices/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "base/whole_writes.h"
#include "platform/file_descriptor.h"
#include "platform/processes/clock.h"

namespace duzevu {
namespace {

bool sInputIsSetUp = false;
bool sMadeNonBlocking = false;
std::optional<termios> sTerminalSettings;

constinit std::mutex sLending;
int sBorrowers = 0;  // of StandardInputLent
bool sLentTerminal = false;
bool sLentNonBlocking = false;

bool sOutputFailed[2];

FILE* FileOf(StandardStream stream) { return stream == StandardStream::kOutput ? stdout : stderr; }
bool& FailureOf(StandardStream stream) { return sOutputFailed[static_cast<size_t>(stream)]; }

bool IsReady(int descriptor, short events, int64_t milliseconds) {
  pollfd wanted = {descriptor, events};
  return WaitInKernel({&wanted, 1}, milliseconds);
}

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGABRT};

// Puts the terminal back, then lets the signal take its default action, which SA_RESETHAND has brought back. Every call
// is safe in a handler.
void RestoreAndEnd(int signal) {
  RestoreStandardInput();
  raise(signal);
}

// A user, a shell, a closed pipe or a failed assertion ends a console program with these more often than not, and exit
// handlers do not run then. A signal that the program handles or ignores is left to it. While one is handled, the
// others wait, and so does the stop that setting the terminal from the background would bring.
void RestoreOnEndingSignals() {
  struct sigaction restoring = {};
  restoring.sa_handler = RestoreAndEnd;
  restoring.sa_flags = SA_RESETHAND;
  sigemptyset(&restoring.sa_mask);
  for (int signal : kEndingSignals) sigaddset(&restoring.sa_mask, signal);
  sigaddset(&restoring.sa_mask, SIGTTOU);
  for (int signal : kEndingSignals) {
    struct sigaction current = {};
    if (sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) {
      continue;
    }
    sigaction(signal, &restoring, nullptr);
  }
}

// The terminal is the foreground job's. A program that its shell has moved to the background leaves it alone: the
// shell has its own settings in place, and setting the terminal would stop the program, even as a signal ends it. A
// terminal that is no session's controlling one has no foreground.
bool OwnsTerminal() {
  pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground < 0 || foreground == getpgrp();
}

// A terminal hands over each key as it is typed.
void TakeSingleKeys(termios settings) {
  settings.c_lflag &= ~ICANON;
  tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

void SetInputBlocking(bool blocking) {
  int flags = fcntl(STDIN_FILENO, F_GETFL);
  if (flags >= 0) fcntl(STDIN_FILENO, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

}  // namespace

void ReserveStandardDescriptors() {
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number, which is this one, since those below it are open by now. A child is started without it,
    // as this process was.
    int filler = open("/dev/null", (descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    if (filler >= 0 && filler != descriptor) {
      dup3(filler, descriptor, O_CLOEXEC);
      close(filler);
    }
  }
}

void SetUpStandardInput() {
  if (std::exchange(sInputIsSetUp, true)) return;
  if (termios settings; tcgetattr(STDIN_FILENO, &settings) == 0) {
    sTerminalSettings = settings;
    TakeSingleKeys(settings);
  }
  int flags = fcntl(STDIN_FILENO, F_GETFL);
  sMadeNonBlocking = flags >= 0 && !(flags & O_NONBLOCK) && fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) == 0;
  std::atexit(RestoreStandardInput);
  if (sTerminalSettings || sMadeNonBlocking) RestoreOnEndingSignals();
}

// Each is put back before it is forgotten, so that a signal that ends the program in between still puts it back.
void RestoreStandardInput() {
  if (sTerminalSettings && OwnsTerminal()) tcsetattr(STDIN_FILENO, TCSANOW, &*sTerminalSettings);
  sTerminalSettings.reset();
  if (sMadeNonBlocking) SetInputBlocking(true);
  sMadeNonBlocking = false;
}

bool MadeNonBlockingWithStandardInput(int descriptor) {
  struct stat input, file;
  return sMadeNonBlocking && fstat(STDIN_FILENO, &input) == 0 && fstat(descriptor, &file) == 0 &&
         file.st_dev == input.st_dev && file.st_ino == input.st_ino;
}

// What is to be put back at the end stays known meanwhile. A terminal that the program does not own now is the
// foreground's, and a command of the program's cannot read it either. Only the console's own change is undone, so
// that what an earlier command changed on the terminal, as with "stty -echo", stays as it would from a shell. Commands
// that several threads run at once share the loan: the first to begin puts standard input back, and the last to end
// sets it up again.
StandardInputLent::StandardInputLent() {
  std::lock_guard hold(sLending);
  if (sBorrowers++ > 0) return;
  sLentTerminal = sTerminalSettings && OwnsTerminal();
  sLentNonBlocking = sMadeNonBlocking;
  if (termios settings; sLentTerminal && tcgetattr(STDIN_FILENO, &settings) == 0) {
    settings.c_lflag = (settings.c_lflag & ~ICANON) | (sTerminalSettings->c_lflag & ICANON);
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
  }
  if (sLentNonBlocking) SetInputBlocking(true);
}

StandardInputLent::~StandardInputLent() {
  std::lock_guard hold(sLending);
  if (--sBorrowers > 0) return;
  if (termios settings; sLentTerminal && OwnsTerminal() && tcgetattr(STDIN_FILENO, &settings) == 0) {
    TakeSingleKeys(settings);
  }
  if (sLentNonBlocking) SetInputBlocking(false);
}

void StandardInput::Fill() {
  if (atEnd_ || !IsReady(kDescriptor, POLLIN, 0)) return;
  ssize_t count = RetryInterrupted([&] { return read(kDescriptor, buffer_, sizeof buffer_); });
  if (count > 0) {
    start_ = 0;
    end_ = count;
  } else if (count == 0 || errno != EAGAIN) {
    atEnd_ = true;
    failed_ = count < 0;
  }
}

void WriteOutput(StandardStream stream, std::string_view bytes) {
  FlushOutput(stream);
  if (!WriteWhole(fileno(FileOf(stream)), bytes)) FailureOf(stream) = true;
}

void FlushOutput(StandardStream stream) { std::fflush(FileOf(stream)); }

bool OutputFailed(StandardStream stream) { return FailureOf(stream) || std::ferror(FileOf(stream)); }

void RingTerminalBell() {
  if (isatty(STDERR_FILENO)) WriteOutput(StandardStream::kError, "\a");
}

}  // namespace duzevu
