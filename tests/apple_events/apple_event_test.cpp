/*
 * Sends events to handlers in the same process and checks what the getters then read from the
 * reply, and also what the setters, lists, object specifiers and templates store in a descriptor.
 * Before each test the fixture prepares the classes and installs three handlers for events of
 * class 'test'. Echo copies the direct object of an event into its reply, so a value put in by a
 * template makes the whole round before it is read. The handlers note their calls in variables of
 * the file, which a test reads after the send has returned. What the library returns as a raw
 * pointer is taken over by Adopt, TakeText or TakeBytes, since the fixture also checks for leaked
 * objects.
 */
#include <random>

#include "apple_events/apple_event_object.h"
#include "core/definitions/registry.h"
#include "duzevu/plugin_apple_events.h"
#include "files/folder_item.h"
#include "files/items/fsspec_item.h"
#include "host/program.h"
#include "platform/files/records.h"
#include "streams/file_types.h"
#include "support/files.h"
#include "support/testing.h"

namespace duzevu {
namespace {

constexpr DescType kTestClass = FourCharCode("test");

// The test handlers answer with the event's direct object and note what they saw.
int32_t sCalls = 0;
// In ticks, as the last event that reached Echo carried it.
int32_t sTimeout = 0;

// An event without a direct object is answered too, with nothing put into the reply. The timeout
// is read without a check, so an event that comes here must carry that attribute.
int32_t Echo(const AEDesc* event, AEDesc* reply, intptr_t) {
  ++sCalls;
  const Descriptor& received = ContentsOf(*event);
  sTimeout = received.Attribute(kTimeoutAttribute)->As<int32_t>().value();
  const Descriptor* direct = received.Find(kDirectObject);
  if (direct && ContentsToChange(*reply)) ContentsToChange(*reply)->Put(kDirectObject, *direct);
  return 0;
}

// The count rises only when there is a reply to hold it. It shares sCalls with Echo, so a test
// that expects exact numbers sends to Count alone.
int32_t Count(const AEDesc*, AEDesc* reply, intptr_t) {
  if (ContentsToChange(*reply)) ContentsToChange(*reply)->Put(kDirectObject, Descriptor::Of(kLongType, ++sCalls));
  return 0;
}

// Leaves the reply untouched and returns an error, which appleEventSend turns into False.
int32_t Fail(const AEDesc*, AEDesc*, intptr_t) { return -1728; }

class AppleEvents : public testing::Test {
 protected:
  void SetUp() override {
    for (ObjectDefinition* definition :
         {AppleEventClass(), AppleEventRecordClass(), AppleEventDescListClass(), AppleEventObjectSpecifierClass(),
          AppleEventTemplateClass(), FolderItemClass()}) {
      // The classes must be ready before a test makes the first instance from one of these
      // definitions.
      ClassOfDefinition(definition);
    }
    // No handler is installed for 'none', which the tests use as the event that nobody answers.
    InstallEventHandler(kTestClass, FourCharCode("echo"), Echo, 0);
    InstallEventHandler(kTestClass, FourCharCode("cont"), Count, 0);
    InstallEventHandler(kTestClass, FourCharCode("fail"), Fail, 0);
    // The variable outlives a test, so it is set back here for Count to answer 1 to the first
    // event of each.
    sCalls = 0;
  }

  // With the default bundle ID the event is addressed to this process and reaches the handlers
  // above.
  static Ref<AppleEventObject> Event(const char* eventID = "echo", const char* bundleID = "") {
    auto event = NewInstance<AppleEventObject>(AppleEventClass());
    appleEventNewConstructor(event.get(), string("test").get(), string(eventID).get(), string(bundleID).get());
    return event;
  }

  template <class Instance = AppleEventObject>
  static Ref<Instance> New(ObjectDefinition* definition) {
    return NewInstance<Instance>(definition);
  }

  // Takes the text as UTF-8. The variables are filled in before the load, because a line such as
  // "$count" is resolved while the template is read.
  static void Load(AppleEventObject* target, const std::string& text,
                   const std::function<void(AppleEventTemplateObject*)>& fill = {}) {
    auto source = New<AppleEventTemplateObject>(AppleEventTemplateClass());
    source->text = string(text, kEncodingUTF8).ExtractStringStorage();
    if (fill) fill(source.get());
    appleEventLoadFromTemplate(target, source.get());
  }

  // Returns a copy. The object must have a direct object, for the result of Find is not checked.
  static Descriptor Direct(const AppleEventObject* object) { return *DescriptorOf(object).Find(kDirectObject); }

