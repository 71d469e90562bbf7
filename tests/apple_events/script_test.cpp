/*
 * Drives script runners against a fake engine that keeps values in memory, so the tests can see
 * what was loaded, run and sent without real scripting. Scripts come from a resource or a file,
 * are loaded into the engine under an ID, and run either directly or by an event that carries
 * parameters. Results come back as further IDs, which are displayed as text. The engine has to be
 * installed before a runner is used, and several tests end by checking that its map of values is
 * empty, which shows that scripts and results were released.
 */
#include <sys/stat.h>

#include <map>

#include "apple_events/script_runner.h"
#include "duzevu/scripts.h"
#include "platform/files/records.h"
#include "platform/files/resource_file.h"
#include "support/files.h"
#include "support/testing.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kScriptID = 128;

// Runs a compiled script by answering with its bytes, and an event with what it carried.
class FakeEngine final : public ScriptEngine {
 public:
  AEStatus Load(const Descriptor& script, ID& loaded) override {
    // Lets a test make loading fail by choosing the script's bytes; nothing is kept, so there is
    // no ID to dispose.
    if (script.Bytes() == "broken") return -1753;
    loaded = Keep(script);
    return 0;
  }
  AEStatus Execute(ID script, ID& result) override {
    // A disposed or unknown ID fails here, so a runner that uses a script after freeing it gets an
    // error.
    if (!values.contains(script)) return kScriptInvalidID;
    result = Keep(Descriptor(kTextType, "ran " + values[script].Bytes()));
    return 0;
  }
  AEStatus ExecuteEvent(const Descriptor& event, ID script, ID& result) override {
    if (!values.contains(script)) return kScriptInvalidID;
    // The copy lets tests inspect the event after the runner has gone.
    events.push_back(event);
    result = Keep(Descriptor(kTextType, ""));
    return 0;
  }
  AEStatus Display(ID value, DescType type, Descriptor& text) override {
    if (!values.contains(value)) return kScriptInvalidID;
    std::optional<Descriptor> shown = values[value].CoercedTo(type);
    if (!shown) return kAECoercionFailed;
    text = *shown;
    return 0;
  }
  void Dispose(ID id) override { values.erase(id); }

  std::map<ID, Descriptor> values;  // what is alive
  std::vector<Descriptor> events;

 private:
  ID Keep(Descriptor value) {
    // Counting up first makes 1 the first ID, so 0 never names a value. IDs are not reused after
    // Dispose, which keeps a stale one from matching a newer value.
    values[++last_] = std::move(value);
    return last_;
  }
  ID last_ = 0;
};

class Scripts : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenResourcesHolding(folder_, {.type = kScriptType, .id = kScriptID, .data = "compiled"}));
  }

  TemporaryFolder folder_;
  FakeEngine engine_;
};

// Holds only while no engine is installed, so it leaves out the InstallScriptEngine call that the
// other tests start with.
TEST_F(Scripts, RunNothingWithoutAnEngine) {
  EXPECT_EQ(TakeText(RuntimeScriptFunction(kScriptID)), "");
  WriteWholeFile(folder_ / "file.scpt", "compiled");
  RunOSA runner;
  EXPECT_EQ(runner.initOSA(MakeFSSpec(folder_.Item("file.scpt"))), kScriptingUnavailable);
  EXPECT_EQ(runner.startRunParamScript(), kScriptInvalidID);
  EXPECT_EQ(runner.completeRun(), kScriptInvalidID);
}

TEST_F(Scripts, RunAResource) {
  InstallScriptEngine(&engine_);
  // The resource's "compiled" is loaded, Execute keeps "ran compiled" under a second ID, and that
  // value is then shown as text.
  EXPECT_EQ(TakeText(RuntimeScriptFunction(kScriptID)), "ran compiled");
  RuntimeScriptExecute(kScriptID);
  // No resource was added under ID 129, so the answer is empty text.
  EXPECT_EQ(TakeText(RuntimeScriptFunction(kScriptID + 1)), "");
  // Every runner has freed its script and its results.
  EXPECT_TRUE(engine_.values.empty());
}

