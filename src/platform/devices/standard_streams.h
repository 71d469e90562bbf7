// The bytes of standard input, output and error.

#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace duzevu {

// Fills each of the three standard descriptors that is not open, so that no file the program opens takes its number
// and receives what it prints, or gives what it reads: one that the process was started without, and one that a stream
// or a socket over it has closed since. The filler is /dev/null opened the other way, so that the stream still fails as
// the missing one did.
void ReserveStandardDescriptors();
// For whoever has just closed the descriptor.
inline void KeepNumberIfStandard(int closed) {
  if (closed >= STDIN_FILENO && closed <= STDERR_FILENO) ReserveStandardDescriptors();
}

// Makes a terminal hand over each key as it is typed, and the descriptor non-blocking. Both are shared with the process
// that started this one, so they are put back at exit, and before a hang-up, interrupt, quit, termination, broken pipe
// or abort signal that the program leaves to its default action ends it; the terminal only while the program is in the
// foreground, as it is then the shell's. Further calls do nothing.
void SetUpStandardInput();
void RestoreStandardInput();
// Whether the descriptor stands for the terminal or pipe of standard input while SetUpStandardInput has it
// non-blocking. A descriptor of the same terminal is often non-blocking then too, since it shares the flag; a call that
// finds it not ready should wait, as it would have without the set-up.
bool MadeNonBlockingWithStandardInput(int descriptor);

// While it lives, standard input is without the console's changes, blocking and handing over lines as the program
// found it, for another program that reads it meanwhile; then it is set up again.
struct StandardInputLent {
  StandardInputLent();
  StandardInputLent(const StandardInputLent&) = delete;
  ~StandardInputLent();
};

// Standard input, read ahead in blocks and never waited for.
class StandardInput {
 public:
  static constexpr int kDescriptor = 0;

  // The bytes that have arrived and are not yet consumed. Empty when none is there now, or ever will be.
  std::string_view Peek() {
    if (start_ == end_) Fill();
    return {buffer_ + start_, end_ - start_};
  }
  void Consume(size_t count) { start_ += count; }

  // Whether Peek has met the end. A failure ends the input too.
  bool AtEnd() const { return atEnd_; }
  bool Failed() const { return failed_; }

 private:
  void Fill();

  size_t start_ = 0;
  size_t end_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  char buffer_[64 * 1024] = {};
};

enum class StandardStream : uint8_t { kError, kOutput };

// Writes all of the bytes now, after whatever the C library holds back for that stream.
void WriteOutput(StandardStream stream, std::string_view bytes);
void FlushOutput(StandardStream stream);
// Whether any write has failed.
bool OutputFailed(StandardStream stream);

// Does nothing unless standard error is a terminal.
void RingTerminalBell();

}  // namespace duzevu