  // Members are destroyed in reverse order, so this check, declared first, ends after the folder
  // is gone.
  ObjectLeakCheck leaks_;
  TemporaryFolder folder_;
};

// Appends byte by byte, so zeros stay in the text and do not end it.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int byte : bytes) text += static_cast<char>(byte);
  return text;
}

TEST_F(AppleEvents, CarryEveryValueFormToTheReply) {
  WriteWholeFile(folder_ / "doc", "x");
  auto document = NewFolderItem(FolderItemImpMac::New(folder_.Item("doc")));
  auto string_ = [](stringStorage* text) { return TakeText(text); };
  // A missing record becomes the word "nil", so that the case fails by comparison and no null
  // object is asked for a parameter.
  auto record = [&](AppleEventObject* reply) {
    auto found = Adopt(appleEventReplyRecordGetter(reply, 0));
    return found ? TakeText(appleEventGetStringParam(found.get(), string("pnam").get())) : "nil"s;
  };
  // A line gives a keyword of four characters, a type of four and then the data. The data can be
  // quoted text, a number after #, hexadecimal bytes, a point, a variable after $ or a block in
  // braces. Bytes are in little-endian order, so 0000C03F is the single 0x3FC00000, or 1.5, and
  // the point <10,20> is stored as 10, 0, 20, 0. The same "#42" is read once as an integer and
  // once as text, which shows that the getter converts. A line that ends after its type still puts
  // an empty value.
  struct {
    std::string line;
    std::function<std::string(AppleEventObject*)> read;
    std::string expected;
  } cases[] = {
      {"----  TEXT  \"hello\"", [&](auto* e) { return string_(appleEventReplyStringGetter(e, 0)); }, "hello"},
      {"----  long  #42", [](auto* e) { return std::to_string(appleEventReplyIntegerGetter(e, 0)); }, "42"},
      {"----  long  #42", [&](auto* e) { return string_(appleEventReplyStringGetter(e, 0)); }, "42"},
      {"----  shor  #-2", [](auto* e) { return std::to_string(appleEventReplyIntegerGetter(e, 0)); }, "-2"},
      {"----  bool  #1", [](auto* e) { return std::to_string(appleEventReplyBooleanGetter(e, 0)); }, "1"},
      {"----  enum  'yes '", [&](auto* e) { return string_(appleEventReply4CharCodeGetter(e, kEnumType)); }, "yes "},
      {"----  type  'abcd'", [&](auto* e) { return string_(appleEventReply4CharCodeGetter(e, kTypeType)); }, "abcd"},
      {"----  doub  $BINARY\n000000000000F83F\n$END",
       [](auto* e) { return std::to_string(appleEventReplyDoubleGetter(e, 0)); }, "1.500000"},
      {"----  sing  $BINARY\n0000C03F\n$END", [](auto* e) { return std::to_string(appleEventReplySingleGetter(e, 0)); },
       "1.500000"},
      {"----  QDpt  <10,20>", [](auto* e) { return Direct(e).Bytes(); }, Bytes({10, 0, 20, 0})},
      {"----  TEXT  $greeting", [&](auto* e) { return string_(appleEventReplyStringGetter(e, 0)); }, "hi"},
      {"----  long  $count", [](auto* e) { return std::to_string(appleEventReplyIntegerGetter(e, 0)); }, "7"},
      {"----  alis  $file",
       [](auto* e) {
         // The item must be held while its name is read, and released afterwards for the leak
         // check.
         auto item = Adopt(appleEventReplyFolderItemGetter(e, 0));
         return TakeText(fileNameGetter(item.get()));
       },
       "doc"},
      {"----  reco  {\npnam  TEXT  \"x\"\n}", record, "x"},
      {"----  obj   {\nwant  type  'file'\n}",
       [](auto* e) { return host::ClassNameOf(Adopt(appleEventReplyObjSpecGetter(e, 0)).get()); },
       "AppleEventObjectSpecifier"},
      {"----  list  {\na     long  #1\nb     long  #2\n}",
       [](auto* e) {
         // The lines inside a list have keywords as lines of a record do, and each still adds one
         // item.
         return std::to_string(appleEventDescListCount(Adopt(appleEventReplyDescListGetter(e, 0)).get(), 0));
       },
       "2"},
      {"----  TEXT", [&](auto* e) { return string_(appleEventReplyStringGetter(e, 0)); }, ""},
  };
  for (auto& [line, read, expected] : cases) {
    auto event = Event();
    Load(event.get(), line, [&](AppleEventTemplateObject* source) {
      // Set as "Greeting" and used as "$greeting": the case of a variable's name does not matter.
      aeTemplateSetStringParam(source, string("Greeting").get(), string("hi").get());
      aeTemplateSetIntParam(source, string("count").get(), 7);
      aeTemplateSetFolderItemParam(source, string("file").get(), document.get());
    });
    // Without a successful send there is no reply, and the reader below would only see default
    // values.
    ASSERT_TRUE(appleEventSend(event.get())) << line;
    EXPECT_EQ(read(event.get()), expected) << line;
  }
}

// A second has 60 ticks, so 100 becomes 6000. The negative values -1 and -2 pass unchanged. The
// last row is 71582788 seconds, whose 4294967280 ticks do not fit into 32 bits. They are held at
// INT32_MAX, where a plain multiplication would wrap to -16.
TEST_F(AppleEvents, SendTheTimeoutInTicks) {
  struct {
    int32_t seconds, ticks;
  } cases[] = {{0, 0}, {1, 60}, {-1, -1}, {-2, -2}, {100, 6000}, {INT32_MAX / 30, INT32_MAX}};
  for (auto [seconds, ticks] : cases) {
    auto event = Event();
    event->timeout = seconds;
    ASSERT_TRUE(appleEventSend(event.get()));
    EXPECT_EQ(sTimeout, ticks) << seconds;
  }
}

// Until a send succeeds there is no reply: the setters drop their value, and the getters answer
// zero, False, empty text or nil.
TEST_F(AppleEvents, ReadNothingFromAReplyBeforeASend) {
  auto event = Event();
  EXPECT_EQ(event->timeout, -1);
  appleEventReplyIntegerSetter(event.get(), 0, 5);
  appleEventReplyStringSetter(event.get(), 0, string("x").get());
  EXPECT_EQ(appleEventReplyIntegerGetter(event.get(), 0), 0);
  EXPECT_EQ(TakeText(appleEventReplyStringGetter(event.get(), 0)), "");
  EXPECT_EQ(TakeText(appleEventReply4CharCodeGetter(event.get(), kEnumType)), "");
  EXPECT_FALSE(appleEventReplyBooleanGetter(event.get(), 0));
  EXPECT_EQ(appleEventReplyDoubleGetter(event.get(), 0), 0);
  EXPECT_EQ(appleEventReplyFolderItemGetter(event.get(), 0), nullptr);
  EXPECT_EQ(appleEventReplyRecordGetter(event.get(), 0), nullptr);
  // The second argument chooses the descriptor, 0 for the event and 1 for the reply. The result
  // points into the object itself and is no copy, as the comparisons with &event->descriptor and
  // &event->reply show.
  EXPECT_EQ(appleEventPtrGetter(event.get(), 1), nullptr);
  EXPECT_EQ(ZADAAccessAppleEventReply(event.get()), nullptr);
  EXPECT_EQ(appleEventPtrGetter(event.get(), 0), &event->descriptor);
  EXPECT_EQ(ZADAAccessAppleEvent(event.get()), &event->descriptor);
  EXPECT_EQ(appleEventPtrGetter(nullptr, 0), nullptr);

  ASSERT_TRUE(appleEventSend(event.get()));
  EXPECT_EQ(appleEventPtrGetter(event.get(), 1), &event->reply);
  // The event has no direct object, so Echo put nothing into the reply and the 5 read back can
  // only come from this setter.
  appleEventReplyIntegerSetter(event.get(), 0, 5);
  EXPECT_EQ(appleEventReplyIntegerGetter(event.get(), 0), 5);
}

// Each good send replaces the reply, so the second answer, 2, is the one that every later failure
// must leave in place.
TEST_F(AppleEvents, KeepTheLastGoodReply) {
  auto counting = Event("cont");
  ASSERT_TRUE(appleEventSend(counting.get()));
  ASSERT_TRUE(appleEventSend(counting.get()));
  EXPECT_EQ(appleEventReplyIntegerGetter(counting.get(), 0), 2);

  // A handler's failure, no handler, and another process: False, and the reply stays.
  for (DescType eventID : {FourCharCode("fail"), FourCharCode("none")}) {
    // Only the descriptor is exchanged. The object stays the same and still holds the earlier
    // reply. The new event names this process by its number, so it fails for its handler's sake
    // and not for its address.
    ReplaceAEDesc(counting->descriptor,
                  Descriptor::Event(kTestClass, eventID, Descriptor::Of(kProcessType, ProcessNumber())));
    EXPECT_FALSE(appleEventSend(counting.get())) << eventID;
    EXPECT_EQ(appleEventReplyIntegerGetter(counting.get(), 0), 2) << eventID;
  }
  EXPECT_FALSE(appleEventSend(Event("echo", "org.example.elsewhere").get()));
  EXPECT_FALSE(appleEventSend(nullptr));
  // appleEventSend tells only True or False, so the reasons are checked one level below, where
  // SendEvent returns a code. The order of the cases is no handler, a record that is no event, and
  // an address by signature that is not this process.
  EXPECT_EQ(SendEvent(ContentsOf(Event("none")->descriptor), nullptr, kWaitReply, 0), kAEEventNotHandled);
  EXPECT_EQ(SendEvent(Descriptor::Record(), nullptr, kWaitReply, 0), kAENotAnEvent);
  Descriptor elsewhere =
      Descriptor::Event(kTestClass, FourCharCode("echo"), Descriptor::Of(kSignatureType, kTestClass));
  EXPECT_EQ(SendEvent(elsewhere, nullptr, kWaitReply, 0), kAEProcessNotFound);
}

TEST_F(AppleEvents, AnswerAnyEventOfAWildcard) {
  // A handler for any event ID of one class. The event sent below has an ID that is not installed
  // by name.
  InstallEventHandler(FourCharCode("othr"), kAnyType, Count, 0);
  auto event = Adopt(newAppleEventObject(string("othr").get(), string("anything").get(), nullptr));
  ASSERT_TRUE(appleEventSend(event.get()));
  EXPECT_EQ(appleEventReplyIntegerGetter(event.get(), 0), 1);
  // Only the first four bytes count.
  EXPECT_EQ(ContentsOf(event->descriptor).Attribute(kEventIDAttribute)->As<DescType>(), FourCharCode("anyt"));
  // With the wildcard gone the same event fails, so it was this handler that answered before.
  RemoveEventHandler(FourCharCode("othr"), kAnyType);
  EXPECT_FALSE(appleEventSend(event.get()));

  // An event addressed to 'MACS' is answered although this test installs no handler for it, and
  // the reply is an event with the ID 'ansr'. The same event addressed to 'ttxt' finds nobody.
  auto finder = Adopt(newAppleEventObject(string("misc").get(), string("actv").get(), string("MACS").get()));
  EXPECT_TRUE(appleEventSend(finder.get()));
  EXPECT_EQ(ContentsOf(finder->reply).Attribute(kEventIDAttribute)->As<DescType>(), FourCharCode("ansr"));
  auto elsewhere = Adopt(newAppleEventObject(string("misc").get(), string("actv").get(), string("ttxt").get()));
  EXPECT_FALSE(appleEventSend(elsewhere.get()));
}

TEST_F(AppleEvents, MakeKeywordsAndCodesOfText) {
  auto event = Event();
  struct {
    const char* keyword;
    DescType key;
  } cases[] = {{"ab", 0x61620000}, {"", FourCharCode("????")}, {"abcdef", FourCharCode("abcd")}};
  for (auto [keyword, key] : cases) {
    appleEventSetIntParam(event.get(), string(keyword).get(), 9);
    ASSERT_NE(DescriptorOf(event.get()).Find(key), nullptr) << keyword;
  }
  appleEventSetMacTypeParam(event.get(), string("kind").get(), string("abcd").get());
  appleEventSetEnumeratedParam(event.get(), string("enum").get(), string("ab").get());
  EXPECT_EQ(TakeText(appleEventGetMacTypeParam(event.get(), string("kind").get())), "abcd");
  // All four bytes come back, filling included. The s suffix keeps the two zeros in the expected
  // text, which a plain literal would lose in the comparison.
  EXPECT_EQ(TakeBytes(appleEventGetEnumeratedParam(event.get(), string("enum").get())), "ab\0\0"s);
  EXPECT_EQ(TakeText(appleEventGetMacTypeParam(event.get(), string("none").get())), "");
}

// Text goes in as UTF-8 and is stored in MacRoman, where é is the single byte 8E. The getter marks
// what it returns with that encoding, so it converts back to the same characters.
TEST_F(AppleEvents, WriteTextInTheSystemEncoding) {
  auto event = Event();
  appleEventSetStringParam(event.get(), string("name").get(), Text("café").get());
  const Descriptor* stored = DescriptorOf(event.get()).Find(FourCharCode("name"));
  EXPECT_EQ(stored->Type(), kTextType);
  EXPECT_EQ(stored->Bytes(), "caf\x8E");
  string read = string::Adopt(appleEventGetStringParam(event.get(), string("name").get()));
  EXPECT_EQ(read.Encoding(), kEncodingMacRoman);
  EXPECT_EQ(UTF8Of(read), "café");

  // The text setter stores kTextType, so a Unicode value is put in by hand to show that the getter
  // goes by the stored type.
  ContentsToChange(event->descriptor)->Put(FourCharCode("wide"), {kUnicodeType, Text("zoë").GetUTF16String().Bytes()});
  read = string::Adopt(appleEventGetStringParam(event.get(), string("wide").get()));
  EXPECT_EQ(read.Encoding(), kEncodingUTF16);
  EXPECT_EQ(UTF8Of(read), "zoë");

  appleEventSetDoubleParam(event.get(), string("real").get(), 2.5);
  EXPECT_EQ(TakeText(appleEventGetStringParam(event.get(), string("real").get())), "2.5");
  // The number is rounded and not cut off: 2.5 gives 3.
  EXPECT_EQ(appleEventGetIntParam(event.get(), string("real").get()), 3);
  // A null parameter is present, with a type and no value, and is not the same as a missing one.
  // Read as an integer it gives 0.
  appleEventSetNullParam(event.get(), string("void").get());
  EXPECT_EQ(DescriptorOf(event.get()).Find(FourCharCode("void"))->Type(), kNullType);
  EXPECT_EQ(appleEventGetIntParam(event.get(), string("void").get()), 0);
}

// Nine values are appended and six are kept. The nil record, the nil folder item and the folder
// item without a place add nothing, so they do not shift the numbers of later items either.
TEST_F(AppleEvents, ListTheirItems) {
  auto list = New(AppleEventDescListClass());
  auto record = New(AppleEventRecordClass());
  appleEventSetBooleanParam(record.get(), string("flag").get(), true);
  auto specifier = Adopt(getIndexedObjectDescriptor(string("docu").get(), nullptr, 2));
  std::string long_(3000, 'x');

  appleEventDescListAppendInteger(list.get(), 5);
  appleEventDescListAppendString(list.get(), string(long_, kEncodingUTF8).get());
  // Any true value is stored as one byte of 1, so the 7 is not found again below.
  appleEventDescListAppendBoolean(list.get(), 7);
  appleEventDescListAppendRecord(list.get(), record.get());
  // The list is appended to itself as it stands at this moment, with four items. The copy inside
  // keeps that count while the outer list grows to six.
  appleEventDescListAppendRecord(list.get(), list.get());
  appleEventDescListAppendRecord(list.get(), specifier.get());
  appleEventDescListAppendRecord(list.get(), nullptr);
  appleEventDescListAppendFolderItem(list.get(), nullptr);
  appleEventDescListAppendFolderItem(list.get(), New<FolderItemObject>(FolderItemClass()).get());
  ASSERT_EQ(appleEventDescListCount(list.get(), 0), 6);

  // Items are numbered from 1, and a number past the end gives 0 and no error.
  EXPECT_EQ(appleEventDescListGetIntItem(list.get(), 1), 5);
  EXPECT_EQ(appleEventDescListGetIntItem(list.get(), 9), 0);
  string text = string::Adopt(appleEventDescListGetStrItem(list.get(), 2));
  EXPECT_EQ(text.Bytes(), long_);
  // Unlike a parameter's text, an item's text comes back without a known encoding.
  EXPECT_EQ(text.Encoding(), kEncodingUnknown);
  EXPECT_EQ(TakeText(appleEventDescListGetStrItem(list.get(), 1)), "5");
  EXPECT_TRUE(appleEventDescListGetBooleanItem(list.get(), 3));
  EXPECT_EQ(DescriptorOf(list.get()).Item(3)->Bytes(), "\1");
  auto inner = Adopt(appleEventDescListGetRecordItem(list.get(), 4));
  EXPECT_TRUE(appleEventGetBooleanParam(inner.get(), string("flag").get()));
  EXPECT_TRUE(inner->record);
  auto nested = Adopt(appleEventDescListGetDescListItem(list.get(), 5));
  EXPECT_EQ(host::ClassNameOf(nested.get()), "AppleEventDescList");
  EXPECT_EQ(appleEventDescListCount(nested.get(), 0), 4);
  auto found = Adopt(appleEventDescListGetObjSpecItem(list.get(), 6));
  EXPECT_EQ(host::ClassNameOf(found.get()), "AppleEventObjectSpecifier");
  // An item of another type is not converted into an object: the integer 5 gives nil as a
  // specifier and as a folder item.
  EXPECT_EQ(appleEventDescListGetObjSpecItem(list.get(), 1), nullptr);
  EXPECT_EQ(appleEventDescListGetFolderItemItem(list.get(), 1), nullptr);

  // What a getter returns is a copy.
  appleEventSetBooleanParam(inner.get(), string("flag").get(), false);
  EXPECT_TRUE(DescriptorOf(list.get()).Item(4)->Find(FourCharCode("flag"))->Bytes() == "\1");
}

TEST_F(AppleEvents, PassFolderItemsThatHaveAPlace) {
  WriteWholeFile(folder_ / "a file", "x");
  auto item = NewFolderItem(FolderItemImpMac::New(folder_.Item("a file")));
  auto event = Event();
  appleEventSetFolderItemParam(event.get(), string("file").get(), item.get());
  // The item is stored as an FSSpec record and not as a path, and is turned back into a folder
  // item on reading.
  EXPECT_EQ(DescriptorOf(event.get()).Find(FourCharCode("file"))->Bytes().size(), sizeof(FSSpec));
  auto back = Adopt(appleEventGetFolderItemParam(event.get(), string("file").get()));
  EXPECT_EQ(TakeText(fileNameGetter(back.get())), "a file");

  // From here on nothing is added to the event: neither an item without a place, nor a nil item,
  // nor a nil specifier. The count of 1 below is the file put in above.
  appleEventSetFolderItemParam(event.get(), string("none").get(), New<FolderItemObject>(FolderItemClass()).get());
  appleEventSetFolderItemParam(event.get(), string("nil ").get(), nullptr);
  // Made without any of the functions that build a specifier, so it has no descriptor, and setting
  // a parameter does not give it one.
  auto bare = New(AppleEventObjectSpecifierClass());
  appleEventSetIntParam(bare.get(), string("size").get(), 1);
  EXPECT_EQ(bare->descriptor.dataHandle, nullptr);
  appleEventSetDescParam(event.get(), string("obj ").get(), nullptr);
  EXPECT_EQ(DescriptorOf(event.get()).Count(), 1);
  EXPECT_EQ(appleEventGetFolderItemParam(event.get(), string("none").get()), nullptr);
}

// A specifier is a record of four parts: 'want' for the class, 'from' for the container, 'form'
// for the kind of key and 'seld' for the key itself. A nil container is stored as a null
// descriptor, so 'from' is there in either case.
TEST_F(AppleEvents, BuildObjectSpecifiers) {
  auto container = Adopt(getNamedObjectDescriptor(string("cfol").get(), nullptr, Text("Zoë").get()));
  const Descriptor& named = DescriptorOf(container.get());
  EXPECT_EQ(named.Type(), kSpecifierType);
  EXPECT_EQ(named.Find(FourCharCode("want"))->As<DescType>(), FourCharCode("cfol"));
  EXPECT_EQ(named.Find(FourCharCode("from"))->Type(), kNullType);
  EXPECT_EQ(named.Find(FourCharCode("form"))->As<DescType>(), FourCharCode("name"));
  // The name keeps the bytes of the text it was given, here UTF-8, while appleEventSetStringParam
  // converts to the system encoding.
  EXPECT_EQ(named.Find(FourCharCode("seld"))->Bytes(), "Zo\xC3\xAB");  // as stored

  auto first = Adopt(getOrdinalObjectDescriptor(string("docu").get(), container.get(), string("firs").get()));
  EXPECT_EQ(DescriptorOf(first.get()).Find(FourCharCode("from"))->Type(), kSpecifierType);
  EXPECT_EQ(DescriptorOf(first.get()).Find(FourCharCode("seld"))->Type(), FourCharCode("abso"));
  // The key of a range is a record with both ends. The end left nil is stored as a null descriptor
  // and does not make the whole range nil.
  auto range = Adopt(getRangeObjectDescriptor(string("docu").get(), nullptr, first.get(), nullptr));
  const Descriptor* bounds = DescriptorOf(range.get()).Find(FourCharCode("seld"));
  EXPECT_EQ(bounds->Find(FourCharCode("star"))->Type(), kSpecifierType);
  EXPECT_EQ(bounds->Find(FourCharCode("stop"))->Type(), kNullType);
  // A test is required, in contrast to a container: without one there is no specifier.
  EXPECT_EQ(getTestObjectDescriptor(string("docu").get(), nullptr, nullptr), nullptr);

  auto test = Adopt(getStringComparisonObjectDescriptor(string("=   ").get(), string("prop").get(),
                                                        string("pnam").get(), string("a").get()));
  const Descriptor& comparison = DescriptorOf(test.get());
  EXPECT_EQ(comparison.Type(), FourCharCode("cmpd"));
  // The property compared belongs to 'exmn', the object being examined, so that one test can be
  // applied to each candidate in turn.
  EXPECT_EQ(comparison.Find(FourCharCode("obj1"))->Find(FourCharCode("from"))->Type(), FourCharCode("exmn"));
  auto filtered = Adopt(getTestObjectDescriptor(string("docu").get(), nullptr, test.get()));
  EXPECT_EQ(DescriptorOf(filtered.get()).Find(FourCharCode("seld"))->Type(), FourCharCode("cmpd"));
  auto property = Adopt(getPropertyObjectDescriptor(filtered.get(), string("pnam").get()));
  EXPECT_EQ(DescriptorOf(property.get()).Find(FourCharCode("want"))->As<DescType>(), FourCharCode("prop"));
}

TEST_F(AppleEvents, ReadTemplateLines) {
  // A quote that is never closed, with nothing behind it, puts nothing, while an empty pair of
  // quotes puts empty text. Hexadecimal digits run on over line ends, and the mark may be in
  // either case. An odd digit at the end is filled with a zero, so ABC gives AB C0, and text that
  // is no digit gives a zero byte. 70000 is 0x11170, stored from its low byte as 70 11 01 00. A
  // type code is such a number too, so 'abcd' lies in memory as dcba. A closing brace outside any
  // record ends the template.
  struct {
    std::string text;
    DescType type;
    std::string data;  // "none" when nothing is put
  } cases[] = {
      {"----  TEXT  \"hello\"", kTextType, "hello"},
      {"----  TEXT  \"", 0, "none"},
      {"----  TEXT  '", 0, "none"},
      {"----  TEXT  \"\"", kTextType, ""},
      {"----  tdta  $binary\n48656C6C6F\n6c6C\n$end", FourCharCode("tdta"), "Helloll"},
      {"----  tdta  $BINARY\nABC", FourCharCode("tdta"), "\xAB\xC0"},
      {"----  tdta  $BINARY\nzz", FourCharCode("tdta"), "\0"s},
      {"----  shor  #-2", kShortType, Bytes({0xFE, 0xFF})},
      {"----  long  #70000", kLongType, Bytes({0x70, 0x11, 0x01, 0x00})},
      {"----  type  'abcd'", kTypeType, Bytes({'d', 'c', 'b', 'a'})},
      {"----  type  'ab'", kTypeType, Bytes({0, 0, 'b', 'a'})},
      {"----", FourCharCode("????"), ""},
      {"----  TEXT  plain", 0, "none"},
      {"----  long  $unknown", 0, "none"},
      {"\r\n  \t----\tTEXT\t\"a\"  \r", kTextType, "a"},
      {"}\n----  TEXT  \"late\"", 0, "none"},
  };
  for (auto& [text, type, data] : cases) {
    auto record = New(AppleEventRecordClass());
    Load(record.get(), text);
    const Descriptor* put = DescriptorOf(record.get()).Find(kDirectObject);
    // "none" means that the keyword is absent, which differs from an empty value that is present.
    if (data == "none") {
      EXPECT_EQ(put, nullptr) << text;
      continue;
    }
    ASSERT_NE(put, nullptr) << text;
    EXPECT_EQ(put->Type(), type) << text;
    EXPECT_EQ(put->Bytes(), data) << text;
  }
}

TEST_F(AppleEvents, NestTemplateRecords) {
  auto event = Event();
  // The first closing brace ends 'from' and the second ends the object, so 'rest' belongs to the
  // event again. The third has nothing to close and ends the reading, so 'gone' is never put.
  // Indentation has no meaning.
  Load(event.get(),
       "----  obj   {\n"
       "  want  type  'docu'\n"
       "  from  reco  {\n"
       "    pnam  TEXT  \"in\"\n"
       "  }\n"
       "}\n"
       "rest  TEXT  \"after\"\n"
       "}\n"
       "gone  TEXT  \"x\"");
  const Descriptor& loaded = DescriptorOf(event.get());
  // The block after 'obj ' is filled like a record but gets the type of a specifier.
  EXPECT_EQ(loaded.Find(kDirectObject)->Type(), kSpecifierType);
  EXPECT_EQ(loaded.Find(kDirectObject)->Find(FourCharCode("from"))->Find(FourCharCode("pnam"))->Bytes(), "in");
  EXPECT_EQ(loaded.Find(FourCharCode("rest"))->Bytes(), "after");
  EXPECT_EQ(loaded.Find(FourCharCode("gone")), nullptr);
  // A nil template must be passed over. The test only has to get past this call.
  appleEventLoadFromTemplate(event.get(), nullptr);
}

TEST_F(AppleEvents, KeepOneVariableOfAName) {
  auto event = Event();
  WriteWholeFile(folder_ / "f", "x");
  auto item = NewFolderItem(FolderItemImpMac::New(folder_.Item("f")));
  Load(event.get(), "aaaa  shor  $v\nbbbb  TEXT  $w\ncccc  TEXT  $file\ndddd  TEXT  $gone",
       [&](AppleEventTemplateObject* source) {
         // Names that differ only in case are one variable, and the last value set wins even when
         // its kind changes: v ends as a number and w as text.
         aeTemplateSetStringParam(source, string("v").get(), string("text").get());
         aeTemplateSetIntParam(source, string("V").get(), 0x12345);
         aeTemplateSetIntParam(source, string("w").get(), 1);
         aeTemplateSetStringParam(source, string("W").get(), string("last").get());
         aeTemplateSetFolderItemParam(source, string("file").get(), item.get());
         aeTemplateSetFolderItemParam(source, string("gone").get(), New<FolderItemObject>(FolderItemClass()).get());
       });
  const Descriptor& loaded = DescriptorOf(event.get());
  // A short keeps the low 16 bits, so 0x12345 becomes 0x2345, stored as 45 23.
  EXPECT_EQ(loaded.Find(FourCharCode("aaaa"))->Bytes(), Bytes({0x45, 0x23}));
  EXPECT_EQ(loaded.Find(FourCharCode("bbbb"))->Bytes(), "last");
  // The line says TEXT, but a variable that holds a file is put as a file. One without a place
  // puts nothing.
  EXPECT_EQ(loaded.Find(FourCharCode("cccc"))->Type(), kFSSpecType);
  EXPECT_EQ(loaded.Find(FourCharCode("dddd")), nullptr);
}

TEST_F(AppleEvents, TemplateCodesAreCharactersOfTheTextsEncoding) {
  // A code is four characters and not four bytes: é takes two bytes in UTF-8 but counts once, and
  // ends as 8E, its MacRoman byte. The third row has a space as the last character of its keyword.
  // The literals are split after \x8E because the letters a to f that follow would be read as more
  // hexadecimal digits.
  struct {
    std::string text;
    TextEncoding encoding;
    DescType keyword, code;
  } cases[] = {
      {"éabc TEXT 'défg'", kEncodingUTF8,
       FourCharCode("\x8E"
                    "abc"),
       FourCharCode("d\x8E"
                    "fg")},
      {"\x8E"
       "abc TEXT 'd\x8E"
       "fg'",
       kEncodingMacRoman,
       FourCharCode("\x8E"
                    "abc"),
       FourCharCode("d\x8E"
                    "fg")},
      {"ab\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 'wxyz'", kEncodingUTF8, FourCharCode("ab\x8E "),
       FourCharCode("wxyz")},
  };
  for (auto& [text, encoding, keyword, code] : cases) {
    auto record = New(AppleEventRecordClass());
    auto source = New<AppleEventTemplateObject>(AppleEventTemplateClass());
    // The bytes are taken as they stand and only marked with the encoding, so each row must
    // already be written in its own.
    source->text = string(text, encoding).ExtractStringStorage();
    appleEventLoadFromTemplate(record.get(), source.get());
    const Descriptor* put = DescriptorOf(record.get()).Find(keyword);
    ASSERT_NE(put, nullptr) << text;
    EXPECT_EQ(put->As<DescType>(), code) << text;
  }
}

// Lines, quotes and marks are characters, so a template in UTF-16, UTF-32, EBCDIC or an encoding with shifts
// (ISO-2022-JP, UTF-7) reads as one in UTF-8 does; what it quotes keeps the template's own encoding, as it is stored.
TEST_F(AppleEvents, ReadTemplatesInEveryEncoding) {
  constexpr TextEncoding kShiftJIS = 0x0A01, kISO2022JP = 2080, kUTF7 = CreateTextEncoding(kEncodingUTF16, 0, 1);
  struct {
    std::string quoted, keyword;
    std::vector<TextEncoding> encodings;
  } cases[] = {
      {"hé", "ñomb", {kEncodingUTF8, kEncodingUTF16, kEncodingUTF16BE, kEncodingUTF32BE, 3074, kUTF7}},
      {"日本", "語abc", {kEncodingUTF8, kEncodingUTF16, kShiftJIS, kISO2022JP, kUTF7}},
  };
  for (const auto& [quoted, keyword, encodings] : cases) {
    const std::string text =
        "----  TEXT  \"" + quoted + "\"\r\n" + keyword + "  long  #42\nrecd  reco  {\n  abcd  type  'wxyz'\n}\n";
    // Worked out once from the UTF-8 keyword, so every encoding of the template has to lead to the
    // same code.
    DescType code = StringToMacType(Text(keyword));
    for (TextEncoding encoding : encodings) {
      auto record = New(AppleEventRecordClass());
      auto source = New<AppleEventTemplateObject>(AppleEventTemplateClass());
      // Here the text is converted to the encoding, and not just marked with it.
      source->text = Text(text, encoding).ExtractStringStorage();
      appleEventLoadFromTemplate(record.get(), source.get());
      const Descriptor& loaded = DescriptorOf(record.get());
      // The three are the quoted text, the number and the record. A line end or brace that was
      // missed in some encoding would change the count, and the lookups below rely on it.
      ASSERT_EQ(loaded.Count(), 3) << encoding << " " << quoted;
      EXPECT_EQ(loaded.Find(kDirectObject)->Bytes(), Text(quoted, encoding).Bytes()) << encoding;
      ASSERT_NE(loaded.Find(code), nullptr) << encoding << " " << quoted;
      EXPECT_EQ(loaded.Find(code)->As<int32_t>(), 42) << encoding;
      EXPECT_EQ(loaded.Find(FourCharCode("recd"))->Find(FourCharCode("abcd"))->As<DescType>(), FourCharCode("wxyz"))
          << encoding;
    }
  }
}

// Records nest on a stack of the parser's own; what no thread's stack would bear to copy or destroy is refused whole.
TEST_F(AppleEvents, DeepTemplatesFitAThreadsStack) {
  // The records are never closed, and the end of the text closes them all. Keyword, type and brace
  // need no spaces between them.
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "aaaareco{\n";
    return text + "----TEXT\"deep\"";
  };
  // 256 levels are the most that load. One more is refused, and so is the much deeper file.
  struct {
    std::string text;
    bool loads;
  } cases[] = {
      {nested(256), true}, {nested(257), false}, {HostileInput("apple_event_template_2000_levels.txt"), false}};
  for (auto& [text, loads] : cases) {
    auto record = New(AppleEventRecordClass());
    bool ended = false;
    // The load runs on a thread because its stack is the smaller one that matters here. The thread
    // uses this round's variables by reference, so the round must not go on before it has ended,
    // and the loop yields to let it run.
    host::StartThread([&] {
      Load(record.get(), text);
      ended = true;
    });
    while (!ended) YieldToNextThread();
    // Walks down to the innermost record, where the text must be. After a refusal there is no
    // first level, and the walk stays at the empty outer record.
    const Descriptor* level = &DescriptorOf(record.get());
    while (const Descriptor* inner = level->Find(FourCharCode("aaaa"))) level = inner;
    EXPECT_EQ(level->Find(kDirectObject) != nullptr, loads) << text.size();
    EXPECT_EQ(DescriptorOf(record.get()).Count(), loads ? 1 : 0) << text.size();
  }
}

