/*
 * Speaks by running one process for each Speak call, with its whole text laid out in a memory
 * file. Speak gathers the text and those that textDone_ chains to it, then starts the process.
 * speaker_ stays set until Poll sees that the process has ended, and a further Speak is refused
 * meanwhile, so the owner must keep calling Poll.
 */
#include "platform/devices/speech_synthesizer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "base/immortal.h"
#include "platform/file_descriptor.h"
#include "platform/files/system_calls.h"

namespace duzevu {
namespace {

constexpr char kCommand[] = "espeak-ng";

// Shared by all channels; runs counts every start, recorded or not, and is never reset.
struct Recording {
  std::filesystem::path folder;
  int runs = 0;
};

Immortal<Recording> gRecording;

bool IsOnPath(std::string_view command) {
  const char* path = std::getenv("PATH");
  for (std::string_view rest = path ? path : ""; !rest.empty();) {
    std::string_view folder = rest.substr(0, rest.find(':'));
    // Drops the folder and its colon; the last folder has no colon, hence the minimum. From
    // ":/bin" come an empty folder, which stands for the current one, and then "/bin".
    rest.remove_prefix(std::min(rest.size(), folder.size() + 1));
    std::string candidate = std::string(folder.empty() ? "." : folder) + "/" + std::string(command);
    if (sys::access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = RetryInterrupted([&] { return write(descriptor, bytes.data(), bytes.size()); });
    if (written <= 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

void RecordSpeechInto(std::filesystem::path folder) { gRecording->folder = std::move(folder); }

std::unique_ptr<SpeechChannel> SpeechChannel::Open() {
  return IsOnPath(kCommand) ? std::unique_ptr<SpeechChannel>(new SpeechChannel) : nullptr;
}

SpeechChannel::~SpeechChannel() {
  // Speech cut off here does not call speechDone_.
  if (!speaker_) return;
  speaker_->Signal(SIGKILL);
  speaker_->Wait();
}

void SpeechChannel::SetCallbacks(TextDone textDone, SpeechDone speechDone) {
  textDone_ = std::move(textDone);
  speechDone_ = std::move(speechDone);
}

bool SpeechChannel::Speak(std::string_view text) {
  if (speaker_) return false;
  // The whole run is in memory before the synthesizer starts, so a long text never waits on a full pipe, and each
  // text is taken as soon as it is written.
  FileDescriptor input(memfd_create("speech", MFD_CLOEXEC));
  if (!input || !WriteAll(input.get(), text)) return false;
  // Only nullopt ends the chain; an empty string goes on to the next question. A callback that
  // always has a text would keep Speak from returning.
  while (textDone_) {
    std::optional<std::string> next = textDone_();
    if (!next) break;
    if (!WriteAll(input.get(), *next)) return false;
  }
  // Writing left the offset at the end, and the child shares it, so without this it would read
  // nothing.
  if (lseek(input.get(), 0, SEEK_SET) != 0) return false;

  std::vector<std::string> command = {kCommand, "-b", "1"};
  if (!gRecording->folder.empty()) {
    command.push_back("-w");
    command.push_back(gRecording->folder / ("speech-" + std::to_string(gRecording->runs + 1) + ".wav"));
  }
  auto speaker = ChildProcess::Spawn(command, {.input = input.get()});
  if (!speaker) return false;
  // Counted only after a successful start, so a failed one leaves its file number to the next run.
  ++gRecording->runs;
  speaker_.emplace(std::move(*speaker));
  return true;
}

void SpeechChannel::Poll() {
  if (!speaker_ || speaker_->IsRunning()) return;
  // Cleared before the callback, so that the callback can call Speak at once.
  speaker_.reset();
  if (speechDone_) speechDone_();
}

}  // namespace duzevu
