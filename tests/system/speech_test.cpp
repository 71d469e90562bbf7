#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "duzevu/system.h"
#include "duzevu/variants.h"
#include "platform/devices/speech_synthesizer.h"
#include "support/files.h"
#include "support/process.h"
#include "support/testing.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;

class Speech : public testing::Test {
 protected:
  void SetUp() override {
    if (RunProcess({"sh", "-c", "command -v espeak-ng"}).status != 0) GTEST_SKIP() << "espeak-ng is not installed";
    RecordSpeechInto(folder_.Path());
  }
  void TearDown() override { RecordSpeechInto({}); }

  static void Say(const string& text, bool interrupt = false) {
    RuntimeSpeak(Adopt(StringToVariant(text.get())).get(), interrupt);
  }

  // Services the queue until it is empty, as a program's loop would.
  static bool SpeakAll() {
    for (int pass = 0; pass < 2000 && IsSpeechPending(); ++pass) {
      HandleMacPendingSpeech();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !IsSpeechPending();
  }

  // What the synthesizer makes of the text when it is given it directly.
  std::string Reference(const std::string& utf8) {
    fs::path path = folder_ / "reference.wav";
    RunProcess({"espeak-ng", "-b", "1", "-w", path.string()}, utf8);
    return ReadWholeFile(path);
  }

  // Whether that run's recording is what the synthesizer makes of the text by itself.
  testing::AssertionResult Spoke(int run, const std::string& utf8) {
    std::string spoken = ReadWholeFile(folder_ / ("speech-" + std::to_string(run) + ".wav")),
                expected = Reference(utf8);
    if (!spoken.empty() && spoken == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "run " << run << " has " << spoken.size() << " bytes, \"" << utf8
                                       << "\" makes " << expected.size();
  }

  TemporaryFolder folder_;
};

TEST_F(Speech, ChainsQueuedTextsInOrder) {
  Say(Text("eins"));
  Say(Text("zwölf", kEncodingUTF16));
  Say(Text("drei"));
  EXPECT_EQ(HandleMacPendingSpeech(), 0);
  EXPECT_TRUE(IsSpeechPending());
  ASSERT_TRUE(SpeakAll());
  ASSERT_TRUE(fs::exists(folder_ / "speech-1.wav"));
  EXPECT_FALSE(fs::exists(folder_ / "speech-2.wav")) << "one run for the three";
  EXPECT_TRUE(Spoke(1, "eins zwölf drei "));
  EXPECT_FALSE(Spoke(1, "drei zwölf eins "));
}

// The synthesizer would stop at a NUL character, and say nothing of the rest of the run.
TEST_F(Speech, ANulCharacterSilencesNothing) {
  using namespace std::literals;
  for (TextEncoding encoding : {kEncodingUTF8, kEncodingUTF16, kEncodingMacRoman}) Say(Text("one\0two"sv, encoding));
  Say(Text("three"));
  ASSERT_TRUE(SpeakAll());
  EXPECT_TRUE(Spoke(1, "one two one two one two three "));
}

TEST_F(Speech, InterruptingEmptiesTheQueue) {
  Say(Text("a long first sentence that is still being spoken"));
  Say(Text("second"));
  HandleMacPendingSpeech();
  Say(Text(""), true);  // empty text interrupts nothing
  EXPECT_TRUE(IsSpeechPending());
  Say(Text("third"), true);
  RuntimeSpeak(nullptr, true);  // nor does nil
  ASSERT_TRUE(SpeakAll());
  EXPECT_TRUE(Spoke(2, "third "));
  EXPECT_FALSE(fs::exists(folder_ / "speech-3.wav"));
}

TEST_F(Speech, WithoutASynthesizerTheQueueWaits) {
  TemporaryFolder tools;
  std::string path = getenv("PATH");
  setenv("PATH", tools.Path().c_str(), true);
  Say(Text("patient"));
  EXPECT_NE(HandleMacPendingSpeech(), 0);
  EXPECT_TRUE(IsSpeechPending());

  // One that is there but cannot start: what it was given counts as said, so the queue goes on.
  WriteWholeFile(tools / "espeak-ng", "#!/no/such/interpreter\n");
  chmod((tools / "espeak-ng").c_str(), 0700);
  EXPECT_NE(HandleMacPendingSpeech(), 0);
  EXPECT_EQ(HandleMacPendingSpeech(), 0);
  EXPECT_FALSE(IsSpeechPending());

  setenv("PATH", path.c_str(), true);
  Say(Text("patient"));
  ASSERT_TRUE(SpeakAll());
  EXPECT_TRUE(Spoke(1, "patient "));
}

}  // namespace
}  // namespace duzevu
