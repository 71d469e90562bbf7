/*
 * Checks typed descriptors: their coercion between numbers, text, codes, records and file
 * references, their use as lists and records, and their sending as events to the desktop. Most
 * tests build a descriptor, coerce it and compare the raw bytes, with a failed coercion shown as
 * an empty optional. Others stress storage with long lists, very deep nesting and copies, or feed
 * random bytes to each pair of types. The file and desktop tests work on real items in a temporary
 * folder.
 */
#include "platform/desktop/descriptors.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

#include "host/program.h"
#include "platform/files/records.h"
#include "support/files.h"
#include "support/testing.h"
#include "threads/scheduler.h"

namespace duzevu {
namespace {

// The data of a coercion, or "fails".
std::string Coerce(const Descriptor& from, DescType type) {
  std::optional<Descriptor> to = from.CoercedTo(type);
  if (!to) return "fails";
  // A coercion to kAnyType keeps the type the descriptor has, so the expected type is then that of
  // the source.
  EXPECT_EQ(to->Type(), type == kAnyType ? from.Type() : type);
  return to->Bytes();
}

template <class T>
std::string BytesOf(T value) {
  // The bytes are in the machine's own order, as the descriptors hold them, so they compare equal
  // without any swapping.
  return {reinterpret_cast<const char*>(&value), sizeof value};
}

TEST(Descriptors, CoerceNumbersWithinRange) {
  // A number that does not fit fails and is not cut: 70000 is above the 32767 of a Short, and -1
  // has no unsigned form. Halves round away from zero here, as 2.5 gives 3 where rounding to even
  // would give 2. An infinity stays one as a Single, while the finite 1e300 fails because it would
  // become one. Text may have spaces around its number, but not letters after it.
  struct {
    Descriptor from;
    DescType type;
    std::string data;
  } cases[] = {
      {Descriptor::Of(kLongType, int32_t{70000}), kShortType, "fails"},
      {Descriptor::Of(kLongType, int32_t{-2}), kShortType, BytesOf<int16_t>(-2)},
      {Descriptor::Of(kLongType, int32_t{-1}), kMagnitudeType, "fails"},
      {Descriptor::Of(kMagnitudeType, uint32_t{4'000'000'000}), kLongType, "fails"},
      {Descriptor::Of(kMagnitudeType, uint32_t{4'000'000'000}), kComplexType, BytesOf<int64_t>(4'000'000'000)},
      {Descriptor::Of(kDoubleType, 2.5), kLongType, BytesOf<int32_t>(3)},
      {Descriptor::Of(kDoubleType, 1e300), kSingleType, "fails"},
      // What rounds to the largest Single is one; from half a step beyond, it rounds to infinity.
      {Descriptor::Of(kDoubleType, 3.4028235e38), kSingleType, BytesOf(std::numeric_limits<float>::max())},
      {Descriptor::Of(kDoubleType, -3.4028235e38), kSingleType, BytesOf(-std::numeric_limits<float>::max())},
      {Descriptor::Of(kDoubleType, 3.4028235677973366e38), kSingleType, "fails"},
      {Descriptor::Of(kDoubleType, -HUGE_VAL), kSingleType, BytesOf(-HUGE_VALF)},
      {Descriptor::Of(kShortType, int16_t{1}), kBooleanType, BytesOf<uint8_t>(1)},
      {Descriptor::Of(kShortType, int16_t{2}), kBooleanType, "fails"},
      {Descriptor::Of(kBooleanType, uint8_t{1}), kLongType, BytesOf<int32_t>(1)},
      {Descriptor::Of(kLongType, int32_t{-42}), kTextType, "-42"},
      {Descriptor::Of(kDoubleType, 0.25), kTextType, "0.25"},
      {Descriptor::Of(kSingleType, 0.1f), kTextType, "0.1"},
      {Descriptor::Of(kDoubleType, 1e20), kTextType, "1e+20"},
      {Descriptor::Of(kBooleanType, uint8_t{0}), kTextType, "false"},
      {Descriptor(kTextType, " 12 "), kLongType, BytesOf<int32_t>(12)},
      {Descriptor(kTextType, "1.5"), kDoubleType, BytesOf(1.5)},
      {Descriptor(kTextType, "12abc"), kLongType, "fails"},
      {Descriptor(kTextType, "99999999999"), kLongType, "fails"},
      {Descriptor(kTextType, "true"), kBooleanType, BytesOf<uint8_t>(1)},
  };
  for (auto& [from, type, data] : cases) {
    EXPECT_EQ(Coerce(from, type), data) << from.Bytes().size() << " bytes of type " << from.Type();
  }
}

TEST(Descriptors, CoerceTextAndCodes) {
  Descriptor roman(kTextType, "caf\x8E");  // é in MacRoman
  // The length is given because the text holds zero bytes, at which a plain literal would end.
  // Each character takes two bytes, low byte first, so four characters make eight.
  EXPECT_EQ(Coerce(roman, kUnicodeType), std::string("c\0a\0f\0\xE9\0", 8));
  EXPECT_EQ(Coerce(*roman.CoercedTo(kUnicodeType), kTextType), "caf\x8E");
  EXPECT_EQ(Coerce(Descriptor(kTextType, "abcd"), kTypeType), BytesOf(FourCharCode("abcd")));
  // A code is exactly four bytes, so three are refused and not padded.
  EXPECT_EQ(Coerce(Descriptor(kTextType, "abc"), kTypeType), "fails");
  EXPECT_EQ(Coerce(Descriptor::Of(kEnumType, FourCharCode("yes ")), kTypeType), BytesOf(FourCharCode("yes ")));
  EXPECT_EQ(Coerce(Descriptor::Of(kTypeType, FourCharCode("docu")), kTextType), "docu");
  EXPECT_EQ(Coerce(Descriptor(kTextType, "x"), kAnyType), "x");
  EXPECT_EQ(Coerce(Descriptor(kScriptType, "x"), kTextType), "fails");
}

TEST(Descriptors, CoerceRecords) {
  Descriptor record = Descriptor::Record();
  record.Put(FourCharCode("want"), Descriptor::Of(kTypeType, FourCharCode("file")));
  record.Put(FourCharCode("seld"), Descriptor(kTextType, "a"));
  std::optional<Descriptor> specifier = record.CoercedTo(kSpecifierType);
  ASSERT_TRUE(specifier);
  EXPECT_EQ(specifier->Type(), kSpecifierType);
  EXPECT_EQ(specifier->Find(FourCharCode("seld"))->Bytes(), "a");
  // A specifier keeps the record's keys and items, so it can turn back into a record with both
  // entries.
  EXPECT_EQ(specifier->CoercedTo(kRecordType)->Count(), 2);
  std::optional<Descriptor> list = record.CoercedTo(kListType);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 2);
  // As a list the items stay but their keys are gone, so a search by key finds nothing. The way
  // back is closed as well: a list, even an empty one, does not become a record.
  EXPECT_EQ(list->Find(FourCharCode("seld")), nullptr);
  EXPECT_FALSE(record.CoercedTo(kTextType));
  EXPECT_FALSE(Descriptor::List().CoercedTo(kRecordType));
}

TEST(Descriptors, KeepItemsAndKeysApart) {
  Descriptor list = Descriptor::List();
  // Index 0 appends. With "a" in place, index 2 is one past the end and appends "b", and index 1
  // then replaces "a" with "c". Index 4 would leave a gap at 3 and is refused, so the count stays
  // 2.
  EXPECT_EQ(list.PutItem(0, Descriptor(kTextType, "a")), 0);
  EXPECT_EQ(list.PutItem(2, Descriptor(kTextType, "b")), 0);
  EXPECT_EQ(list.PutItem(1, Descriptor(kTextType, "c")), 0);
  EXPECT_EQ(list.PutItem(4, Descriptor()), kAEIllegalIndex);
  EXPECT_EQ(list.Put(kDirectObject, Descriptor()), kAEWrongDataType);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(1)->Bytes(), "c");
  EXPECT_EQ(list.Item(3), nullptr);

  Descriptor record = Descriptor::Record();
  record.Put(kDirectObject, Descriptor(kTextType, "old"));
  // A second Put under the same key replaces the first value, which keeps keys unique and the
  // count at 1.
  record.Put(kDirectObject, Descriptor(kTextType, "new"));
  EXPECT_EQ(record.Count(), 1);
  EXPECT_EQ(record.PutItem(0, Descriptor()), kAEIllegalIndex);
  EXPECT_EQ(Descriptor(kTextType, "x").PutAttribute(kTimeoutAttribute, Descriptor()), kAENotAnEvent);
}

// Lists from a few entries to more than the largest kept block, several alive at once, each filled twice, and copied.
TEST(Descriptors, KeepEveryItemOfLongLists) {
  for (int32_t count : {1, 60, 1'000, 9'000, 40'000}) {
    std::vector<Descriptor> lists(3, Descriptor::List());
    for (int round = 0; round < 2; ++round) {
      for (Descriptor& list : lists) {
        list = Descriptor::List();
        // The second round flips the lowest bit, so 0, 1, 2, 3 becomes 1, 0, 3, 2. Values left
        // over from the first round in reused memory would therefore show.
        for (int32_t i = 0; i < count; ++i) list.PutItem(0, Descriptor::Of(kLongType, i ^ round));
      }
      Descriptor copy = lists[1];
      // This frees the third list while the others live. The copy is checked beside the first list
      // and then takes the free place, so the next round again starts with three.
      lists.pop_back();
      for (const Descriptor* list : {&lists[0], &copy}) {
        ASSERT_EQ(list->Count(), count);
        for (int32_t i = 0; i < count; ++i) ASSERT_EQ(list->Item(i + 1)->As<int32_t>(), i ^ round) << count;
      }
      lists.push_back(std::move(copy));
    }
  }
}

// Deeper than a thread's stack would hold calls for each level.
TEST(Descriptors, NestHundredsOfThousandsDeepOnAThread) {
  constexpr int kDepth = 200000;
  int copiedDepth = 0;
  host::StartThread([&] {
    Descriptor nested = Descriptor::Of(kLongType, int32_t{7});
    for (int level = 0; level < kDepth; ++level) {
      Descriptor outer = level % 2 ? Descriptor::List() : Descriptor::Record();
      // Each level is moved into the next, which costs the same at any depth. Copying it instead
      // would make the work grow with the square of the depth.
      level % 2 ? outer.PutItem(0, std::move(nested)) : outer.Put(kDirectObject, std::move(nested));
      nested = std::move(outer);
    }
    Descriptor copy = nested;
    // The assignment replaces one full nest by a copy of another, so releasing the old one must
    // also work without a call for each level.
    nested = copy;
    // Item counts from 1 and serves records as well as lists, so one loop walks both kinds and
    // stops at the innermost number. The last level built, 199999, is odd and so a list, which
    // makes the item inside it a record.
    for (const Descriptor* level = &copy; level->IsStructured(); level = level->Item(1)) ++copiedDepth;
    EXPECT_EQ(copy.Item(1)->Type(), kRecordType);
  });
  while (HasMultipleThreads()) YieldToNextThread();
  EXPECT_EQ(copiedDepth, kDepth);
}

TEST(Descriptors, CoerceFileReferences) {
  TemporaryFolder folder;
  WriteWholeFile(folder / "a b%.txt", "x");
  CatalogItem item = folder.Item("a b%.txt");
  Descriptor spec = Descriptor::Of(kFSSpecType, MakeFSSpec(item));
  // The name holds a space and a percent sign, which must become %20 and %25 for the URL to lead
  // back to the same file.
  std::string url = Coerce(spec, kURLType);
  EXPECT_THAT(url, testing::StartsWith("file:///"));
  EXPECT_THAT(url, testing::EndsWith("/a%20b%25.txt"));
  for (DescType type : {kAliasType, kURLType}) {
    std::optional<Descriptor> there = spec.CoercedTo(type);
    ASSERT_TRUE(there) << type;
    std::optional<Descriptor> back = there->CoercedTo(kFSSpecType);
    ASSERT_TRUE(back) << type;
    EXPECT_EQ(ItemOfFSSpec(*back->As<FSSpec>())->Path(), item.Path());
  }
  // The scheme and the host are the same in any case.
  std::string path = url.substr(std::string_view("file://").size());
  for (std::string other : {"FILE://" + path, "File://localhost" + path, "file://LocalHost" + path}) {
    std::optional<Descriptor> back = Descriptor(kURLType, other).CoercedTo(kFSSpecType);
    ASSERT_TRUE(back) << other;
    EXPECT_EQ(ItemOfFSSpec(*back->As<FSSpec>())->Path(), item.Path()) << other;
  }
  // Refused are another host, another scheme, an escape cut short, and an escaped slash, which
  // would turn one name into two path parts. The last case holds too few bytes for an FSSpec.
  EXPECT_EQ(Coerce(Descriptor(kURLType, "file://elsewhere" + path), kFSSpecType), "fails");
  EXPECT_EQ(Coerce(Descriptor(kURLType, "http://host/a"), kFSSpecType), "fails");
  EXPECT_EQ(Coerce(Descriptor(kURLType, "file:///a%2"), kFSSpecType), "fails");
  EXPECT_EQ(Coerce(Descriptor(kURLType, "file:///etc%2Fhosts"), kFSSpecType), "fails");
  EXPECT_EQ(Coerce(Descriptor(kFSSpecType, "short"), kAliasType), "fails");
}

// The desktop takes a request's items as a list, or as one descriptor by itself, and acts on each; a request that
// needs items and has none is refused.
TEST(Descriptors, SendFinderRequestsToTheDesktop) {
  TemporaryFolder folder;
  std::filesystem::path marker = folder / "ran";
  // The program leaves a file behind when it runs, which is how the test can tell that the desktop
  // really started it.
  WriteWholeFile(folder / "program", "#!/bin/sh\ntouch '" + marker.native() + "'\n");
  std::filesystem::permissions(folder / "program", std::filesystem::perms::owner_all);
  Descriptor program = Descriptor::Of(kFSSpecType, MakeFSSpec(folder.Item("program")));
  Descriptor missing = Descriptor::Of(kFSSpecType, MakeFSSpec(folder.Item("missing")));
  Descriptor listOfOne = Descriptor::List();
  listOfOne.PutItem(0, missing);
  auto send = [](DescType eventClass, DescType eventID, const std::optional<Descriptor>& items) {
    Descriptor event = Descriptor::Event(eventClass, eventID, Descriptor::Of(kSignatureType, kFinderSignature));
    if (items) event.Put(kDirectObject, *items);
    return SendEvent(event, nullptr, kNoReply, -1);
  };
  // A missing file is an error when it is to be shown or opened, but not for "fndr"/"fupd", which
  // returns 0. "misc"/"actv" needs no items, and an unknown event ID is reported as not handled.
  struct {
    DescType eventClass, eventID;
    std::optional<Descriptor> items;
    AEStatus status;
  } cases[] = {
      {FourCharCode("aevt"), FourCharCode("odoc"), std::nullopt, kAECoercionFailed},
      {FourCharCode("misc"), FourCharCode("mvis"), std::nullopt, kAECoercionFailed},
      {FourCharCode("misc"), FourCharCode("slct"), std::nullopt, kAECoercionFailed},
      {FourCharCode("fndr"), FourCharCode("fupd"), std::nullopt, kAECoercionFailed},
      {FourCharCode("misc"), FourCharCode("mvis"), missing, kFileNotFound},
      {FourCharCode("aevt"), FourCharCode("odoc"), listOfOne, kFileNotFound},
      {FourCharCode("fndr"), FourCharCode("fupd"), missing, 0},
      {FourCharCode("misc"), FourCharCode("actv"), std::nullopt, 0},
      {FourCharCode("misc"), FourCharCode("what"), std::nullopt, kAEEventNotHandled},
  };
  for (const auto& [eventClass, eventID, items, status] : cases) {
    EXPECT_EQ(send(eventClass, eventID, items), status)
        << std::hex << eventClass << "/" << eventID << " " << bool(items);
  }
  ASSERT_EQ(send(FourCharCode("aevt"), FourCharCode("odoc"), program), 0);
  // The request can return before the program has run, so the test looks for the marker every 10
  // ms, for about five seconds at most.
  for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(std::filesystem::exists(marker));
}

// Whatever bytes a descriptor holds, coercing it is safe; the sanitizers watch.
TEST(Descriptors, SurviveAnyCoercion) {
  const DescType types[] = {kShortType,   kLongType, kMagnitudeType, kComplexType, kSingleType,   kDoubleType,
                            kBooleanType, kTextType, kUnicodeType,   kTypeType,    kEnumType,     kFSSpecType,
                            kAliasType,   kURLType,  kListType,      kRecordType,  kSpecifierType};
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(15);
  for (int round = 0; round < 400; ++round) {
    std::string bytes(std::uniform_int_distribution(0, 90)(random), '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    // Seventeen types and every fourth round share no factor, so the prefix meets each type in
    // turn. Round 64, for one, is 13 modulo 17 and makes a URL descriptor with a file URL in it.
    if (round % 4 == 0) bytes = "file:///" + bytes;
    Descriptor from(types[round % std::size(types)], bytes);
    for (DescType type : types) {
      std::optional<Descriptor> to = from.CoercedTo(type);
      EXPECT_TRUE(!to || to->Type() == type) << type;
    }
  }
}

}  // namespace
}  // namespace duzevu
