// The system's speech synthesizer: the espeak-ng command, which reads its text on standard input. It is optional;
// without it no channel can be made.

#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/processes/child_process.h"

namespace duzevu {

class SpeechChannel {
 public:
  // Asked, once the synthesizer has taken a text, for the one that follows it without a pause; nothing ends the run.
  using TextDone = std::function<std::optional<std::string>()>;
  // Told once the synthesizer has finished speaking.
  using SpeechDone = std::function<void()>;

  // Null when the command is not installed.
  static std::unique_ptr<SpeechChannel> Open();
  // Stops the speech in progress.
  ~SpeechChannel();

  void SetCallbacks(TextDone textDone, SpeechDone speechDone);
  // Speaks UTF-8 text, and the texts that TextDone chains to it. False when the synthesizer cannot be started.
  bool Speak(std::string_view text);
  // Delivers the callbacks that are due. They never arrive on another thread, nor outside Speak and Poll.
  void Poll();

 private:
  SpeechChannel() = default;

  TextDone textDone_;
  SpeechDone speechDone_;
  std::optional<ChildProcess> speaker_;
};

// Each run of speech goes to a new WAV file in the folder instead of to the speakers; an empty path restores them.
void RecordSpeechInto(std::filesystem::path folder);

}  // namespace duzevu
