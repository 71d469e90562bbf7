/*
 * Checks how the library's strings pass to and from the forms that other code holds: C and Pascal
 * pointers, wide strings, CFStrings, four-character codes and fixed fields in raw memory. The C
 * pointers lead into the string's own storage, while wide strings and CFStrings are kept by locks
 * that the caller has to give back.
 */
#include "duzevu/external_strings.h"

#include "support/testing.h"
#include "text/cf_string.h"
#include "text/packed_values.h"

namespace duzevu {
namespace {

TEST(ExternalStrings, CAndPStringsPointIntoTheStorage) {
  string text = string::Adopt(StringFromPString(reinterpret_cast<const uint8_t*>("\2abc")));
  EXPECT_EQ(text.Bytes(), "ab");
  // Both sides are char pointers, so this compares addresses and would fail if the text were
  // copied.
  EXPECT_EQ(StringToCString(text.get()), text.CString());
  EXPECT_EQ(StringToPString(text.get())[0], 2);
  EXPECT_STREQ(StringToCString(nullptr), "");
  EXPECT_EQ(StringFromCString(nullptr), nullptr);
}

TEST(ExternalStrings, AWStringLivesUntilItsLastUnlock) {
  EXPECT_EQ(TakeText(StringFromWString(L"가😀")), "가😀");
  wchar_t* wide = StringToWString(Text("가😀").get());
  // The swap must add a lock, as the text is still read after one unlock, and must cope with a
  // literal that holds none.
  SwapWStringLocks(wide, L"not ours");
  UnlockWString(wide);
  EXPECT_STREQ(wide, L"\xAC00\xD83D\xDE00");
  UnlockWString(wide);
  UnlockWString(wide);
}

TEST(ExternalStrings, ACFStringHoldsUTF16) {
  CFStringRef text = StringToCFString(Text("é?😀").get());
  SwapCFStringLocks(text, text);
  EXPECT_EQ(CountCFStringUnits(text), 4);
  // The 😀 that Mac Roman lacks becomes a bullet, A5, on this path, which keeps it apart from the
  // real question mark.
  EXPECT_EQ(string::ConstructFromCFString(text, kEncodingMacRoman).Bytes(), "\x8E?\xA5");
  CFStringRef copy = NewCFString(GetCFStringUnits(text), 2);
  EXPECT_EQ(TakeBytes(kxString(copy)), "é?");

  string untagged("é", kEncodingUnknown);
  CFStringRef asMacRoman = StringToCFString(untagged.get()), asUTF8 = stringWithKXString(untagged.get());
  EXPECT_EQ(TakeBytes(StringFromCFString(asMacRoman)), "√©");
  EXPECT_EQ(TakeBytes(StringFromCFString(asUTF8)), "é");
  for (CFStringRef each : {text, copy, asMacRoman, asUTF8}) UnlockCFString(each);

  HFSUniStr255 name = {1, u"éx"};
  EXPECT_EQ(string::ConstructFromHFSUniStr255(&name).Bytes(), "é");
}

TEST(ExternalStrings, FourCharacterCodesDifferInHowTheyPad) {
  struct {
    std::string_view text;
    uint32_t type, code;
  } cases[] = {{"", 0x3F3F3F3F, 0x3F3F3F3F},
               {"a", 0x61000000, 0x3F3F3F3F},
               {"éabc", 0x8E616263, 0x8E616263},
               {"abcdef", 0x61626364, 0x3F3F3F3F}};
  for (auto [text, type, code] : cases) {
    EXPECT_EQ(StringToOSType(Text(text).get()), type);
    EXPECT_EQ(StringToFourCharCode(Text(text)), code);
  }
  EXPECT_EQ(TakeText(StringFromOSType(0x8E616263)), "éabc");
  EXPECT_EQ((WriteShortAsBits(0x1234) + WriteLongAsBits(0x11223344)).Bytes(), "\x34\x12\x11\x22\x33\x44");
}

TEST(ExternalStrings, StructureFieldsAreCutOrPadded) {
  struct {
    decltype(&RuntimeSetStructureString) set;
    int32_t size;
    std::string_view structure;
  } cases[] = {{RuntimeSetStructureString, 5, ".abc\0\0.."sv},
               {RuntimeSetStructureString, 2, ".ab....."},
               {RuntimeSetStructureWString, 6, ".a\0b\0\0\0."sv},
               {RuntimeSetStructureWString, 1, ".\0......"sv}};
  // A narrow field may end without a zero, as "ab" does in two bytes, but a wide one gives up text
  // for it: six bytes hold a, b and a zero unit. The dots around the field must survive.
  for (auto [set, size, expected] : cases) {
    char structure[] = "........";
    set(structure, 1, size, string("abc").get());
    EXPECT_EQ(TakeBytes(RuntimeGetStructureContents(structure, 8)), expected);
  }
  EXPECT_EQ(TakeBytes(RuntimeGetStructureString(".a\0b\0\0.", 1, 5)), "a\0b"sv);
  EXPECT_EQ(RuntimeGetStructureString("\0\0", 0, 2), nullptr);

  ReportCatcher reports;
  RuntimeSetStructureString(nullptr, 0, 4, nullptr);
  EXPECT_THAT(reports.Take(), ElementsAre(HasSubstr("buf")));
}

}  // namespace
}  // namespace duzevu
