// The queue of texts to speak. HandleMacPendingSpeech starts the first waiting text on a fresh channel, and the
// channel's callbacks chain the rest to it. The callbacks run inside the channel's calls on the calling thread, so they
// never race with the queue.

#include <algorithm>
#include <vector>

#include "base/immortal.h"
#include "core/exceptions/raise.h"
#include "duzevu/system.h"
#include "duzevu/variants.h"
#include "platform/devices/speech_synthesizer.h"
#include "text/string.h"

namespace duzevu {
namespace {

// What the speech system answers when it has no synthesizer, and when one fails to start.
constexpr int32_t kNoSynthesizer = -240;
constexpr int32_t kSynthesizerFailed = -241;

struct PendingSpeech {
  string text;            // with a blank after it, so that chained texts do not run together
  bool started = false;   // given to the channel
  bool consumed = false;  // the synthesizer has taken all of it
  bool finished = false;  // and has finished saying it
  bool handedOver = false;
};

struct SpeechQueue {
  std::vector<PendingSpeech> entries;
  std::unique_ptr<SpeechChannel> channel;
};

Immortal<SpeechQueue> gSpeech;

// The synthesizer reads UTF-8, whatever encoding a text was queued in, and would end the whole run at a NUL character,
// which it is given as a blank.
std::string ForSynthesizer(PendingSpeech& entry) {
  entry.text = entry.text.GetUTF8String();
  std::string bytes(entry.text.Bytes());
  std::ranges::replace(bytes, '\0', ' ');
  return bytes;
}

std::optional<std::string> TextDone() {
  bool first = true, previousHandedOver = false;
  for (PendingSpeech& entry : gSpeech->entries) {
    if (entry.consumed) continue;
    if (first) {
      entry.consumed = true;
      previousHandedOver = entry.handedOver;
      first = false;
    } else if (previousHandedOver) {
      entry.started = entry.handedOver = true;
      return ForSynthesizer(entry);
    }
  }
  return std::nullopt;
}

void SpeechDone() {
  for (PendingSpeech& entry : gSpeech->entries) {
    if (!entry.consumed || entry.finished) continue;
    entry.finished = true;
    if (!entry.handedOver) break;
  }
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

void RuntimeSpeak(RuntimeObject* text, uint8_t interrupt) {
  if (!text) return;
  string spoken = string::Adopt(VariantToString(text));
  if (ExceptionPending() || spoken.IsEmpty()) return;
  spoken += " ";
  if (interrupt) {
    gSpeech->channel.reset();
    gSpeech->entries.clear();
  }
  gSpeech->entries.push_back({.text = std::move(spoken)});
}

uint8_t IsSpeechPending() { return !gSpeech->entries.empty(); }

int32_t HandleMacPendingSpeech() {
  SpeechQueue& speech = *gSpeech;
  if (speech.channel) speech.channel->Poll();
  if (speech.entries.empty()) return 0;
  std::erase_if(speech.entries, [](const PendingSpeech& entry) { return entry.consumed && entry.finished; });
  if (speech.entries.empty() || std::ranges::any_of(speech.entries, &PendingSpeech::started)) return 0;

  speech.channel.reset();
  speech.channel = SpeechChannel::Open();
  if (!speech.channel) return kNoSynthesizer;
  PendingSpeech& first = speech.entries.front();
  first.started = first.handedOver = true;
  std::string text = ForSynthesizer(first);
  speech.channel->SetCallbacks(TextDone, SpeechDone);
  if (speech.channel->Speak(text)) return 0;

  // Nothing will ever finish what was given to a synthesizer that never started, so it counts as said.
  for (PendingSpeech& entry : speech.entries) {
    if (entry.started) entry.consumed = entry.finished = true;
  }
  return kSynthesizerFailed;
}
