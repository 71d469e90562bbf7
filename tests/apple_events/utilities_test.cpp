/*
 * Checks the helpers that turn descriptors into plain values, strings, URLs and file records, then
 * the wrapper that builds and sends events, and last the calls that ask the Finder to launch or
 * reveal items. Most conversions take a temporary descriptor and write through an output pointer,
 * so the tests look at both the status and what the output holds afterwards. Sending relies on
 * handlers installed earlier in the same test. The launch test starts a real program and waits for
 * the file it writes, while the remaining Finder requests are chosen so that nothing opens.
 */
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "apple_events/ae_wrapper.h"
#include "apple_events/apple_event_object.h"
#include "duzevu/apple_event_utilities.h"
#include "platform/files/records.h"
#include "support/files.h"
#include "support/testing.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;

// Owns a descriptor for the length of one call. The overloaded & makes &Desc(...) legal on a
// temporary and yields a pointer to the inner AEDesc, which stays valid until the end of the full
// expression; the destructor then disposes it. Don't keep that pointer beyond the statement.
struct Desc {
  explicit Desc(Descriptor value) : desc(NewAEDesc(std::move(value))) {}
  ~Desc() { DisposeAEDesc(desc); }
  const AEDesc* operator&() const { return &desc; }
  AEDesc desc;
};

template <class T>
Descriptor Of(DescType type, T value) {
  return Descriptor::Of(type, value);
}

TEST(AEUtilities, ConvertDescriptors) {
  int32_t integer = 0;
  uint8_t flag = 0;
  uint32_t code = 0;
  EXPECT_EQ(DescToInteger(&Desc(Of(kLongType, int32_t{7})), &integer), 0);
  EXPECT_EQ(integer, 7);
  // Negative numbers are refused even though they fit the output, so 7 converts and -7 doesn't.
  EXPECT_EQ(DescToInteger(&Desc(Of(kLongType, int32_t{-7})), &integer), kAECoercionFailed);
  EXPECT_EQ(DescToInteger(&Desc(Descriptor(kTextType, "12")), &integer), 0);
  EXPECT_EQ(integer, 12);
  EXPECT_EQ(DescToBoolean(&Desc(Of(kLongType, int32_t{1})), &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(DescToBoolean(&Desc(Descriptor::List()), &flag), kAECoercionFailed);
  // A long is accepted as a type code because it has the same four bytes; the two bytes of "ab"
  // below are too few.
  EXPECT_EQ(DescToDescType(&Desc(Of(kLongType, FourCharCode("abcd"))), &code), 0);
  EXPECT_EQ(code, FourCharCode("abcd"));
  EXPECT_EQ(DescToDescType(&Desc(Descriptor(kTextType, "ab")), &code), kAECoercionFailed);
  FSSpec spec;
  EXPECT_EQ(DescToFSSpec(&Desc(Descriptor(kFSSpecType, "too short")), &spec), kAECoercionFailed);
  EXPECT_EQ(DescToInteger(nullptr, &integer), kAECoercionFailed);
}

// The output is a Pascal string: a length byte, then the text. The length is the smallest of the
// text's size, the maximum and 255, the most a length byte can hold, and a negative maximum counts
// as zero. So 300 bytes with a maximum of 400 give 255.
TEST(AEUtilities, CopyNoMoreTextThanFits) {
  struct {
    std::string text;
    int16_t maximum;
    std::string copied;
  } cases[] = {{"hello", 255, "hello"},
               {"hello", 3, "hel"},
               {std::string(300, 'x'), 400, std::string(255, 'x')},
               {"hello", -1, ""}};
  for (auto& [text, maximum, copied] : cases) {
    // Has room for the longest text in the table, so a copy that ignored the limit would fail the
    // comparison instead of running past the end.
    uint8_t buffer[256 + 300] = {};
    ASSERT_EQ(DescToPString(&Desc(Descriptor(kTextType, text)), buffer, maximum), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]), copied) << maximum;
  }
  uint8_t buffer[8];
  // The number is first turned into the text "-5", so the length byte is 2.
  ASSERT_EQ(DescToPString(&Desc(Of(kShortType, int16_t{-5})), buffer, 7), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]), "-5");
}

TEST(AEUtilities, ReadTextInItsEncoding) {
  stringStorage* text = nullptr;
  // Unicode text keeps its UTF-16 encoding in the new string instead of being converted.
  ASSERT_EQ(DescToString(&Desc(Descriptor(kUnicodeType, Text("zoë").GetUTF16String().Bytes())), &text), 0);
  EXPECT_EQ(string(text).Encoding(), kEncodingUTF16);
  EXPECT_EQ(UTF8Of(string(text)), "zoë");
  ASSERT_EQ(DescToString(&Desc(Of(kLongType, int32_t{42})), &text), 0);
  EXPECT_EQ(UTF8Of(string(text)), "42");
  EXPECT_EQ(DescToString(&Desc(Descriptor::Record()), &text), kAECoercionFailed);
  RuntimeUnlockString(text);

  char* block = nullptr;
  uint32_t size = 0, encoding = 0;
  // The Mac Roman byte for "é" is handed over unchanged, and the encoding is reported beside it so
  // that the caller can decode it.
  ASSERT_EQ(DescToTextHandle(&Desc(Descriptor(kTextType, "caf\x8E")), &block, &size, &encoding), 0);
  EXPECT_EQ(std::string(block, size), "caf\x8E");
  EXPECT_EQ(encoding, kEncodingMacRoman);
  // The block belongs to the caller and comes from malloc. Its length is known only from size,
  // which is why the text above is built from both.
  std::free(block);
  // A null descriptor is a parameter error here, whereas DescToInteger reports it as a failed
  // coercion.
  EXPECT_EQ(DescToTextHandle(nullptr, &block, &size, nullptr), kAEParameterError);
}