TEST_F(Scripts, PassParametersInOrder) {
  InstallScriptEngine(&engine_);
  void* script = RuntimeStartParamScript(kScriptID);
  RuntimeAddIntegerScriptParam(script, 1);
  RuntimeAddIntegerScriptParam(script, -2);
  RuntimeAddStringScriptParam(script, Text("zoë").get());
  RuntimeAddStringScriptParam(script, Text("roman", kEncodingMacRoman).get());
  // Completing sends the event and ends the run. The text is empty because the fake's ExecuteEvent
  // keeps an empty result.
  EXPECT_EQ(TakeText(RuntimeCompleteParamScriptFunction(script)), "");

  ASSERT_EQ(engine_.events.size(), 1u);
  const Descriptor& event = engine_.events[0];
  EXPECT_EQ(event.Attribute(kEventClassAttribute)->As<DescType>(), kEventType);
  EXPECT_EQ(event.Attribute(kEventIDAttribute)->As<DescType>(), FourCharCode("oapp"));
  // The event is addressed to the loaded script itself, not to a process.
  EXPECT_EQ(event.Attribute(kAddressAttribute)->Bytes(), "compiled");
  const Descriptor* list = event.Find(kDirectObject);
  ASSERT_NE(list, nullptr);
  // The parameters travel as one list in the direct object, numbered from 1 in the order they were
  // added.
  ASSERT_EQ(list->Count(), 4);
  EXPECT_EQ(list->Item(1)->As<int32_t>(), 1);
  EXPECT_EQ(list->Item(2)->As<int32_t>(), -2);
  // The type follows the string's encoding: "zoë" goes as Unicode text, while the Mac Roman string
  // keeps its single bytes.
  EXPECT_EQ(list->Item(3)->Type(), kUnicodeType);
  EXPECT_EQ(list->Item(4)->Type(), kTextType);
  EXPECT_EQ(list->Item(4)->Bytes(), "roman");

  RuntimeCompleteParamScriptExecute(RuntimeStartParamScript(kScriptID));
  ASSERT_EQ(engine_.events.size(), 2u);
  // Without parameters the direct object is left out altogether, not sent as an empty list.
  EXPECT_EQ(engine_.events[1].Find(kDirectObject), nullptr);
  EXPECT_TRUE(engine_.values.empty());
}

TEST_F(Scripts, ReadScriptFiles) {
  InstallScriptEngine(&engine_);
  WriteWholeFile(folder_ / "plain", "from data");
  WriteWholeFile(folder_ / "empty", "");
  WriteWholeFile(folder_ / "bad", "broken");
  // Longer than a descriptor's 32-bit size can tell, and sparse, so that it costs no disk.
  WriteWholeFile(folder_ / "huge", "");
  // This is 2147483648 bytes, one more than a signed 32-bit size can hold. The shift needs the
  // 64-bit type because the result doesn't fit an int.
  fs::resize_file(folder_ / "huge", uint64_t{1} << 31);
  ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0600), 0);  // no writer, so opening it to read would wait for one
  CatalogItem forked = folder_.Item("forked");
  ASSERT_EQ(CreateResourceFork(forked, 1, 2), kFileOK);
  ResourceFileNumber fork = OpenResourceFork(forked, ResourceAccess::kWriteIfAllowed).value();
  // The script's ID differs from kScriptID, and initOSA is given just the file, so it has to find
  // the script without being told an ID.
  ASSERT_TRUE(ResourceView(fork).Add({.type = kScriptType, .id = 5, .data = "in the fork"}));
  ASSERT_EQ(CloseResourceFile(fork), kFileOK);
  // The status is what initOSA returns; the result is the text left after runScript, empty
  // wherever loading failed.
  struct {
    const char* name;
    AEStatus status;
    std::string result;
  } cases[] = {{"forked", 0, "ran in the fork"}, {"plain", 0, "ran from data"},
               {"empty", kNoScript, ""},         {"bad", -1753, ""},
               {"pipe", kNotAFile, ""},          {"missing", kFileNotFound, ""},
               {"huge", kScriptNoMemory, ""}};
  for (auto [name, status, result] : cases) {
    // A new runner for each case is destroyed at the end of the pass, so the check after the loop
    // sees what all of them left behind.
    RunOSA runner;
    EXPECT_EQ(runner.initOSA(MakeFSSpec(folder_.Item(name))), status) << name;
    runner.runScript();
    EXPECT_EQ(UTF8Of(runner.returnResult()), result) << name;
    Descriptor shown;
    int32_t size = -1;
    // returnResult hands the result over, so asking again fails; after a failed load there never
    // was one.
    EXPECT_EQ(runner.getResultDesc(shown, &size), kScriptInvalidID) << "the result is gone";
  }
  EXPECT_TRUE(engine_.values.empty());
}

TEST_F(Scripts, RunHandlersOfEvents) {
  InstallScriptEngine(&engine_);
  RunOSA runner;
  runner.initOSA(kScriptID);
  EXPECT_EQ(runner.runScript(FourCharCode("misc"), FourCharCode("dosc"), Text("zoë")), 0);
  EXPECT_EQ(runner.runScript(FourCharCode("misc"), FourCharCode("idle")), 0);
  ASSERT_EQ(engine_.events.size(), 2u);
  // Text given to runScript arrives as UTF-8, here four bytes, unlike the Unicode type that the
  // list parameters use.
  EXPECT_EQ(engine_.events[0].Find(kDirectObject)->Bytes(), "zo\xC3\xAB");
  EXPECT_EQ(engine_.events[1].Find(kDirectObject), nullptr);
  EXPECT_EQ(runner.addIntegerParam(1), 0) << "ignored without a pending event";
}

}  // namespace
}  // namespace duzevu
