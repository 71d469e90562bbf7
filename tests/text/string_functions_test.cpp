#include "duzevu/string_functions.h"

#include <cctype>
#include <cstring>
#include <numeric>
#include <random>

#include "core/arrays/arrays.h"
#include "duzevu/external_strings.h"
#include "duzevu/number_text.h"
#include "platform/text/case_folding.h"
#include "support/testing.h"
#include "support/text_at_page_end.h"
#include "text/casing.h"
#include "text/characters.h"
#include "text/encodings.h"
#include "text/fields.h"
#include "text/search.h"
#include "text/slicing.h"

namespace duzevu {
namespace {

constexpr TextEncoding kWindows1252 = 1280, kShiftJIS = 2561, kEUCJapanese = 2336, kJohab = 1296, kEBCDIC = 3074,
                       kMacTamil = 14, kISO2022JP = 2080, kUTF7 = CreateTextEncoding(kEncodingUTF16, 0, 1);

// Every ASCII character against the C library's case, alone and beside a letter that needs the whole walk.
TEST(StringFunctions, ChangeTheCaseOfASCIILikeTheCLibrary) {
  std::string all, lower, upper;
  for (int byte = 1; byte < 0x80; ++byte) {
    all += static_cast<char>(byte);
    lower += static_cast<char>(std::tolower(byte));
    upper += static_cast<char>(std::toupper(byte));
  }
  struct {
    TextEncoding encoding;
    std::string small, capital;
  } cases[] = {
      {kEncodingASCII, "", ""}, {kEncodingUTF8, "é", "É"}, {kEncodingMacRoman, "é", "É"},
      {kWindows1252, "š", "Š"}, {kShiftJIS, "ｂ", "Ｂ"},   {kEncodingUTF16, "я", "Я"},
  };
  for (auto& [encoding, small, capital] : cases) {
    SCOPED_TRACE(encoding);
    string text = Text(all, encoding);
    EXPECT_EQ(UTF8Of(Lowercase(text)), lower);
    EXPECT_EQ(UTF8Of(Uppercase(text)), upper);
    EXPECT_EQ(Lowercase(text).Encoding(), encoding);
    EXPECT_EQ(UTF8Of(Lowercase(Text(all + capital, encoding))), lower + small);
    EXPECT_EQ(UTF8Of(Uppercase(Text(small + all, encoding))), capital + upper);
    EXPECT_EQ(UTF8Of(Lowercase(Text(lower + capital, encoding))), lower + small);
    EXPECT_EQ(UTF8Of(Uppercase(Text(upper, encoding))), upper);
  }
}

// Short texts are read and written a word at a time, so every ASCII character, and one beyond ASCII, at each place of
// each length, and the zero bytes that end the new text.
TEST(StringFunctions, ChangeTheCaseOfShortTextsAtEveryPlace) {
  std::vector<std::string> odd = {"é"};
  for (int byte = 1; byte < 0x80; ++byte) odd.emplace_back(1, static_cast<char>(byte));
  for (size_t length = 1; length <= 17; ++length) {
    for (size_t place = 0; place < length; ++place) {
      for (const std::string& character : odd) {
        std::string text = std::string(place, 'm') + character + std::string(length - place - 1, 'M');
        std::string lower = text, upper = text;
        for (char& c : lower) c = static_cast<char>(c & 0x80 ? c : std::tolower(c));
        for (char& c : upper) c = static_cast<char>(c & 0x80 ? c : std::toupper(c));
        if (character == "é") upper.replace(place, character.size(), "É");
        for (TextEncoding encoding : {kEncodingASCII, kEncodingUTF8}) {
          if (character == "é" && encoding == kEncodingASCII) continue;
          string lowered = Lowercase(Text(text, encoding)), raised = Uppercase(Text(text, encoding));
          ASSERT_EQ(UTF8Of(lowered), lower) << text;
          ASSERT_EQ(UTF8Of(raised), upper) << text;
          ASSERT_EQ(std::memcmp(lowered.CString() + lowered.Length(), "\0\0\0", 4), 0) << text;
          ASSERT_EQ(std::memcmp(raised.CString() + raised.Length(), "\0\0\0", 4), 0) << text;
        }
      }
    }
  }
}

// Texts tagged ASCII or UTF-8 change case a word at a time until a byte from 0x80 up sends them the long way; seeded
// bytes of every value, at every length to 40, give what the walk by characters gives, or for ASCII the C library.
TEST(StringFunctions, ChangeTheCaseOfAnyBytesAsTheWalkByCharacters) {
  std::mt19937 random(23);
  for (TextEncoding encoding : {kEncodingASCII, kEncodingUTF8}) {
    std::vector<size_t> lengths(41);
    std::iota(lengths.begin(), lengths.end(), 0);
    lengths.insert(lengths.end(), {200, 400});
    for (size_t length : lengths) {
      for (int round = 0; round < 20; ++round) {
        std::string bytes(length, 0);
        int top = round % 2 ? 0x100 : 0x80;
        for (char& c : bytes) c = static_cast<char>(round % 4 < 2 ? random() % top : "aZ{@\xC3\xA9"[random() % 6]);
        bool ascii = std::ranges::none_of(bytes, [](char c) { return c & 0x80; });
        for (Casing casing : {Casing::kUpper, Casing::kLower}) {
          std::string expected(ChangeCase(std::string_view(bytes), encoding, casing).Bytes());
          if (ascii) {
            for (char& c : expected = bytes)
              c = static_cast<char>(casing == Casing::kUpper ? std::toupper(c) : std::tolower(c));
          }
          string text(bytes, encoding);
          string changed = ChangeCase(text, casing);
          ASSERT_EQ(changed.Bytes(), expected) << testing::PrintToString(bytes) << " in " << encoding;
          ASSERT_EQ(changed.Encoding(), length ? encoding : kEncodingASCII);
          if (length) {
            ASSERT_EQ(std::memcmp(changed.CString() + changed.Length(), "\0\0\0", 4), 0);
          }
          // The exported function gives the same, and ASCII text that does not change comes back itself, with a
          // reference for the caller.
          string exported = string::Adopt((casing == Casing::kUpper ? StringUCase : StringLCase)(text.get()));
          ASSERT_EQ(exported.Bytes(), expected);
          ASSERT_EQ(exported.Encoding(), changed.Encoding());
          if (length && ascii && expected == bytes) {
            ASSERT_EQ(exported.get(), text.get());
            ASSERT_EQ(text.get()->count, 3);
          }
        }
      }
    }
  }
}

TEST(StringFunctions, WorkByCharactersInEveryEncoding) {
  // In Shift-JIS the second byte of 表 is a backslash and that of Ｂ is an "a".
  struct {
    TextEncoding encoding;
    std::string small, capital, other, space;
  } cases[] = {
      {kEncodingUTF8, "é", "É", "😀", "\u3000"},
      {kEncodingUTF16, "я", "Я", "尀", "\u3000"},
      {kEncodingUTF16BE, "é", "É", "慜", "\u2003"},
      {kEncodingUTF32, "é", "É", "😀", "\u00A0"},
      {kEncodingMacRoman, "é", "É", "∆", "\u00A0"},
      {kWindows1252, "š", "Š", "€", "\u00A0"},
      {kShiftJIS, "ｂ", "Ｂ", "表", "\u3000"},
      {kEUCJapanese, "я", "Я", "丂", "\u3000"},
      {kEBCDIC, "é", "É", "¢", "\t"},
      {4, "é", "É", "ب", "\u00A0"},   // Mac Arabic
      {37, "þ", "Þ", "€", "\u00A0"},  // Mac Icelandic
      {528, "ș", "Ș", "€", "\u00A0"},
      {2567, "ẳ", "Ẳ", "~", "\t"},  // VISCII writes six capitals with control bytes
  };
  for (auto& [encoding, small, capital, other, space] : cases) {
    SCOPED_TRACE(encoding);
    string text = Text(other + capital + "\\a" + small + "\\" + other, encoding);
    EXPECT_EQ(StringDBCSLen(text.get()), 7);
    EXPECT_EQ(UTF8Of(Mid(text, 2, 3)), capital + "\\a");
    EXPECT_EQ(UTF8Of(Left(text, 1) + Right(text, 2)), other + "\\" + other);
    EXPECT_EQ(countFields(text, "\\"), 3);
    EXPECT_EQ(UTF8Of(nthField(text, "\\", 2)), "a" + small);
    EXPECT_EQ(UTF8Of(replaceAll(text, "A", "-")), other + capital + "\\-" + small + "\\" + other);
    EXPECT_EQ(replaceAll(text, Text(small), "-").Bytes(), Text(other + "-\\a-\\" + other, encoding).Bytes());
    EXPECT_EQ(UTF8Of(Uppercase(text)), other + capital + "\\A" + capital + "\\" + other);
    EXPECT_EQ(UTF8Of(Titlecase(Text("a" + capital + space + small + "-B", encoding))),
              "A" + small + space + capital + "-b");
    EXPECT_EQ(Trim(Text(space + " ", encoding) + text + Text("\r" + space, encoding)).Bytes(), text.Bytes());
    EXPECT_EQ(RuntimeStringCompare(Lowercase(text).get(), text.get()), 0);
    EXPECT_EQ(Join(split(text, string()), string()).Bytes(), text.Bytes());
    EXPECT_EQ(split(text, string()).size(), 7u);

    int32_t position = IsDoubleByte(encoding) ? Left(text, 3).Length() + 1 : 4;
    EXPECT_EQ(StringInStr(2, text.get(), Text("A" + capital, encoding).get()), position);
    EXPECT_EQ(StringInStr(position + 1, text.get(), string("a").get()), 0);
  }
}

TEST(StringFunctions, CutSlicesToTheText) {
  for (TextEncoding encoding : {TextEncoding{kEncodingUTF8}, TextEncoding{kEncodingUTF16}, kShiftJIS}) {
    string text = Text("aяcdef", encoding);
    struct {
      int32_t start, length;
      std::string_view slice;
    } cases[] = {{0, 3, "aя"},
                 {7, 1, ""},
                 {3, 0, ""},
                 {-5, 3, ""},
                 {5, INT32_MAX, "ef"},
                 {INT32_MAX, INT32_MAX, ""},
                 {INT32_MIN, INT32_MAX, ""}};
    for (auto [start, length, slice] : cases) EXPECT_EQ(TakeText(StringDBCSMid3(text.get(), start, length)), slice);
    for (const string& whole : {Left(text, INT32_MAX), Right(text, INT32_MAX), Mid(text, INT32_MIN), Trim(text)}) {
      EXPECT_EQ(whole.get(), text.get());
    }
  }
  EXPECT_EQ(TakeBytes(StringMid3(string("abcdef").get(), -1, 4)), "ab");
  EXPECT_EQ(TakeBytes(StringLeft(Text("hé").get(), 2)), "h\xC3");
  string wide = Text(std::string(40, 'x') + "ééééééééééz");
  EXPECT_EQ(UTF8Of(Mid(wide, 50)), "éz");
  EXPECT_EQ(DBCSCharStartPos(Text("a表b", kShiftJIS), 3), 4);
  EXPECT_EQ(DBCSCharEndPos(Text("a表b", kShiftJIS), 2), 3);
}

// A continuation byte that opens UTF-8 text, or a part of a code unit that ends UTF-16 or UTF-32 text, is a character
// of its own to Left, Mid and Split, and so to Len and to the positions that InStr gives.
TEST(StringFunctions, CountStrayBytesAsTheSlicesTakeThem) {
  struct {
    TextEncoding encoding;
    std::string_view text, last;
    int32_t length;
  } cases[] = {
      {kEncodingUTF8,
       "\xA9"
       "a",
       "a", 2},
      {kEncodingUTF8,
       "\xA9\xA9\xC3\xA9"
       "a",
       "a", 3},
      {kEncodingUTF16, "a\0b"sv, "b", 2},
      {kEncodingUTF16BE, "\0ab"sv, "b", 2},
      {kEncodingUTF32, "a\0\0\0b\0\0"sv, "b\0\0"sv, 2},
  };
  for (auto& [encoding, bytes, last, length] : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    string text(bytes, encoding);
    EXPECT_EQ(StringDBCSLen(text.get()), length);
    EXPECT_EQ(split(text, string()).size(), static_cast<size_t>(length));
    EXPECT_EQ(Mid(text, length).Bytes(), last);
    EXPECT_EQ(Right(text, 1).Bytes(), last);
    EXPECT_EQ(StringInStr(1, text.get(), string(last, encoding).get()), length);
  }
}

TEST(StringFunctions, TrimWithoutConverting) {
  EXPECT_EQ(Trim(string(" \xCA\n", kEncodingUnknown)).Bytes(), "\xCA");
  EXPECT_EQ(Trim(string(" \xF0\t", kMacTamil)).Bytes(), "\xF0");
  EXPECT_EQ(RTrim(string("a \x80 ", kEncodingUTF8)).Bytes(), "a \x80");
  EXPECT_EQ(LTrim(string("\0 \xD8\0"sv, kEncodingUTF16BE)).Bytes(), "\xD8\0"sv);
  EXPECT_TRUE(Trim(Text(" \u3000")).IsEmpty());
}

TEST(StringFunctions, TurnCharactersIntoCodesAndBack) {
  EXPECT_EQ(StringDBCSAsc(Text("€").get()), 0x20AC);
  EXPECT_EQ(StringDBCSAsc(Text("€", kEncodingUTF16BE).get()), 0x20AC);
  EXPECT_EQ(StringDBCSAsc(Text("表", kShiftJIS).get()), 0x955C);
  EXPECT_EQ(StringDBCSAsc(Text("가", kJohab).get()), 0x8861);
  EXPECT_EQ(StringDBCSAsc(string("\xE9", kEncodingUTF8).get()), 0xE9);
  EXPECT_EQ(TakeBytes(StringDBCSChr(0x8140)), "\x81\x40");
  EXPECT_EQ(string::Adopt(StringDBCSChr(65)).Encoding(), kEncodingASCII);
  EXPECT_EQ(string::Adopt(StringChr(233)).Encoding(), kEncodingUnknown);
}

TEST(StringFunctions, StripAmpersands) {
  struct {
    std::string_view caption, stripped;
    uint32_t mnemonic;
  } cases[] = {{"&File", "File", 'F'}, {"Save && Exit&", "Save & Exit", 0}, {"&a&яb", "aяb", u'я'}};
  for (TextEncoding encoding : {TextEncoding{kEncodingUTF8}, TextEncoding{kEncodingUTF16}, kShiftJIS}) {
    for (auto [caption, stripped, mnemonic] : cases) {
      uint32_t found = 1;
      EXPECT_EQ(UTF8Of(StripAmpersand(Text(caption, encoding), &found)), stripped);
      EXPECT_EQ(found, mnemonic);
    }
  }
  // In EBCDIC the ampersand is 0x50, and 0x26 is the control character U+0017.
  uint32_t found = 0;
  EXPECT_EQ(UTF8Of(StripAmpersand(Text("Save && E&xit\x17!", kEBCDIC), &found)), "Save & Exit\x17!");
  EXPECT_EQ(found, 'x');
}

TEST(Casing, FollowsTheFixedTable) {
  EXPECT_EQ(SimpleCaseFoldings().size(), 724u);
  EXPECT_EQ(UTF8Of(ChangeCase("ιμςσ ǆßıÿ \U00010061", kEncodingUTF8, Casing::kUpper)), "ΙΜΣΣ ǄßıŸ \U00010061");
  EXPECT_EQ(UTF8Of(ChangeCase("\u00B5\u212Aςϲİ", kEncodingUTF8, Casing::kLower)), "\u03BCkσσİ");
  EXPECT_EQ(ChangeCase("a\x80z\xE2,\xC1\xA1\xF0", kEncodingUTF8, Casing::kUpper).Bytes(), "A\x80Z\xE2,\xC1\xA1\xF0");
}

// Searching and in-place conversion would overrun if this broke.
TEST(Casing, NeverLengthensACharacter) {
  char bytes[kUTF8EncodeRoom];
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    ASSERT_EQ(UTF8Encode(UnicodeCharToUpper(code), bytes), UTF8Encode(code, bytes)) << code;
    ASSERT_LE(UTF8Encode(UnicodeCharToLower(code), bytes), UTF8Encode(code, bytes)) << code;
  }
}

TEST(Comparison, OrdersByMode) {
  struct {
    string a, b;
    int relational, modes[3];
  } cases[] = {
      {"abc", "ABC", 0, {1, 1, 1}},
      {"a", "B", -1, {1, -1, -1}},
      {"ab", "Ac", -1, {1, 1, -1}},
      {"ab", "abc", -1, {-1, -1, -1}},
      {"_", "a", 1, {-1, 1, 1}},
      {Text("_"), Text("a"), 1, {-1, -1, -1}},
      {"", "a", -1, {-1, -1, -1}},
      {Text("é", kEncodingMacRoman), Text("É"), 0, {-1, 1, 1}},
      {Text("λόγος"), Text("ΛΌΓΟΣ", kEncodingUTF16), 0, {1, 1, 1}},
      // A byte of ASCII's that the encoding reads as another character sorts as that character.
      {Text("₩", kJohab), "]", 1, {-1, 1, 1}},
      {Text("‾", 1576), "\x7F", 1, {-1, 1, 1}},
      {Text("ÿ", kEncodingUTF16LE), Text("Ɓ", kEncodingUTF16LE), -1, {1, -1, -1}},
      // Bytes that their encoding cannot read are no "?": such texts compare by their bytes.
      {Text("?"), string("\x83", kShiftJIS), -1, {-1, -1, -1}},
      {Text("?"), string("\0\xD8"sv, kEncodingUTF16LE), 1, {1, 1, 1}},
      // So do two texts of one encoding that keeps shift state, which are otherwise compared by their code points.
      {string("?", kISO2022JP), string("\x80", kISO2022JP), -1, {-1, -1, -1}},
      {string("a\x81", kISO2022JP), string("A\x80", kISO2022JP), 1, {1, 1, 1}},
      {string("?", kUTF7), string("\xE9", kUTF7), -1, {-1, -1, -1}},
      // Yet their characters come first: a byte of a shifted run is no letter whose case could be ignored.
      {string("\x1B$B0A\x1B(B\x80", kISO2022JP), string("\x1B$B0a\x1B(B\x80", kISO2022JP), 1, {-1, 1, 1}},
      {string("+ZeU-\xE9", kUTF7), string("+zeU-\xE9", kUTF7), -1, {-1, -1, -1}},
      {string("ABC\x80", kISO2022JP), string("abc\x80", kISO2022JP), 0, {-1, -1, -1}},
      {Text(std::string(70'000, 'a') + "亜", kShiftJIS),
       Text(std::string(70'000, 'A') + "表", kShiftJIS),
       -1,
       {1, -1, -1}},
  };
  for (auto& [a, b, relational, modes] : cases) {
    SCOPED_TRACE(UTF8Of(Right(a, 5)));
    EXPECT_EQ(RuntimeStringCompare(a.get(), b.get()), relational);
    EXPECT_EQ(RuntimeStringCompare(b.get(), a.get()), -relational);
    for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(StringStrCompare(a.get(), b.get(), mode), modes[mode]) << mode;
  }
}

TEST(Search, CountsFromAnyStart) {
  struct {
    int32_t start;
    string text, needle;
    int32_t characters, bytes;
  } cases[] = {
      {1, "Hello", "LL", 3, 0},
      {INT32_MIN, "Hello", "ll", 3, 3},
      {INT32_MAX, "Hello", "o", 0, 0},
      {5, "abc", "", 5, 5},
      {1, "", "", 0, 0},
      {3, Text("aébc"), "c", 4, 5},
      {1, Text("aébc"), Text("É", kEncodingMacRoman), 2, 0},
      {1, "what?", Text("é"), 0, 0},
      {1, Text("😀a", kEncodingUTF16BE), "a", 3, 6},
  };
  for (auto& [start, text, needle, characters, bytes] : cases) {
    EXPECT_EQ(StringExtendsInStr(text.get(), start, needle.get()), characters) << UTF8Of(text);
    EXPECT_EQ(StringExtendsInStrB(text.get(), start, needle.get()), bytes) << UTF8Of(text);
  }
  EXPECT_EQ(InStrTextBytes(1, Text("aébc"), "B"), 4);
}

// A needle that is a piece of a character, as malformed bytes or half a code unit, matches that piece where it stands
// alone, and never inside a whole character, whose bytes a replacement would otherwise tear apart.
TEST(Search, MatchesWholeCharactersOnly) {
  constexpr TextEncoding kGB18030 = 1586, kEUCKorean = 2368;
  struct {
    TextEncoding encoding;
    std::string_view text, needle;
    int32_t found;
  } cases[] = {
      {kEncodingUTF8, "x\xC3\xA9", "\xC3", 0},          // the lead byte of é
      {kEncodingUTF8, "x\xC3\xA9", "\xA9", 0},          // its continuation byte
      {kEncodingUTF8, "x\xE6\x97\xA5", "\xE6\x97", 0},  // the start of 日
      {kEncodingUTF8, "x\xC3y", "\xC3", 2},             // a lead byte alone
      {kEncodingUTF8, "\xC3\xA9\xA9", "\xA9", 0},       // a continuation byte, which Len counts with é
      {kEncodingUTF8,
       "\xA9"
       "a",
       "\xA9", 1},                              // one that opens the text
      {kEncodingUTF16, "a\0,\0b\0"sv, ",", 0},  // the first byte of a unit
      {kEncodingUTF16, "a\0,"sv, ",", 2},       // half a unit at the end
      {kEncodingUTF32LE, "a\0\0\0,\0\0\0"sv, ",\0"sv, 0},
      {kShiftJIS, "x\x83\x41", "\x83", 0},             // the lead byte of ア
      {kEUCKorean, "x\xB0\xA1", "\xB0", 0},            // the lead byte of 가
      {kGB18030, "x\x81\x30\x81\x30", "\x81\x30", 0},  // half of U+0080
  };
  for (auto& [encoding, text, needle, found] : cases) {
    SCOPED_TRACE(testing::PrintToString(needle) + " in " + testing::PrintToString(text));
    string source(text, encoding), find(needle, encoding);
    EXPECT_EQ(StringInStr(1, source.get(), find.get()), found);
    EXPECT_EQ(countFields(source, find), found ? 2 : 1);
    EXPECT_EQ(replaceAll(source, find, "-").get() == source.get(), found == 0);
  }
}

// A needle with bytes that its own encoding cannot read is not the "?" that its conversion writes for them, as the
// fields already hold.
TEST(Search, FindsNoNeedleThatCannotBeConverted) {
  const string needles[] = {string("\x83", kShiftJIS), string("\0\xD8"sv, kEncodingUTF16LE), string("\x81\x30", 1586)};
  for (TextEncoding encoding : {TextEncoding{kEncodingUTF8}, TextEncoding{kEncodingUTF16},
                                TextEncoding{kEncodingUTF16BE}, TextEncoding{kEncodingMacRoman}, kShiftJIS}) {
    string text = Text("a?b", encoding);
    for (const string& needle : needles) {
      if (needle.Encoding() == encoding) continue;
      SCOPED_TRACE(testing::PrintToString(needle.Bytes()) + " in " + std::to_string(encoding));
      EXPECT_EQ(StringInStr(1, text.get(), needle.get()), 0);
      EXPECT_EQ(countFields(text, needle), 1);
    }
  }
  EXPECT_EQ(StringInStr(1, Text("a?é").get(), string("\x8E", kEncodingMacRoman).get()), 3);
}

// Nor is the "?" that a text's own conversion writes for its unreadable bytes the "?" of a needle in another encoding,
// while a "?" of the text itself is still found where its converted form has it.
TEST(Search, FindsNoQuestionMarkForBytesThatTheTextCannotRead) {
  constexpr TextEncoding kGB18030 = 1586;
  struct {
    std::string_view text;
    TextEncoding encoding;
    int32_t start;
    const char* needle;
    TextEncoding needleEncoding;
    int32_t found;
  } cases[] = {
      {"a\x83", kShiftJIS, 1, "?", kEncodingUTF8, 0},
      {"a\x83", kShiftJIS, 1, "?", kEncodingUTF16, 0},
      {"a\x83", kShiftJIS, 1, "a?", kEncodingUTF8, 0},
      {"\x83?\x93\xFA?", kShiftJIS, 1, "?", kEncodingUTF8, 2},
      {"\x83?\x93\xFA?", kShiftJIS, 3, "?", kEncodingUTF8, 4},
      {"\x83?\x93\xFA?", kShiftJIS, 1, "日?", kEncodingUTF16, 3},
      {"\x83?\x93\xFA?", kShiftJIS, 1, "日", kEncodingUTF8, 3},
      {"a\x81", kGB18030, 1, "?", kEncodingUTF8, 0},
      {"a\0\0\xD8"sv, kEncodingUTF16LE, 1, "?", kEncodingUTF8, 0},
      {"\0\xD8?\0"sv, kEncodingUTF16LE, 1, "?", kEncodingUTF8, 2},
      {"\0\xD8?\0"sv, kEncodingUTF16LE, 1, "?", kEncodingMacRoman, 2},
      // Text that keeps shift state is searched by its code points, whether or not the needle is converted.
      {"a\x80", kISO2022JP, 1, "?", kEncodingUTF8, 0},
      {"a\x80", kISO2022JP, 1, "?", kEncodingASCII, 0},
      {"\x1B$B\xFF\xFF\x1B(Ba?", kISO2022JP, 1, "?", kEncodingUTF8, 3},
      {"\x1B$B\xFF\xFF\x1B(Ba?", kISO2022JP, 1, "a?", kEncodingASCII, 2},
      {"\x1B$B!!\x1B(B\x80?", kISO2022JP, 1, "?", kEncodingUTF16, 3},
      {"a+Z?", kUTF7, 1, "?", kEncodingUTF8, 0},
      {"a+Z?", kUTF7, 1, "?", kUTF7, 0},
      {"+Z-?", kUTF7, 1, "?", kEncodingMacRoman, 2},
      // A pair that a shift makes of a "?" and another byte, and that stands for nothing.
      {"\x1B$B\x26?\x1B(B", kISO2022JP, 1, "?", kEncodingUTF8, 0},
      {"\x1B$B\x26?\x1B(B", kISO2022JP, 1, "?", kEncodingUTF16, 0},
      {"\x1B$B\x26?\x1B(B?", kISO2022JP, 1, "?", kEncodingASCII, 2},
  };
  for (auto& [text, encoding, start, needle, needleEncoding, found] : cases) {
    SCOPED_TRACE(testing::PrintToString(text) + " " + needle);
    EXPECT_EQ(StringInStr(start, string(text, encoding).get(), Text(needle, needleEncoding).get()), found);
  }
  EXPECT_EQ(StringInStr(1, string("a?", kISO2022JP).get(), string("\x80", kISO2022JP).get()), 0);
}

// Where InStr finds a needle, the text holds it from the start of that character, and a needle cut out of the text is
// found no later than where it was cut: in seeded texts of malformed bytes too, under every kind of tag.
TEST(Search, FindsNeedlesWhereTheirCharactersStart) {
  constexpr TextEncoding kGB18030 = 1586, kEUCKorean = 2368;
  const TextEncoding tags[] = {kEncodingUTF8, kEncodingUTF16, kEncodingUTF16BE, kEncodingUTF32, kEncodingMacRoman,
                               kShiftJIS,     kGB18030,       kEUCKorean,       kEBCDIC};
  constexpr auto kBytes = "\0 ,aA\\09\x80\x81\x83\xA1\xA9\xB0\xC3\xD8\xE6\xFF"sv;
  std::mt19937 random(3);
  auto noise = [&](size_t most, TextEncoding encoding) {
    std::string bytes(random() % most, '\0');
    for (char& byte : bytes) byte = kBytes[random() % kBytes.size()];
    return string(bytes, encoding);
  };
  for (int round = 0; round < 5'000; ++round) {
    TextEncoding encoding = tags[random() % std::size(tags)];
    string text = noise(24, encoding);
    int32_t from = 1 + random() % (StringDBCSLen(text.get()) + 1);
    string cut = Mid(text, from, 1 + random() % 3), needle = round % 2 ? cut : noise(4, encoding);
    int32_t found = StringInStr(1, text.get(), needle.get());
    SCOPED_TRACE(testing::PrintToString(needle.Bytes()) + " in " + testing::PrintToString(text.Bytes()));
    bool inBytes = IsDoubleByte(encoding);
    if (found == 0) {
      ASSERT_TRUE(text.IsEmpty() || needle.get() != cut.get());
      continue;
    }
    size_t offset = inBytes ? found - 1 : Left(text, found - 1).Length();
    ASSERT_EQ(RuntimeStringCompare(mid(text, offset, needle.Length()).get(), needle.get()), 0) << found;
    if (needle.get() == cut.get() && !inBytes) {
      ASSERT_LE(found, from);
    }
  }
}

TEST(Search, AgreesWithAPlainSearch) {
  std::mt19937 random(1);
  for (int round = 0; round < 2000; ++round) {
    std::string small, mixed;
    for (int i = random() % 120; i >= 0; --i) {
      small += "ab"[random() % 2];
      mixed += random() % 2 ? small.back() : ASCIIToUpper(small.back());
    }
    std::string needle = small.substr(random() % small.size(), 1 + random() % 40);
    int64_t start = random() % small.size(), expected = small.find(needle, start);
    ASSERT_EQ(InStrB(start, Text(small), Text(needle)), expected);
    ASSERT_EQ(InStr(start, Text(mixed), Text(needle)), expected);
    ASSERT_EQ(InStr(start, Text(mixed, kEncodingUTF16BE), needle.c_str()), expected);

    size_t matches = 0;
    for (size_t at = small.find(needle); at != std::string::npos; at = small.find(needle, at + needle.size()))
      ++matches;
    ASSERT_EQ(Finder(Text(needle)).Count(small), matches) << small << " " << needle;
    ASSERT_EQ(Finder(Text(needle), kEncodingUTF8).Count(mixed), matches) << mixed << " " << needle;
    ASSERT_EQ(Finder(Text("b")).Count(small), std::ranges::count(small, 'b')) << small;
  }
}

std::vector<std::string> Texts(const std::vector<string>& texts) {
  std::vector<std::string> result;
  for (const string& text : texts) result.push_back(UTF8Of(text));
  return result;
}

TEST(Fields, LieBetweenSeparators) {
  for (auto [index, field] : {std::pair(0, ""), {1, "a"}, {3, ""}, {4, "c"}, {5, ""}}) {
    EXPECT_EQ(UTF8Of(nthField("a,b,,c", ",", index)), field);
  }
  EXPECT_EQ(UTF8Of(nthFieldB("AxBXc", "x", 2)), "BXc");
  EXPECT_EQ(UTF8Of(nthField("abc", "", 1)), "");
  EXPECT_EQ(countFields("", ","), 0);
  EXPECT_EQ(countFieldsB("abc", ""), 1);
  EXPECT_THAT(Texts(split("xAXXbx", "x")), ElementsAre("", "A", "", "b", ""));
  EXPECT_THAT(Texts(split("what? no", Text("é"))), ElementsAre("what? no"));
  EXPECT_THAT(Texts(SplitString(":a:b:", ':')), ElementsAre("", "a", "b"));
  EXPECT_THAT(Texts(SplitString(Text("a§b", kEncodingMacRoman), 0xA7)), ElementsAre("a", "b"));
  EXPECT_EQ(ExtractKeyValuePairs("a=1", "=", "&").size(), 1u);
  auto pairs = ExtractKeyValuePairs("a=1&c&b=2=3", "=", "&");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(UTF8Of(pairs[1].key + pairs[1].value), "b2");
}

// Split finds all its separators at once, and a separator of one byte in one pass over blocks; field by field, they
// are looked for one at a time. Seeded texts of every length to 40 from pieces that make overlapping, adjacent and
// case-folded matches, in each encoding, raw bytes among them, must give the same fields both ways; the long texts hold
// more separators than a short line's list keeps in place.
TEST(Fields, SplitAsTheyAreFoundOneByOne) {
  const TextEncoding encodings[] = {kEncodingUTF8,     kEncodingUTF16, kEncodingUTF16BE, kEncodingUTF16LE,
                                    kEncodingMacRoman, kWindows1252,   kEncodingASCII,   kEncodingUnknown};
  using namespace std::literals;
  const std::string_view pieces[] = {"a", "A", "b",    ",",    ",,",   "ab",  "aB",
                                     "é", "É", "\x8E", "\0"sv, "\xFF", "xyz", "  "};
  const std::pair<std::string_view, TextEncoding> separators[] = {
      {",", kEncodingASCII},   {"a", kEncodingASCII},     {"\0"sv, kEncodingUnknown}, {"\x8E", kEncodingUnknown},
      {",,", kEncodingUTF8},   {"aB", kEncodingMacRoman}, {"é", kEncodingUTF8},       {"é", kEncodingMacRoman},
      {"aba", kEncodingASCII}, {", ,", kEncodingUTF16},   {"xyza", kEncodingUTF8},    {"\xFF\xFF", kEncodingUnknown},
  };
  std::mt19937 random(23);
  for (TextEncoding encoding : encodings) {
    std::vector<size_t> lengths(41);
    std::iota(lengths.begin(), lengths.end(), 0);
    lengths.insert(lengths.end(), {200, 400});
    for (size_t length : lengths) {
      std::string bytes;
      while (bytes.size() < length) bytes += pieces[random() % std::size(pieces)];
      bytes.resize(length);
      string text(bytes, encoding);
      for (const auto& [separatorBytes, separatorEncoding] : separators) {
        string separator(separatorBytes, separatorEncoding);
        for (bool byteMode : {false, true}) {
          SCOPED_TRACE(testing::PrintToString(bytes) + " in " + std::to_string(encoding) + " at " +
                       testing::PrintToString(separatorBytes) + (byteMode ? " as bytes" : ""));
          std::vector<std::string> expected;
          int32_t count = byteMode ? countFieldsB(text, separator) : countFields(text, separator);
          for (int32_t i = 1; i <= count; ++i) {
            string field = byteMode ? nthFieldB(text, separator, i) : nthField(text, separator, i);
            expected.push_back(std::string(field.Bytes()) + "/" + std::to_string(field.Encoding()));
          }
          std::vector<std::string> fields;
          auto array = Adopt((byteMode ? StringSplitB : StringSplit)(text.get(), separator.get()));
          for (int32_t i = 0; i < ElementCount(array.get()); ++i) {
            string field = GetElement<string>(array.get(), i);
            fields.push_back(std::string(field.Bytes()) + "/" + std::to_string(field.Encoding()));
          }
          ASSERT_EQ(fields, expected);
        }
      }
    }
  }
}

// A long text's separators are counted before they are found, a short one's are not; both give every field.
TEST(Fields, SplitLongTextsAtEverySeparator) {
  for (std::string_view piece : {",", "a,", "ab,,c"}) {
    for (size_t repeats : {3, 1000, 3000}) {
      std::string bytes;
      for (size_t i = 0; i < repeats; ++i) bytes += piece;
      std::vector<std::string> expected(1);
      for (char c : bytes) {
        if (c == ',') {
          expected.emplace_back();
        } else {
          expected.back().push_back(c);
        }
      }
      std::vector<std::string> fields;
      for (const string& field : split(string(bytes, kEncodingUTF8), ",")) fields.emplace_back(field.Bytes());
      EXPECT_EQ(fields, expected) << piece << " " << repeats;
    }
  }
}

std::vector<std::string> Fields(RuntimeArray* array) {
  std::vector<std::string> fields;
  for (int32_t i = 0; i < ElementCount(array); ++i) {
    string field = GetElement<string>(array, i);
    fields.push_back(std::string(field.Bytes()) + "/" + std::to_string(field.Encoding()));
  }
  RuntimeUnlockArray(array);
  return fields;
}

// Short texts change case, and are split, a word at a time; at the end of a page, texts of every length to 40 in every
// encoding, split at separators of one to four bytes that end a page too, give what copies of them give elsewhere.
TEST(StringFunctions, ReadNoWordBeyondATextAndItsZeros) {
  const TextEncoding encodings[] = {kEncodingUTF8,     kEncodingUTF16, kEncodingUTF16BE, kEncodingUTF16LE,
                                    kEncodingMacRoman, kWindows1252,   kEncodingASCII,   kEncodingUnknown};
  using namespace std::literals;
  const std::string_view pieces[] = {"a", "Z", "m", ",", ";,", "\xC3\xA9", "\x8E", "\0"sv, "\xFF", "  ", "q"};
  const std::pair<std::string_view, TextEncoding> separators[] = {
      {",", kEncodingASCII},   {";,", kEncodingUTF8},       {"aZ", kEncodingUTF8},       {"\xC3\xA9", kEncodingUTF8},
      {"m,m", kEncodingASCII}, {", ,a", kEncodingMacRoman}, {"\0\0"sv, kEncodingUnknown}};
  TextAtAPageEnd textPage, separatorPage;
  std::mt19937 random(29);
  for (TextEncoding encoding : encodings) {
    for (size_t length = 1; length <= 40; ++length) {
      for (int round = 0; round < 4; ++round) {
        std::string bytes;
        while (bytes.size() < length) bytes += pieces[random() % std::size(pieces)];
        bytes.resize(length);
        SCOPED_TRACE(testing::PrintToString(bytes) + " in " + std::to_string(encoding));
        string text = textPage.Place(bytes, encoding), copy(bytes, encoding);
        for (auto casing : {StringUCase, StringLCase, StringTitleCase}) {
          string changed = string::Adopt(casing(text.get())), expected = string::Adopt(casing(copy.get()));
          ASSERT_EQ(changed.Bytes(), expected.Bytes());
          ASSERT_EQ(changed.Encoding(), expected.Encoding());
        }
        for (const auto& [separatorBytes, separatorEncoding] : separators) {
          string separator = separatorPage.Place(separatorBytes, separatorEncoding);
          string separatorCopy(separatorBytes, separatorEncoding);
          for (auto split : {StringSplit, StringSplitB}) {
            ASSERT_EQ(Fields(split(text.get(), separator.get())), Fields(split(copy.get(), separatorCopy.get())))
                << testing::PrintToString(separatorBytes);
          }
        }
      }
    }
  }
}

TEST(Fields, AreReplacedWithoutLosingACharacter) {
  struct {
    string text, find, replacement;
    std::string_view first, all;
  } cases[] = {
      {"Hello", "L", "r", "Herlo", "Herro"},
      {"aaaa", "aa", "", "aa", ""},
      {"aba", "a", "aa", "aaba", "aabaa"},
      {"why?", Text("é"), "x", "why?", "why?"},
      {"cafe e", "e", Text("é"), "café e", "café é"},
      {Text("é-é-", kEncodingMacRoman), "-", Text("表", kShiftJIS), "é表é-", "é表é表"},
  };
  for (auto& [text, find, replacement, first, all] : cases) {
    EXPECT_EQ(TakeText(StringReplace(text.get(), find.get(), replacement.get())), first);
    EXPECT_EQ(TakeText(StringReplaceAll(text.get(), find.get(), replacement.get())), all);
  }
  EXPECT_EQ(replaceAll("cafe", "e", Text("é")).Encoding(), kEncodingUTF8);
  string hello = "Hello";
  EXPECT_EQ(replaceAllB(hello, "L", "x").get(), hello.get());
  EXPECT_EQ(UTF8Of(replaceB(hello, "l", "LL")), "HeLLlo");
}

TEST(Fields, AreJoinedInAnEncodingThatHoldsThemAll) {
  const string ascii[] = {"a", "", "b"}, mixed[] = {Text("é", kEncodingMacRoman), Text("я", kEncodingUTF16BE)};
  EXPECT_EQ(UTF8Of(Join(ascii, Text("·", kWindows1252))), "a··b");
  EXPECT_EQ(UTF8Of(Join(ascii, Text("·", kEncodingUTF16))), "a··b");
  EXPECT_EQ(Join(mixed, "+").Bytes(), "é+я");
  EXPECT_EQ(Join(std::span(mixed, 1), "+").get(), mixed[0].get());
}

// Johab reads the byte of ASCII's backslash as a won sign, and VISCII that of a control as a capital: an ASCII
// separator, replacement or delimiter with such a byte stands for its own character, which those texts do not hold.
TEST(Fields, TakeASCIIForItsOwnCharactersInEncodingsThatReadItsBytesOtherwise) {
  for (auto [encoding, character, ascii] : {std::tuple{1296u, "₩", "\\"}, {2567u, "Ẳ", "\x02"}}) {
    string text = Text("a"s + character + "b", encoding);
    EXPECT_EQ(countFields(text, ascii), 1) << encoding;
    EXPECT_EQ(UTF8Of(nthField(text, ascii, 2)), "") << encoding;
    EXPECT_EQ(UTF8Of(replaceAll(text, "b", ascii)), "a"s + character + ascii) << encoding;
    const string fields[] = {Text(character, encoding), "b"};
    EXPECT_EQ(UTF8Of(Join(fields, ascii)), character + std::string(ascii) + "b") << encoding;
    string appended = text;
    appended += ascii;
    EXPECT_EQ(UTF8Of(appended), UTF8Of(text) + ascii) << encoding;
    EXPECT_EQ(UTF8Of(text + ascii[0]), UTF8Of(text) + ascii) << encoding;
    EXPECT_FALSE(fields[0].ContainsOnlyASCII()) << encoding;
  }
}

TEST(Fields, LineEndingsAreWholeUnits) {
  EXPECT_EQ(ReplaceLineEndings("a\r\nb\r\r\nc\n", "|").Bytes(), "a|b||c|");
  EXPECT_EQ(UTF8Of(ReplaceLineEndings(Text("č\r\nਊ", kEncodingUTF16), "|")), "č|ਊ");
  EXPECT_EQ(UTF8Of(ReplaceLineEndings("a\r\nb", Text("¶", kEncodingUTF16))), "a¶b");
  EXPECT_EQ(UTF8Of(ReplaceLineEndings("a\r\nb", Text("¶", kEncodingMacRoman))), "a¶b");
  // In EBCDIC a line feed is 0x25, and 0x0A is another control.
  for (const string& replacement : {Text("|", kEBCDIC), string()}) {
    std::string_view ended = replacement.IsEmpty() ? "abcd\u008E" : "a|b|c|d\u008E";
    EXPECT_EQ(UTF8Of(ReplaceLineEndings(Text("a\nb\r\nc\rd\u008E", kEBCDIC), replacement)), ended);
  }
}

// What this finds, the sanitizers or the time limit report.
TEST(StringFunctions, SurviveMalformedBytesUnderEveryTag) {
  const TextEncoding tags[] = {kEncodingUTF8,    kEncodingUTF16, kEncodingUTF16BE, kEncodingUTF32, kEncodingUTF32BE,
                               kEncodingUnknown, kEncodingASCII, kShiftJIS,        kEUCJapanese,   kJohab,
                               kWindows1252,     kEBCDIC,        kMacTamil,        2080,           0x04000100};
  constexpr auto kBytes = "\0\0 \r\naAx&\\%;#0.e-\x80\x8F\x95\xA1\xC3\xD8\xE2\xF0\xFF"sv;
  std::mt19937 random(2);
  auto noise = [&](size_t most) {
    std::string bytes(random() % most, '\0');
    for (char& byte : bytes) byte = kBytes[random() % kBytes.size()];
    return string(bytes, tags[random() % std::size(tags)]);
  };
  for (int round = 0; round < 10'000; ++round) {
    string text = noise(40), needle = round % 2 ? noise(4) : mid(text, random() % 20, random() % 6), extra = noise(5);
    stringStorage *a = text.get(), *b = needle.get();
    int32_t n = random() % 24 - 2;
    // Text that keeps shift state is cut and cased as characters, which may take other escapes than the whole had.
    bool shifted = KeepsShiftState(text.Encoding());
    for (auto f : {StringUCase, StringLCase, StringTitleCase, runTrim}) {
      string result = string::Adopt(f(a));
      ASSERT_LE(shifted ? StringDBCSLen(result.get()) : result.Length(), shifted ? StringDBCSLen(a) : text.Length());
    }
    // Decoding reads the text in UTF-8, and its escapes only shorten that.
    ASSERT_LE(string::Adopt(DecodeBackslashEscapeString(a)).Length(),
              std::max<size_t>(text.Length(), UTF8Of(text).size()));
    for (auto f : {StringDBCSLeft, StringDBCSRight, StringDBCSMid2}) {
      string slice = string::Adopt(f(a, n));
      if (shifted) {
        ASSERT_LE(StringDBCSLen(slice.get()), StringDBCSLen(a));
      } else {
        ASSERT_THAT(text.Bytes(), HasSubstr(slice.Bytes()));
      }
    }
    for (auto f : {StringReplace, StringReplaceAll, StringReplaceAllB}) RuntimeUnlockString(f(a, b, extra.get()));
    for (auto f : {RuntimeReplaceLineEndings, RuntimeAddString}) RuntimeUnlockString(f(a, b));
    for (auto f : {StringSplit, StringSplitB}) RuntimeUnlockString(StringJoin(Adopt(f(a, b)).get(), extra.get()));
    RuntimeUnlockString(StringNthField(a, b, n));
    RuntimeUnlockString(StringFormat(StringVal(b) + runCDbl(a) + runCLong(a) + StringDBCSAsc(a), a));
    UnlockWString(StringToWString(a));
    StripAmpersand(text);
    ASSERT_GE(StringInStr(1, a, b), 0);
    ASSERT_LE(StringDBCSLen(a), text.Length());
    ASSERT_EQ(StringStrCompare(a, b, 1), -StringStrCompare(b, a, 1));
  }
}

}  // namespace
}  // namespace duzevu