TEST(AEUtilities, MakeURLs) {
  struct {
    Descriptor from;
    int32_t status;
    std::string url;
  } cases[] = {
      {Descriptor(kURLType, "file:///tmp/a"), 0, "file:///tmp/a"},
      {Descriptor(kURLType, ""), kAEURLWithoutData, ""},
      {Descriptor(kURLType, "no scheme"), kAEURLWithoutData, ""},
      {Descriptor(kTextType, "http://host/a b"), 0, "http://host/a%20b"},
      {Descriptor(kUnicodeType, Text("http://host/ë").GetUTF16String().Bytes()), 0, "http://host/%C3%AB"},
      {Of(kLongType, int32_t{1}), kAECoercionFailed, "unchanged"},
  };
  for (auto& [from, status, url] : cases) {
    // The starting text tells two failures apart: data that makes no URL replaces it with an empty
    // string, but a descriptor that can't be coerced leaves it alone. TakeText then reads
    // whichever string is there.
    stringStorage* made = string("unchanged").ExtractStringStorage();
    EXPECT_EQ(DescToCFURL(&Desc(from), &made), status) << url;
    EXPECT_EQ(TakeText(made), url);
  }
  EXPECT_EQ(DescToCFURL(&Desc(Descriptor(kURLType, "x:y")), nullptr), 0);
}

TEST(AEUtilities, KeepAliasRecordsInAGrowingBlock) {
  TemporaryFolder folder;
  WriteWholeFile(folder / "f", "x");
  Desc spec(Descriptor::Of(kFSSpecType, MakeFSSpec(folder.Item("f"))));
  // One byte is too small for an alias record, so the call has to enlarge the block. It takes the
  // address of the pointer because the block may move, and the pointer must therefore come from
  // malloc.
  void* record = std::malloc(1);
  uint32_t size = 0;
  ASSERT_EQ(DescToAlias(&spec, &record, &size), 0);
  Desc alias(Descriptor(kAliasType, {static_cast<char*>(record), size}));
  FSSpec back;
  // Turning the alias back into a file record shows that size covers the whole record; a path
  // comparison is enough to prove it names the same file.
  ASSERT_EQ(DescToFSSpec(&alias, &back), 0);
  EXPECT_EQ(ItemOfFSSpec(back)->Path(), folder.Item("f").Path());
  std::free(record);
}

TEST(AEUtilities, SpecifyProperties) {
  AEDesc result{};
  // With 0 as the property, the result specifies the element itself: document number 2, with the
  // index stored under "seld".
  ASSERT_EQ(CreatePropSpecifier(FourCharCode("docu"), 2, 0, &result), 0);
  EXPECT_EQ(result.descriptorType, kSpecifierType);
  EXPECT_EQ(ContentsOf(result).Find(FourCharCode("seld"))->As<int32_t>(), 2);
  DisposeAEDesc(result);
  // With a property, the outer specifier wants "prop" and the document's specifier moves inside
  // it, under "from". The first result was disposed before the variable was used again.
  ASSERT_EQ(CreatePropSpecifier(FourCharCode("docu"), 2, FourCharCode("pnam"), &result), 0);
  EXPECT_EQ(ContentsOf(result).Find(FourCharCode("want"))->As<DescType>(), FourCharCode("prop"));
  EXPECT_EQ(ContentsOf(result).Find(FourCharCode("from"))->Find(FourCharCode("want"))->As<DescType>(),
            FourCharCode("docu"));
  DisposeAEDesc(result);
  ReportCatcher reports;
  EXPECT_EQ(CreatePropSpecifier(FourCharCode("docu"), 1, 0, nullptr), kAEParameterError);
  EXPECT_THAT(reports.Take(), ElementsAre(HasSubstr("outdesc")));
}

TEST(AEUtilities, InstallTheFinderHandlerOnce) {
  EXPECT_EQ(InstallBogusFinderEventHandler(), 0);
  // Installing again must succeed too, so callers needn't remember whether they have done it.
  EXPECT_EQ(InstallBogusFinderEventHandler(), 0);
  AEWrapper close(FourCharCode("cwin"), FourCharCode("clos"));
  EXPECT_EQ(close.Send(-1, kWaitReply, 0), 0);
  EXPECT_EQ(InstallAEHandler(FourCharCode("cwin"), kAnyType, nullptr), kAEParameterError);
}