// Whatever a template holds, loading it is safe; the sanitizers watch.
TEST_F(AppleEvents, SurviveGarbageTemplates) {
  // A line end stands here twice to come up more often, since most of what a template can do
  // begins on a new line.
  const char* fragments[] = {"{",    "}", "$BINARY", "$END", "$v", "'",    "\"",   "<",    ">",
                             ",",    "#", "-",       "9",    "AB", "reco", "obj ", "list", "shor",
                             "TEXT", " ", "\t",      "\r",   "\n", "\n",   "----", "\xFF", "\0"};
  // The fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937 random(15);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int i = std::uniform_int_distribution(0, 80)(random); i > 0; --i) {
      std::string_view fragment = fragments[std::uniform_int_distribution<size_t>(0, std::size(fragments) - 1)(random)];
      // The last fragment is a single zero, which ends a C string at once and arrives as an empty
      // view. It is turned back into one zero byte here.
      text += fragment.empty() ? "\0"s : std::string(fragment);
    }
    auto record = New(AppleEventRecordClass());
    Load(record.get(), text, [](AppleEventTemplateObject* source) {
      // Gives the fragment "$v" a variable to find, so that the replacement is reached as well.
      aeTemplateSetStringParam(source, string("v").get(), string("value").get());
    });
    // Any count will do. The call shows that the record can still be read after the load.
    EXPECT_GE(DescriptorOf(record.get()).Count(), 0);
  }
}

}  // namespace
}  // namespace duzevu
