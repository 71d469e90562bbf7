// The commands and their answers, served in this process over a real link, as they are while the program runs.

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "base/byte_order.h"
#include "base/code.h"
#include "core/arrays/arrays.h"
#include "core/definitions/class_table.h"
#include "debugger/session.h"
#include "debugger/wire.h"
#include "duzevu/accessors.h"
#include "duzevu/threads.h"
#include "duzevu/variants.h"
#include "net/socket_core.h"
#include "peer.h"
#include "support/process.h"
#include "text/fields.h"
#include "threads/inspection.h"
#include "values/dates/date.h"
#include "values/memory/memory_block.h"

namespace duzevu {
namespace {

void Nop() {}

// The first byte of a page that is not mapped, after one that is; the mapping stays for the rest of the process.
void* Unmapped() {
  static char* const pages = [] {
    auto* mapped = static_cast<char*>(mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    munmap(mapped + 4096, 4096);
    std::memset(mapped, 'x', 4096);
    return mapped;
  }();
  return pages + 4096;
}

std::string At(const void* address) { return std::string(AddressDigits(address).Bytes()); }

class DebuggerCommands : public testing::Test {
 protected:
  DebuggerCommands() {
    Session().connection = DebuggerConnection::New(peer.Address().c_str());
    Session().connection->Connect();
    EXPECT_TRUE(peer.Accept());
  }
  ~DebuggerCommands() override { Session().connection.reset(); }

  // The payload carries no tag, as the link reads it.
  std::string Ask(const char* word, const std::string& payload) {
    EXPECT_FALSE(DispatchDebuggerCommand(word, string(payload, kEncodingUnknown))) << word;
    return peer.NextOrEnd();
  }

  // Whether the command answered nothing: the next line is the answer to a later request.
  bool Silent(const char* word, const std::string& payload) {
    DispatchDebuggerCommand(word, string(payload, kEncodingUnknown));
    DispatchDebuggerCommand("PMG", "1");
    return peer.NextOrEnd() == "PMD 1 00000000";
  }

  DebuggerPeer peer{[] { NetIdle(true); }};
};

TEST_F(DebuggerCommands, ReadsMemory) {
  uint64_t value = 0x1122334455667788;
  std::string address = At(&value);
  struct {
    const char* word;
    std::string reply;
  } cases[] = {
      {"DB", "VAL8 " + address + " 88"},
      {"DH", "VAL16 " + address + " 7788"},
      {"dw", "VAL32 " + address + " 55667788"},
      {"DL", "VAL64 " + address + " 1122334455667788"},
      {"GAD", "VALAD " + address + " 00000003 0000FFFF:887766"},
      {"DSS", "VALSS " + address + " 00000002 0000FFFF:8877"},
  };
  for (const auto& [word, reply] : cases) {
    std::string payload = reply.substr(reply.find(' ') + 1, reply.rfind(' ') - reply.find(' ') - 1);
    EXPECT_EQ(Ask(word, payload), reply);
  }
}

TEST_F(DebuggerCommands, WritesMemoryAsWideAsItsTarget) {
  uint64_t target = 0;
  std::string address = At(&target);
  struct {
    const char* word;
    const char* value;
    uint64_t stored;
  } cases[] = {
      {"SB", "123456AB", 0xAB},  // only the last two digits count
      {"SH", "BEEF", 0xBEEF},
      {"SW", "DEADBEEF", 0xDEADBEEF},
      {"SF", "3FC00000", std::bit_cast<uint32_t>(1.5f)},
      {"SL", "3FF8000000000000", std::bit_cast<uint64_t>(1.5)},
      {"SLW", "0102030405060708", 0x0102030405060708},
  };
  for (auto [word, value, stored] : cases) {
    target = 0;
    EXPECT_TRUE(Silent(word, address + " " + value)) << word;
    EXPECT_EQ(target, stored) << word;
  }
}

// A missing field is address 0, which like an unmapped one gives no answer and no fault.
TEST_F(DebuggerCommands, IgnoresAddressesThatAreNotMapped) {
  for (const char* word : {"DB",  "DH",  "DW",   "DL", "DS", "DCS", "DPS", "DWS", "DO",  "DV",
                           "DOC", "DSS", "DDSG", "SB", "SW", "SL",  "SS",  "SSS", "GAD", "DABB"}) {
    EXPECT_TRUE(Silent(word, "")) << word;
    EXPECT_TRUE(Silent(word, "00000010 00000004")) << word;
  }
  EXPECT_TRUE(Silent("PMG", ""));
  uint32_t value = 0;
  EXPECT_TRUE(Silent("GAD", At(&value) + " FFFFFFFF"));
  EXPECT_TRUE(Silent("GAD", At(&value) + " 00100000"));  // runs off the end of the stack
}

// Every word with payloads that no environment would send, quitting aside.
TEST_F(DebuggerCommands, SurvivesMalformedLines) {
  const char* words[] = {"RUN",  "BPS",  "BPC",  "STEP", "STEPOVER", "STEPOUT", "BREAK", "DB",     "DH",   "DW",
                         "DL",   "DS",   "DCS",  "DCFS", "DPS",      "DWS",     "DO",    "DV",     "DOC",  "DSS",
                         "DDSG", "SB",   "SH",   "SW",   "SL",       "SLW",     "SF",    "SS",     "SSS",  "PID",
                         "PMG",  "TOC",  "SC",   "GAD",  "LTI",      "OWLS",    "OWLR",  "DABB",   "AWLS", "AWLR",
                         "DPVB", "DPVO", "DPVV", "DPVS", "DPVCS",    "DPVWS",   "DPVPS", "DPVCFS", "TRAP"};
  // Only addresses that no process maps: a sanitizer keeps its own memory low in the address space.
  const char* payloads[] = {"",
                            " ",
                            "zz",
                            "FFFFFFFFFFFFFFFF",
                            "00000010 FFFFFFFF x y",
                            "FFFF8000000000AB:1:2",
                            "FFFFFFFFFFFFFFF0 Probe.Count.Get 00000001",
                            "FFFF800000000010 7FFFFFFF"};
  Session().codeLength = 64;
  Session().breakpointBits.assign(2, 0);
  for (const char* word : words) {
    for (const char* payload : payloads) DispatchDebuggerCommand(word, payload);
  }
  DispatchDebuggerCommand("PMG", "ABC");  // the program is still there to answer
  std::string line;
  while ((line = peer.NextOrEnd()) != "PMD ABC 00000000" && line != "(end)") continue;
  EXPECT_EQ(line, "PMD ABC 00000000");
}

TEST_F(DebuggerCommands, ReadsStringVariablesAndPointedText) {
  string empty;
  string hello = "hello";
  const char* cText = "ab";
  const uint8_t pText[] = {2, 'a', 'b'};
  const uint8_t* pPointer = pText;
  const wchar_t* wText = L"ab";
  const void* none = nullptr;
  struct {
    const char* word;
    std::string payload;
    std::string reply;
  } cases[] = {
      {"DS", At(&empty) + " 00000000", "VALS " + At(&empty) + " 00000000 00000600:"},
      {"DS", At(&empty) + " 00000005", "VALS " + At(&empty) + " 00000005 "},
      {"DS", At(&hello) + " 00000002", "VALS " + At(&hello) + " 00000002 00000600:6865"},
      {"DCS", At(&cText), "VALCS " + At(&cText) + " 0000FFFF:616200"},
      {"DCS", At(&none), "VALCS " + At(&none) + " 00000600:"},
      {"DPS", At(&pPointer), "VALPS " + At(&pPointer) + " 0000FFFF:026162"},
      {"DWS", At(&wText), "VALWS " + At(&wText) + " 00000100:610062000000"},
      {"DCFS", "00000000", "VALCFS 00000000 00000600:"},
  };
  for (const auto& [word, payload, reply] : cases) EXPECT_EQ(Ask(word, payload), reply) << word;

  // A cut is read in pieces, the first one as long as the characters would be in four bytes each; the library's
  // UTF-8 takes the old six-byte forms for single characters too.
  std::string six;
  for (int i = 0; i < 2000; ++i) six += "\xFC\x84\x80\x80\x80\x80";
  string legacy(six, kEncodingUTF8);
  std::string cut = Ask("DS", At(&legacy) + " 000003E8");
  EXPECT_EQ(TransferDecodeString(nthFieldB(cut.c_str(), " ", 4)).Bytes(), six.substr(0, 6000));
  // A cut of text that shifts is made from the whole of it.
  std::string shifted, expected;
  for (int i = 0; i < 1000; ++i) shifted += "\x1B$B\x46\x7C\x1B(Ba";
  for (int i = 0; i < 500; ++i) expected += "\u65E5a";
  string japanese(shifted, 2080);
  std::string reply = Ask("DS", At(&japanese) + " 000003E8");
  EXPECT_EQ(UTF8Of(TransferDecodeString(nthFieldB(reply.c_str(), " ", 4))), expected) << reply;
}

// A slot may hold anything that was written into it; what it points at is read through the guarded reader only.
TEST_F(DebuggerCommands, FollowNoPointerIntoUnmappedMemory) {
  uintptr_t wild = 0x12345678;
  const char* unterminated = static_cast<const char*>(Unmapped()) - 1;
  std::string slot = At(&wild);
  for (const char* word : {"DCS", "DPS", "DWS", "DCFS"}) EXPECT_TRUE(Silent(word, slot)) << word;
  EXPECT_TRUE(Silent("DS", slot + " 00000000"));
  EXPECT_TRUE(Silent("SS", slot + " 00000600:41"));
  EXPECT_EQ(wild, 0x12345678u) << "a slot that held no text keeps what it held";
  const char* ends = unterminated;
  EXPECT_TRUE(Silent("DCS", At(&ends)));
  // A text that ends on the last byte before unmapped memory is read whole.
  char* last = static_cast<char*>(Unmapped()) - 3;
  std::memcpy(last, "ab", 3);
  EXPECT_EQ(Ask("DCS", At(&last)), "VALCS " + At(&last) + " 0000FFFF:616200");
}

TEST_F(DebuggerCommands, StoresStrings) {
  string variable = "old";
  char bytes[4] = "xyz";
  EXPECT_TRUE(Silent("SS", At(&variable) + " 08000100:C3A9"));
  EXPECT_EQ(variable.Bytes(), "\xC3\xA9");
  EXPECT_EQ(variable.Encoding(), kEncodingUTF8);
  EXPECT_TRUE(Silent("SSS", At(bytes) + " 00000600:4142"));
  EXPECT_STREQ(bytes, "ABz");
}

TEST_F(DebuggerCommands, FormatsValues) {
  Ref<> box = Adopt(Int32ToVariant(42));
  Ref<RuntimeArray> array = NewArray(kArrayInteger, 3);
  Ref<> object = Adopt(RuntimeCreateDelegate(AsCode(Nop), AsCode(Nop), nullptr, string("Action").get(), false));
  std::string className(BytesOf(object->classPtr->name));
  RuntimeObject* slots[] = {nullptr, box.get(), array.get(), object.get()};
  std::string values[] = {"00000000", "00000002 00000600:3432", "00001002 " + At(array.get()) + " Integer()",
                          "00000009 " + At(object.get()) + " " + className};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Ask("DV", At(&slots[i])), "VALV " + At(&slots[i]) + " " + values[i]);

  EXPECT_EQ(Ask("DO", At(&slots[3])), "VALO " + At(&slots[3]) + " " + At(object.get()) + " " + className);
  EXPECT_EQ(Ask("DO", At(&slots[0])), "VALO " + At(&slots[0]) + " 00000000");
  EXPECT_EQ(Ask("DOC", At(object.get())), "VALOC " + At(object.get()) + " " + className);
  EXPECT_EQ(Ask("DDSG", At(object.get())), "VALDS " + At(object.get()) + " 00000600:416374696F6E");
  EXPECT_EQ(Ask("DABB", At(array.get())), "VALABB " + At(array.get()) + " " + At(array->data) + " " +
                                              std::string(Digits(RuntimeUBound(array.get())).Bytes()) + " 00000004");
  // A cast wrapper's own buffer word is the one its array had when it was made, which growing the array has freed.
  Ref<RuntimeArray> objects = NewArray(kArrayObject, 1);
  Ref<RuntimeArray> wrapper = Adopt(RuntimeCreateArrayCastWrapper(objects.get(), object->classPtr));
  for (int i = 0; i < 100; ++i) AppendElement(objects.get(), Ref<>());
  EXPECT_EQ(Ask("DABB", At(wrapper.get())), "VALABB " + At(wrapper.get()) + " " + At(objects->data) + " " +
                                                std::string(Digits(RuntimeUBound(objects.get())).Bytes()) +
                                                " 00000008");
  // What holds a pointer that is no object is not followed.
  uint64_t notAnObject = 0x1234;
  EXPECT_TRUE(Silent("DO", At(&notAnObject)));
  EXPECT_TRUE(Silent("DABB", At(box.get())));
}

TEST_F(DebuggerCommands, AnswersAboutTheProcess) {
  auto pid = static_cast<uint32_t>(getpid());
  EXPECT_EQ(Ask("PID", ""), "PID 00000000" + std::string(Digits(ByteSwapped(pid)).Bytes()));
  EXPECT_EQ(Ask("PMG", "0000ABCD"), "PMD 0000ABCD 00000000");
  Session().globalBase = 0x4000;
  EXPECT_EQ(Ask("TOC", ""), "TOC 00004000");
}

TEST_F(DebuggerCommands, SetsBreakpointBitsInsideTheCodeOnly) {
  DebuggerSession& session = Session();
  session.codeLength = 64;
  session.breakpointBits.assign(2, 0);
  DispatchDebuggerCommand("BPS", "00000010");
  EXPECT_EQ(session.breakpointBits[0], 1 << 4);
  DispatchDebuggerCommand("BPC", "00000013");  // the same four bytes
  EXPECT_EQ(session.breakpointBits[0], 0);
  DispatchDebuggerCommand("BPS", "0000003C");
  EXPECT_EQ(session.breakpointBits[1], 1 << 7);
  for (const char* outside : {"00000040", "FFFFFFFC", "7FFFFFFF"}) DispatchDebuggerCommand("BPS", outside);
  EXPECT_THAT(session.breakpointBits, ElementsAre(0, 1 << 7));
}

TEST_F(DebuggerCommands, ResumesOnlyForRunStepsAndBreak) {
  DebuggerSession& session = Session();
  for (const char* word : {"run", "STEP", "STEPOVER", "StepOut", "BREAK"}) {
    EXPECT_TRUE(DispatchDebuggerCommand(word, "")) << word;
  }
  EXPECT_TRUE(session.breakPending);
  EXPECT_EQ(session.stepMode, StepMode::kNextStatement);
  EXPECT_TRUE(DispatchDebuggerCommand("RUN", ""));
  EXPECT_FALSE(session.breakPending);
  EXPECT_EQ(session.stepMode, StepMode::kNone);
  for (const char* word : {"SwitchToDebugger", "GetHWND", "BR", "BRC", "BRLA", "", "NONSENSE"}) {
    EXPECT_TRUE(Silent(word, "00000001")) << word;
  }
}

TEST_F(DebuggerCommands, TrapsExceptionsAsTheEnvironmentChose) {
  DebuggerSession& session = Session();
  DispatchDebuggerCommand("TRAP", "00000001");
  EXPECT_TRUE(session.breakOnExceptions);
  BreakOnExceptions(1);
  EXPECT_FALSE(session.breakOnExceptions);
  BreakOnExceptions(2);
  EXPECT_TRUE(session.breakOnExceptions);
  DispatchDebuggerCommand("TRAP", "00000100");
  EXPECT_FALSE(session.breakOnExceptions);
  BreakOnExceptions(0);
  EXPECT_TRUE(session.breakOnExceptions);
}

TEST_F(DebuggerCommands, ListsThreads) {
  DebuggerRegisterCurrentThreadBreak(CurrentFrame());
  std::string main = At(GetCurrentRuntimeThread());
  EXPECT_EQ(Ask("LTI", ""), "TIE " + main + " 00000000 00000000");
  EXPECT_EQ(peer.NextOrEnd(), "LTI " + main);
}

[[gnu::noinline]] int Deep(int depth, const std::function<void()>& atTheBottom) {
  if (depth == 0) {
    atTheBottom();
    return 0;
  }
  return Deep(depth - 1, atTheBottom) + 1;
}

TEST_F(DebuggerCommands, CrawlsAtMost64Frames) {
  for (int depth : {3, 100}) {
    Deep(depth, [&] {
      DebuggerRegisterCurrentThreadBreak(CurrentFrame());
      DispatchDebuggerCommand("SC", "00000000");
    });
    std::vector<std::string> names;
    std::string line = peer.NextOrEnd();
    for (; line.starts_with("SFR "); line = peer.NextOrEnd()) {
      names.push_back(UTF8Of(TransferDecodeString(nthFieldB(line.c_str(), " ", 3))));
    }
    EXPECT_EQ(line, "SC 00000000");
    auto deep = std::ranges::count_if(names, [](const std::string& name) { return name.find("Deep") != name.npos; });
    if (depth == 3) {
      EXPECT_GE(deep, 3);
      EXPECT_LT(names.size(), 64u);
    } else {
      EXPECT_EQ(names.size(), 64u);
      EXPECT_GE(deep, 60);
    }
  }
}

// The getters of a class of the program's, and the functions of the name table.
template <class T>
T Get(RuntimeObject*, intptr_t index);
template <>
uint8_t Get(RuntimeObject*, intptr_t index) {
  return 0xF0 + index;
}
template <>
uint16_t Get(RuntimeObject*, intptr_t index) {
  return 0xBEE0 + index;
}
template <>
int32_t Get(RuntimeObject*, intptr_t index) {
  return -index;
}
template <>
int64_t Get(RuntimeObject*, intptr_t index) {
  return int64_t{1} << (32 + index);
}
template <>
float Get(RuntimeObject*, intptr_t index) {
  return index + 0.5f;
}
template <>
double Get(RuntimeObject*, intptr_t index) {
  return index + 0.25;
}
template <>
stringStorage* Get(RuntimeObject*, intptr_t index) {
  return string(std::string(index, 'x'), kEncodingASCII).ExtractStringStorage();
}
template <>
const char* Get(RuntimeObject*, intptr_t) {
  return "ab";
}
template <>
const uint8_t* Get(RuntimeObject*, intptr_t) {
  static const uint8_t text[] = {2, 'a', 'b'};
  return text;
}
template <>
const wchar_t* Get(RuntimeObject*, intptr_t) {
  return L"ab";
}

Ref<> gKept;
RuntimeObject* gFresh;
RuntimeObject* FreshObject(RuntimeObject*, intptr_t) { return std::exchange(gFresh, nullptr); }
RuntimeObject* KeptObject(RuntimeObject*, intptr_t) { return Retained(gKept); }
RuntimeObject* FreshVariant(RuntimeObject*, intptr_t index) { return Int32ToVariant(index); }

TEST_F(DebuggerCommands, CallsGetters) {
  Ref<> probe = Adopt(RuntimeNewObject(host::ClassBuilder("Probe")
                                           .Property("Byte", "u1", Get<uint8_t>, nullptr)
                                           .Property("Integer", "i4", Get<int32_t>, nullptr)
                                           .Property("Long", "i8", Get<int64_t>, nullptr)
                                           .Property("Single", "f4", Get<float>, nullptr)
                                           .Property("Double", "f8", Get<double>, nullptr)
                                           .Property("Text", "s", Get<stringStorage*>, nullptr)
                                           .Property("CText", "p", Get<const char*>, nullptr)
                                           .Property("Short", "u2", Get<uint16_t>, nullptr)
                                           .Property("PText", "p", Get<const uint8_t*>, nullptr)
                                           .Property("WText", "p", Get<const wchar_t*>, nullptr)
                                           .Property("Variant", "v", FreshVariant, nullptr)
                                           .Build()));
  std::string object = At(probe.get());
  struct {
    const char* word;
    const char* name;
    std::string reply;
  } cases[] = {
      {"DPVB", "Probe.Byte.Get", "VALPVB F3"},
      {"DPVI", "Probe.integer.Get%i4%o", "VALPVI FFFFFFFD"},
      {"DPVL", "a.Probe.Long.Get", "VALPVL 0000000800000000"},
      {"DPVF", "Probe.Single.Get", "VALPVF 40600000"},
      {"DPVD", "Probe.Double.Get", "VALPVD 400A000000000000"},
      {"DPVS", "Probe.Text.Get", "VALPVS 00000600:787878"},
      {"DPVCS", "Probe.CText.Get", "VALPVS 0000FFFF:616200"},
      {"DPVH", "Probe.Short.Get", "VALPVH BEE3"},
      {"DPVPS", "Probe.PText.Get", "VALPVS 0000FFFF:026162"},
      {"DPVWS", "Probe.WText.Get", "VALPVS 00000100:610062000000"},
      {"DPVV", "Probe.Variant.Get", "VALPVV 00000002 00000600:33"},
  };
  for (const auto& [word, name, reply] : cases) {
    std::string payload = object + " " + name + " 00000003";
    std::string answer = Ask(word, payload);
    std::string expected = reply;
    expected.insert(expected.find(' '), " " + payload);
    EXPECT_EQ(answer, expected) << word;
  }
  // A function of the name table is called as a getter only on a live object whose class has it as one.
  Ref<MemoryBlockObject> block = NewMemoryBlock("abc");
  std::string blockPayload = At(block.get()) + " memoryBlockGetSize 00000000";
  EXPECT_EQ(Ask("DPVI", blockPayload), "VALPVI " + blockPayload + " 00000003");
  for (const std::string& payload : std::initializer_list<std::string>{
           "00000000 RuntimeDebugObjectID 00000000", object + " memoryBlockGetSize 00000000",
           At(block.get()) + " PicturePacker 00000000", "00000010 memoryBlockGetSize 00000000"}) {
    EXPECT_TRUE(Silent("DPVI", payload)) << payload;
  }
  EXPECT_EQ(Ask("DMVI", "runtimedebugobjectid 00000000"),
            "VALMVI runtimedebugobjectid 00000000 " + std::string(Digits(RuntimeDebugObjectID(0)).Bytes()));
  for (const char* name : {"Probe.Missing.Get", "Byte", "Nothing"}) {
    EXPECT_TRUE(Silent("DPVB", object + " " + name + " 00000000")) << name;
  }
  EXPECT_TRUE(Silent("DPVB", "00000000 Probe.Byte.Get 00000000"));
  // A result that the link would drop is fetched only as what the property holds, whichever way it is named.
  for (auto [word, name] : std::initializer_list<std::pair<const char*, const char*>>{{"DPVS", "Probe.Integer.Get"},
                                                                                      {"DPVO", "Probe.Integer.Get"},
                                                                                      {"DPVV", "Probe.Text.Get"},
                                                                                      {"DPVO", "Probe.Text.Get"},
                                                                                      {"DPVS", "Probe.Variant.Get"},
                                                                                      {"DPVI", "Probe.Variant.Get"},
                                                                                      {"DPVCS", "Probe.Text.Get"}}) {
    EXPECT_TRUE(Silent(word, object + " " + name + " 00000003")) << word << " " << name;
  }
  for (const char* word : {"DPVS", "DPVO", "DPVV"}) {
    EXPECT_TRUE(Silent(word, At(block.get()) + " memoryBlockGetSize 00000000")) << word;
  }
  EXPECT_TRUE(Silent("DMVI", "Nothing 00000000"));
  // Of the name table, only a method that takes an Integer and gives one is called with the index.
  EXPECT_EQ(Ask("DMVI", "RuntimeDebugObjectRefs 7FFFFFFF"), "VALMVI RuntimeDebugObjectRefs 7FFFFFFF 00000000");
  // The link's own helpers answer with no object: how many threads there are, and the object of each.
  EXPECT_EQ(Ask("DMVI", "DebuggerThreadCount 00000000"),
            "VALMVI DebuggerThreadCount 00000000 " + std::string(Digits(DebuggerThreadCount()).Bytes()));
  EXPECT_THAT(Ask("DPVO", "00000000 DebuggerThreadLookup 00000000"),
              testing::StartsWith("VALPVO 00000000 DebuggerThreadLookup 00000000 "));
  EXPECT_TRUE(Silent("DPVI", "00000000 DebuggerThreadLookup 00000000"));
  for (const char* name : {"PicturePacker", "RuntimeUnlockString", "RuntimeDebugObjectClass", "memoryBlockGetSize",
                           "RecordSetColumnType", "RuntimeCvtSInt32ToReal64"}) {
    EXPECT_TRUE(Silent("DMVI", std::string(name) + " 12345678")) << name;
  }
}

// A line is UTF-8 whatever the encoding of a class's name, beside the echo of a request or not.
TEST_F(DebuggerCommands, SendsClassNamesInUTF8) {
  RuntimeClass* named = host::ClassBuilder("Cafe").Build();
  named->name = string("Caf\x8E", kEncodingMacRoman).ExtractStringStorage();
  Ref<> object = Adopt(RuntimeNewObject(named));
  RuntimeObject* slot = object.get();
  std::string identity = At(object.get()), address = At(&slot);
  EXPECT_EQ(Ask("DOC", identity), "VALOC " + identity + " Caf\xC3\xA9");
  EXPECT_EQ(Ask("DO", address), "VALO " + address + " " + identity + " Caf\xC3\xA9");
  EXPECT_EQ(Ask("DV", address), "VALV " + address + " 00000009 " + identity + " Caf\xC3\xA9");

  // A request names a property in UTF-8 too.
  RuntimeClass* probe = host::ClassBuilder("Probe").Property("Size", "i4", Get<int32_t>, nullptr).Build();
  probe->properties.rows[0].name = string("Gr\x9A\xA7\x65", kEncodingMacRoman).ExtractStringStorage();
  Ref<> sized = Adopt(RuntimeNewObject(probe));
  std::string payload = At(sized.get()) + " Probe.gr\xC3\xB6\xC3\x9F\x65.Get 00000002";
  EXPECT_EQ(Ask("DPVI", payload), "VALPVI " + payload + " FFFFFFFE");
}

// An answer is one line, and a line is one text: a value too long for that gets no answer, and the program goes on.
// The long texts are pages that nothing writes, which cost no memory.
string gHuge;
stringStorage* HugeText(RuntimeObject*, intptr_t) { return string(gHuge).ExtractStringStorage(); }

TEST_F(DebuggerCommands, GivesNoAnswerLongerThanALine) {
  // Its digits alone would fit a line, but not beside the echo.
  gHuge = string::AllocateBuffer((string::kMaxLength - 40) / 2, kEncodingASCII);
  std::memcpy(gHuge.MutableBytes(), "ab", 2);
  Ref<> probe = Adopt(RuntimeNewObject(host::ClassBuilder("Probe").Property("Huge", "s", HugeText, nullptr).Build()));
  Ref<> variant = Adopt(StringToVariant(gHuge.get()));
  std::string huge = At(&gHuge), box = At(&variant);
  EXPECT_TRUE(Silent("DS", huge + " 00000000"));
  EXPECT_EQ(Ask("DS", huge + " 00000002"), "VALS " + huge + " 00000002 00000600:6162");
  EXPECT_TRUE(Silent("DPVS", At(probe.get()) + " Probe.Huge.Get 00000000"));
  EXPECT_TRUE(Silent("DV", box));
  gHuge = {};
}

// A field's getter takes the field's offset where other getters take the index, so the index of a request is no offset
// of its own: the getter is called with the argument of its row, as compiled code calls it, and reads its field.
struct FieldsRecord : RuntimeObject {
  int32_t count;
  int32_t second;
  double ratio;
  stringStorage* text;
  RuntimeObject* other;
};

TEST_F(DebuggerCommands, CallsAFieldsGetterWithItsOffset) {
  RuntimeClass* fieldsClass = host::ClassBuilder("Fields")
                                  .InstanceSize(sizeof(FieldsRecord))
                                  .Property("Count", "i4", intGetter, nullptr, OffsetOf(&FieldsRecord::count))
                                  .Property("Second", "i4", intGetter, nullptr, OffsetOf(&FieldsRecord::second))
                                  .Property("Ratio", "f8", doubleGetter, nullptr, OffsetOf(&FieldsRecord::ratio))
                                  .Property("Text", "s", stringGetter, nullptr, OffsetOf(&FieldsRecord::text))
                                  .Property("Other", "o", objGetter, nullptr, OffsetOf(&FieldsRecord::other))
                                  .Build();
  Ref<> fields = Adopt(RuntimeNewObject(fieldsClass));
  auto* record = static_cast<FieldsRecord*>(fields.get());
  record->count = 1234;
  record->second = -2;
  record->ratio = 0.5;
  record->text = string("ok").ExtractStringStorage();
  record->other = Retained(fields.get());
  std::string object = At(fields.get());
  struct {
    const char* word;
    const char* name;
    std::string value;
  } cases[] = {
      // clang-format off
      {"DPVI", "Fields.Count.Get", "000004D2"},
      {"DPVI", "intGetter", "000004D2"},  // by link name
      {"DPVD", "Fields.Ratio.Get", "3FE0000000000000"},
      {"DPVS", "Fields.Text.Get", "00000600:6F6B"},
      {"DPVO", "Fields.Other.Get", object + " Fields"},
      // clang-format on
  };
  for (const auto& [word, name, value] : cases) {
    for (const char* index : {"00000000", "00000003", "7FFFFFFF", "80000000", "FFFFFFF0"}) {
      std::string payload = object + " " + name + " " + index;
      EXPECT_EQ(Ask(word, payload), std::string("VAL") + (word + 1) + " " + payload + " " + value) << payload;
    }
  }
  // By link name, the index picks the field whose offset it is.
  std::string second = object + " intGetter " + std::string(Digits<int32_t>(OffsetOf(&FieldsRecord::second)).Bytes());
  EXPECT_EQ(Ask("DPVI", second), "VALPVI " + second + " FFFFFFFE");
  // A selector may be 0, and is still the row's own: a Date's Year is no other field, whatever the index.
  Ref<DateObject> date = ConstructDate(2008, 1, 31, 10, 20, 30);
  for (const char* index : {"00000000", "00000003", "7FFFFFFF"}) {
    std::string payload = At(date.get()) + " Date.Year.Get " + index;
    EXPECT_EQ(Ask("DPVI", payload), "VALPVI " + payload + " 000007D8") << index;
  }
  std::string hour = At(date.get()) + " dateFieldGetter 00000003";
  EXPECT_EQ(Ask("DPVI", hour), "VALPVI " + hour + " 0000000A");
  Session().lockedObjects.clear();
  RuntimeUnlockObject(std::exchange(record->other, nullptr));
  RuntimeUnlockString(std::exchange(record->text, nullptr));
}

// An object that only the getter's result holds lives until the program resumes; one held elsewhere keeps its count.
TEST_F(DebuggerCommands, KeepsInspectedObjectsAliveWhileStopped) {
  RuntimeClass* probeClass = host::ClassBuilder("Probe")
                                 .Property("Fresh", "o", FreshObject, nullptr)
                                 .Property("Kept", "o", KeptObject, nullptr)
                                 .Property("Variant", "v", KeptObject, nullptr)
                                 .Property("FreshVariant", "v", FreshObject, nullptr)
                                 .Build();
  gKept = Adopt(RuntimeNewObject(probeClass));
  RuntimeObject* fresh = gFresh = RuntimeNewObject(probeClass);  // the reference is the getter's to hand out
  std::string payload = At(gKept.get()) + " Probe.Fresh.Get 00000000";
  EXPECT_EQ(Ask("DPVO", payload), "VALPVO " + payload + " " + At(fresh) + " Probe");
  EXPECT_EQ(fresh->refCount, 1);
  ASSERT_EQ(Session().lockedObjects.size(), 1u);
  EXPECT_EQ(Session().lockedObjects[0].get(), fresh);

  payload = At(gKept.get()) + " Probe.Kept.Get 00000000";
  EXPECT_EQ(Ask("DPVO", payload), "VALPVO " + payload + " " + At(gKept.get()) + " Probe");
  payload = At(gKept.get()) + " Probe.Variant.Get 00000000";
  EXPECT_EQ(Ask("DPVV", payload), "VALPVV " + payload + " 00000009 " + At(gKept.get()) + " Probe");
  EXPECT_EQ(gKept->refCount, 1);
  ASSERT_EQ(Session().lockedObjects.size(), 1u);
  EXPECT_EQ(Session().lockedObjects[0].get(), fresh);

  RuntimeObject* freshVariant = gFresh = RuntimeNewObject(probeClass);
  payload = At(gKept.get()) + " Probe.FreshVariant.Get 00000000";
  EXPECT_EQ(Ask("DPVV", payload), "VALPVV " + payload + " 00000009 " + At(freshVariant) + " Probe");
  EXPECT_EQ(freshVariant->refCount, 1);
  ASSERT_EQ(Session().lockedObjects.size(), 2u);
  EXPECT_EQ(Session().lockedObjects[1].get(), freshVariant);
  payload = At(gKept.get()) + " Probe.Fresh.Get 00000000";
  EXPECT_EQ(Ask("DPVO", payload), "VALPVO " + payload + " 00000000");  // gFresh is Nil now

  Session().lockedObjects.clear();
  gKept = nullptr;
}

// Standard error can be a full non-blocking terminal, and the lines together are more than a pipe holds.
TEST(DebugLogs, ReachAFullNonBlockingStandardErrorWhole) {
  const std::string text(255, 'x');
  const std::string counted = static_cast<char>(text.size()) + text;
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += text + '\n' + At(&expected) + '\n';
  std::string received = ErrorsThroughAFullPipe([&] {
    for (int i = 0; i < 1000; ++i) {
      DebugLog(reinterpret_cast<const uint8_t*>(counted.data()));
      DebugLogAddress(reinterpret_cast<uintptr_t>(&expected));
    }
  });
  EXPECT_TRUE(received == expected) << received.size() << " of " << expected.size() << " bytes";
}

}  // namespace
}  // namespace duzevu