// Echoes the event's direct object into the reply. Both may be absent, as when the sender wants no
// reply, so each is checked before the copy.
int32_t Answer(const AEDesc* event, AEDesc* reply, intptr_t) {
  const Descriptor* direct = ContentsOf(*event).Find(kDirectObject);
  if (direct && ContentsToChange(*reply)) ContentsToChange(*reply)->Put(kDirectObject, *direct);
  return 0;
}

TEST(AEUtilities, WrapEvents) {
  AEWrapper empty;
  // A wrapper made without a class and ID holds no event, so there is nothing to send or to put
  // parameters into.
  EXPECT_EQ(empty.Send(-1, kWaitReply, 0), kAEParameterError);
  EXPECT_EQ(empty.SetParameter(string("x"), kDirectObject), kAEParameterError);
  AEWrapper elsewhere(FourCharCode("test"), FourCharCode("wrap"), FourCharCode("ttxt"));
  EXPECT_EQ(elsewhere.Event(), nullptr);

  InstallAEHandler(FourCharCode("test"), FourCharCode("wrap"), Answer);
  AEWrapper wrapper(FourCharCode("test"), FourCharCode("wrap"));
  ASSERT_EQ(wrapper.SetParameter(Text("zoë"), kDirectObject), 0);
  EXPECT_EQ(ContentsOf(*wrapper.Event()).Find(kDirectObject)->Type(), kUnicodeType);
  // Setting the same keyword again replaces the value and its type, so the replies below carry
  // "plain" and not "zoë".
  ASSERT_EQ(wrapper.SetParameter(Text("plain", kEncodingMacRoman), kDirectObject), 0);
  EXPECT_EQ(ContentsOf(*wrapper.Event()).Find(kDirectObject)->Type(), kTextType);

  EXPECT_EQ(wrapper.Send(-1, kNoReply, 0), 0);
  // Nothing is kept for kNoReply, even though the handler ran without error.
  EXPECT_EQ(wrapper.Reply(), nullptr);
  // In both modes the reply can be read as soon as Send returns.
  for (int32_t mode : {kWaitReply, kQueueReply}) {
    ASSERT_EQ(wrapper.Send(-1, mode, 0), 0);
    ASSERT_NE(wrapper.Reply(), nullptr) << mode;
    EXPECT_EQ(ContentsOf(*wrapper.Reply()).Find(kDirectObject)->Bytes(), "plain");
  }

  // An empty string is a bad parameter, while text that has no scheme fails later, as a URL
  // without data.
  EXPECT_EQ(wrapper.SetURLParameter(string(), kDirectObject), kAEParameterError);
  EXPECT_EQ(wrapper.SetURLParameter(string("not a url"), kDirectObject), kAEURLWithoutData);
  ASSERT_EQ(wrapper.SetURLParameter(string("file:///a b"), kDirectObject), 0);
  // The space is escaped on the way in, so the event carries a valid URL.
  EXPECT_EQ(ContentsOf(*wrapper.Event()).Find(kDirectObject)->Bytes(), "file:///a%20b");
}

TEST(Finder, LaunchAProgramWhateverItsName) {
  TemporaryFolder folder;
  // The name is full of characters that a shell would split, expand or run, so the launch works
  // only if the path is passed on literally.
  const std::string name = "run $(touch x); 'q' \"d\" & | `id` *.sh";
  fs::path marker = folder / "ran";
  // The program writes the path it was started by, which lets the test compare the whole name.
  WriteWholeFile(folder / name, "#!/bin/sh\nprintf %s \"$0\" > '" + marker.native() + "'\n");
  fs::permissions(folder / name, fs::perms::owner_all);
  FSSpec spec = MakeFSSpec(folder.Item(name));
  ASSERT_EQ(FinderLaunch(1, &spec), 0);
  // FinderLaunch can return before the program has written its file, so this polls for up to 500
  // times 10 ms, about five seconds, and stops at the first content.
  for (int i = 0; i < 500 && ReadWholeFile(marker).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ReadWholeFile(marker), (folder / name).native());
  // This file would show that the `touch x` within the name had been run in the folder.
  EXPECT_FALSE(fs::exists(folder / "x"));
}

TEST(Finder, AnswerWithoutOpeningAnything) {
  TemporaryFolder folder;
  WriteWholeFile(folder / "f", "x");
  FSSpec specs[] = {MakeFSSpec(folder.Item("f")), MakeFSSpec(folder.Item("missing"))};
  // Requests fail before anything is sent, so "f" is never opened.
  EXPECT_EQ(FinderActivate(), 0);
  EXPECT_EQ(FinderUpdate(1, specs), 0);
  // A null array is fine when the count is 0, but with a count of 1 it is a parameter error.
  EXPECT_EQ(FinderLaunch(0, nullptr), 0);
  EXPECT_EQ(FinderReveal(1, nullptr), kAEParameterError);
  EXPECT_EQ(FinderLaunch(1, nullptr), kAEParameterError);
  // The second record names a file that doesn't exist, so both requests must report some error;
  // which one is left open.
  EXPECT_NE(FinderLaunch(1, &specs[1]), 0);
  EXPECT_NE(FinderReveal(1, &specs[1]), 0);
}

}  // namespace
}  // namespace duzevu
