// Encodings whose characters are not one byte each, or whose bytes mean something only after the escapes before them.
// The encoded bytes come from another codec implementation.

#include "duzevu/string_functions.h"
#include "duzevu/strings.h"
#include "support/testing.h"
#include "text/casing.h"
#include "text/encodings.h"
#include "text/fields.h"
#include "text/search.h"
#include "text/slicing.h"

namespace duzevu {
namespace {

constexpr TextEncoding kISO2022JP = 2080, kISO2022JP2 = 2081, kHZ = 2565,
                       kUTF7 = CreateTextEncoding(kEncodingUTF16, 0, 1), kGB18030 = 1586, kEUCJapanese = 2336,
                       kISO2022KR = 2112;

// "\u3000Ab日本b語 ": eight characters, in each encoding.
struct {
  TextEncoding encoding;
  std::string_view bytes;
} const kShiftedTexts[] = {
    {kISO2022JP,
     "\x1B\x24\x42\x21\x21\x1B\x28\x42\x41\x62\x1B\x24\x42\x46\x7C\x4B\x5C\x1B\x28\x42\x62\x1B\x24\x42\x38\x6C\x1B\x28"
     "\x42\x20"sv},
    {kUTF7, "+MAA-Ab+ZeVnLA-b+ip4 "sv},
    // Only iconv has it.
    {kISO2022KR, "\x1B\x24\x29\x43\x0E\x21\x21\x0F\x41\x62\x0E\x6C\x6D\x5C\x62\x0F\x62\x0E\x65\x5E\x0F\x20"sv},
};

TEST(ShiftedText, IsWorkedOnByCharacters) {
  for (auto [encoding, bytes] : kShiftedTexts) {
    SCOPED_TRACE(encoding);
    string text(bytes, encoding);
    stringStorage* s = text.get();
    EXPECT_EQ(StringDBCSLen(s), 8);
    EXPECT_EQ(TakeText(StringDBCSLeft(s, 3)), "\u3000Ab");
    EXPECT_EQ(TakeText(StringDBCSMid3(s, 3, 2)), "b日");
    EXPECT_EQ(TakeText(StringDBCSMid2(s, 7)), "語 ");
    EXPECT_EQ(TakeText(StringDBCSRight(s, 2)), "語 ");
    EXPECT_EQ(StringDBCSAsc(Mid(text, 4).get()), 0x65E5);
    EXPECT_EQ(TakeText(StringLCase(s)), "\u3000ab日本b語 ");
    EXPECT_EQ(TakeText(StringUCase(s)), "\u3000AB日本B語 ");
    EXPECT_EQ(TakeText(runTrim(s)), "Ab日本b語");
    EXPECT_EQ(Left(text, 8).get(), s);
    EXPECT_EQ(Lowercase(text).Encoding(), encoding);
    EXPECT_EQ(Mid(text, 4, 1).Encoding(), encoding);

    EXPECT_EQ(StringInStr(1, s, string("B").get()), 3);
    EXPECT_EQ(StringInStr(4, s, string("B").get()), 6);
    EXPECT_EQ(StringInStr(1, s, Text("日本", encoding).get()), 4);
    EXPECT_EQ(StringInStr(1, s, Text("本B", kEncodingUTF8).get()), 5);
    EXPECT_EQ(UTF8Of(replaceAll(text, "B", "-")), "\u3000A-日本-語 ");
    EXPECT_EQ(countFields(text, "B"), 3);
    EXPECT_EQ(UTF8Of(nthField(text, "b", 2)), "日本");
    EXPECT_EQ(split(text, string()).size(), 8u);

    EXPECT_EQ(RuntimeStringCompare(s, Uppercase(text).get()), 0);
    EXPECT_EQ(RuntimeStringCompare(s, Text("\u3000Ab日本b語!", encoding).get()), -1);
    EXPECT_EQ(StringStrCompare(s, Uppercase(text).get(), 1), 1);

    // The byte forms still count and match bytes, escapes included.
    EXPECT_EQ(StringLen(s), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(TakeBytes(StringLeft(s, 3)), bytes.substr(0, 3));
    EXPECT_EQ(StringInStrB(1, s, string(bytes.substr(2, 1), kEncodingASCII).get()), 3);
  }
}

TEST(ShiftedText, KeepsItsEscapesThroughCaseChanges) {
  string japan("\x1B\x24\x42\x46\x7C\x4B\x5C\x1B\x28\x42"sv, kISO2022JP), language("+ZeVnLIqe-", kUTF7),
      korea("\x1B\x24\x29\x43\x0E\x6C\x6D\x5C\x62\x0F"sv, kISO2022KR);
  for (const string& text : {japan, language, korea}) {
    EXPECT_EQ(Lowercase(text).Bytes(), text.Bytes());
    EXPECT_EQ(Uppercase(text).Bytes(), text.Bytes());
    EXPECT_EQ(StringInStr(1, text.get(), string("f").get()), 0);
  }
}

TEST(ShiftedText, IsJoinedByCharacters) {
  // A run of UTF-7 may end without its "-", and ISO-2022-JP text may end shifted: the bytes of what follows must not
  // be read in that state.
  string open("+ZeU"sv, kUTF7), shifted("\x1B\x24\x42\x46\x7C"sv, kISO2022JP);  // 日 in each
  for (const string& text : {open, shifted}) {
    SCOPED_TRACE(text.Encoding());
    string same = text + Text("abc", text.Encoding());
    EXPECT_EQ(UTF8Of(same), "日abc");
    EXPECT_EQ(same.Encoding(), text.Encoding());
    EXPECT_EQ(UTF8Of(text + string("abc", kEncodingASCII)), "日abc");
    EXPECT_EQ(TakeText(RuntimeAddString(text.get(), Text("b", text.Encoding()).get())), "日b");
    string appended = text;
    appended += "abc";
    EXPECT_EQ(UTF8Of(appended), "日abc");
    EXPECT_EQ(UTF8Of(shifted + 'a'), "日a");
    // What follows keeps its own shifts.
    EXPECT_EQ(UTF8Of(text + text), "日日");
    const string fields[] = {text, Text("abc", text.Encoding()), text};
    string joined = Join(fields, Text("b", text.Encoding()));
    EXPECT_EQ(UTF8Of(joined), "日babcb日");
    EXPECT_EQ(joined.Encoding(), text.Encoding());
  }
}

TEST(ShiftedText, ReadsItsEscapesAndShiftsAsPythonsCodecsDo) {
  // What each text reads as, with "?" where Python's codecs find a malformed sequence.
  struct {
    TextEncoding encoding;
    std::string_view bytes;
    const char* characters;
  } const cases[] = {
      // Escapes in a row mean what the last one means alone, at the start, between characters and at the end.
      {kISO2022JP, "\x1B$B\x1B$BF|\x1B(B"sv, "日"},
      {kISO2022JP, "\x1B(B\x1B$BF|\x1B(B"sv, "日"},
      {kISO2022JP, "a\x1B(Jb\x1B(Bc\x1B(J\x1B$@F|\x1B(B\x1B(B"sv, "abc日"},
      {kISO2022JP, "\x1B$BF|\x1B(B\x1B$B"sv, "日"},
      {kISO2022JP, "a\x1B$B\x1B(Bb"sv, "ab"},
      // An escape cut short, a shift left open, a byte that no shifted character has, half a character at the end.
      {kISO2022JP, "\x1B$BF|\x1B$"sv, "日?"},
      {kISO2022JP, "\x1B$BF|"sv, "日"},
      {kISO2022JP, "\x1B$BF|\x80K\\\x1B(B"sv, "日?本"},
      {kISO2022JP, "\x1B$BF|K"sv, "日?"},
      {kHZ, "~{HU"sv, "日"},
      {kHZ, "a~{HU~}~"sv, "a日?"},
      {kHZ, "~{HU~"sv, "日?"},
      {kHZ, "~{HUH"sv, "日?"},
      {kHZ, "~{\x80"sv, "?"},
      {kISO2022JP2, "\x1B.A\x1BNA\x1BN"sv, "Á?"},
      // A run of UTF-7 may end without its "-", but not inside a character, even one whose bits are all zero; half a
      // pair of surrogates, a byte above 0x7F and a "+" before a character that cannot open a run are malformed too.
      {kUTF7, "+ZeVnLA"sv, "日本"},
      {kUTF7, "a+"sv, "a"},
      {kUTF7, "+-+ZeU-"sv, "+日"},
      {kUTF7, "+A-"sv, "?"},
      {kUTF7, "a+AA-b"sv, "a?b"},
      {kUTF7, "+ZeUA"sv, "日?"},
      {kUTF7, "+ZeV"sv, "日?"},
      {kUTF7, "+ZeVnLIq."sv, "日本?"},
      {kUTF7, "+ZeU\x80-"sv, "日?-"},
      {kUTF7, "+2D0-x"sv, "?x"},
      {kUTF7, "+ x"sv, "?x"},
  };
  for (auto [encoding, bytes, characters] : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    string text(bytes, encoding);
    string expected = Text(characters);
    bool lossy = false;
    EXPECT_EQ(UTF8Of(ConvertEncoding(text, kEncodingUTF8, &lossy)), characters);
    EXPECT_EQ(lossy, std::string_view(characters).find('?') != std::string_view::npos);
    // Every walk over the text reads those characters.
    EXPECT_EQ(StringDBCSLen(text.get()), StringDBCSLen(expected.get()));
    EXPECT_EQ(UTF8Of(Left(text, 1)), UTF8Of(Left(expected, 1)));
    EXPECT_EQ(UTF8Of(Right(text, 1)), UTF8Of(Right(expected, 1)));
    EXPECT_EQ(StringInStr(1, text.get(), Text("日").get()), StringInStr(1, expected.get(), Text("日").get()));
    EXPECT_EQ(countFields(text, "?"), countFields(expected, "?"));
    EXPECT_EQ(UTF8Of(Uppercase(text)), UTF8Of(Uppercase(expected)));
    // Comparison alone goes by the bytes where some are malformed: they are no question marks.
    EXPECT_EQ(RuntimeStringCompare(text.get(), Text(characters, encoding).get()) == 0, !lossy);
  }
}

TEST(LongerForms, CountAsOneCharacter) {
  struct {
    TextEncoding encoding;
    std::string_view bytes, first, second;
  } cases[] = {
      {kGB18030, "\x95\x32\x82\x36\x61"sv, "\x95\x32\x82\x36"sv, "a"},                 // U+20000, a
      {kGB18030, "\x81\x30\x81\x30\xD6\xD0\x61"sv, "\x81\x30\x81\x30"sv, "\xD6\xD0"},  // U+0080, 中, a
      {kEUCJapanese, "\x8F\xB0\xA1\x61\xA4\xA2"sv, "\x8F\xB0\xA1"sv, "a"},             // 丂, a, あ
  };
  for (auto [encoding, bytes, first, second] : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    string text(bytes, encoding);
    int32_t length = 2 + (bytes.size() > first.size() + second.size());
    EXPECT_EQ(StringDBCSLen(text.get()), length);
    EXPECT_EQ(Left(text, 1).Bytes(), first);
    EXPECT_EQ(Mid(text, 2, 1).Bytes(), second);
    EXPECT_EQ(Right(text, length - 1).Bytes(), bytes.substr(first.size()));
    EXPECT_EQ(InStr(0, text, string(second, encoding)), static_cast<int64_t>(first.size()));
  }
}

TEST(LongerForms, HaveTheirCaseAndSpaces) {
  struct {
    TextEncoding encoding;
    std::string_view small, capital, space;
  } cases[] = {
      {kGB18030, "\x81\x30\x8A\x31"sv, "\x81\x30\x87\x32"sv, "\x81\x30\x84\x32"sv},  // ä, Ä, no-break space
      {kGB18030, "\x81\x30\x95\x39"sv, "\x81\x30\x95\x38"sv, "\xA1\xA1"sv},          // ŭ, Ŭ, ideographic space
      {kEUCJapanese, "\x8F\xAB\xA3"sv, "\x8F\xAA\xA3"sv, "\xA1\xA1"sv},              // ä, Ä
      {kEUCJapanese, "\x8F\xAB\xE6"sv, "\x8F\xAA\xE6"sv, " "sv},                     // ŭ, Ŭ
  };
  for (auto [encoding, small, capital, space] : cases) {
    SCOPED_TRACE(testing::PrintToString(small));
    string lower(std::string(small) + "a" + std::string(small), encoding);
    string upper(std::string(capital) + "A" + std::string(capital), encoding);
    EXPECT_EQ(Uppercase(lower).Bytes(), upper.Bytes());
    EXPECT_EQ(Lowercase(upper).Bytes(), lower.Bytes());
    EXPECT_EQ(Titlecase(lower).Bytes(), std::string(capital) + "a" + std::string(small));
    EXPECT_EQ(RuntimeStringCompare(lower.get(), upper.get()), 0);
    EXPECT_EQ(InStr(0, lower, string(capital, encoding)), 0);
    EXPECT_EQ(Trim(string(std::string(space) + std::string(small) + std::string(space), encoding)).Bytes(), small);
  }
}

TEST(DoubleByteText, GivesEveryCodeOfACharacterItsCase) {
  // Windows Japanese writes the small Roman numerals in an NEC row and again in an IBM one, and the capitals likewise.
  for (std::string_view small : {"\xEE\xEF"sv, "\xFA\x40"sv}) {
    SCOPED_TRACE(testing::PrintToString(small));
    string text(std::string(small) + "i", 2561);
    EXPECT_EQ(UTF8Of(Uppercase(text)), "ⅠI");
    EXPECT_EQ(RuntimeStringCompare(text.get(), Text("ⅠI", 2561).get()), 0);
  }
  EXPECT_EQ(UTF8Of(Lowercase(string("\xFA\x4A", 2561))), "ⅰ");
  // A code already in the case asked for keeps its bytes, whichever code the encoding writes the character with.
  for (std::string_view small : {"\xEE\xEF"sv, "\xFA\x40"sv}) {
    EXPECT_EQ(Lowercase(string(std::string(small), 2561)).Bytes(), small);
  }
  for (std::string_view capital : {"\x87\x54"sv, "\xFA\x4A"sv}) {
    EXPECT_EQ(Uppercase(string(std::string(capital), 2561)).Bytes(), capital);
  }
}

TEST(DoubleByteText, ReadsALeadByteAloneBeforeAByteThatCannotFollowIt) {
  // Python's codecs and the encodings' converters read each of these bytes as a malformed character by itself, so the
  // comma, the line break and the space that follow them are characters of their own.
  struct {
    TextEncoding encoding;
    char lead;
  } cases[] = {{2561, '\x81'}, {kEUCJapanese, '\x8F'}, {kEUCJapanese, '\x8E'}, {1057, '\xD6'}, {kGB18030, '\x81'},
               {2563, '\xA4'}, {2368, '\xB0'},         {1058, '\xC7'},         {1296, '\x88'}};
  for (auto [encoding, lead] : cases) {
    SCOPED_TRACE(encoding);
    std::string bytes = lead + ",x"s + lead + "\n" + lead + " z";
    string text(bytes, encoding);
    EXPECT_EQ(StringDBCSLen(text.get()), 8);
    EXPECT_EQ(Left(text, 1).Bytes(), std::string(1, lead));
    EXPECT_EQ(countFields(text, ","), 2);
    EXPECT_EQ(UTF8Of(nthField(text, ",", 2)).substr(0, 1), "x");
    EXPECT_EQ(split(text, "\n").size(), 2u);
    EXPECT_EQ(InStr(0, text, " "), 6);
    EXPECT_EQ(RTrim(Left(text, 7)).Bytes(), bytes.substr(0, 6));
  }
}

TEST(DoubleByteText, IsSearchedFromAnyBytePosition) {
  // "中中\\X\\x中", where X ends in the byte of the backslash wherever the encoding has such a character. Every
  // character but the backslashes and x takes two bytes, so the matches stand at the same bytes in each.
  struct {
    TextEncoding encoding;
    const char* x;
  } cases[] = {{2561, "表"}, {2336, "表"}, {1057, "乗"}, {kGB18030, "乗"}, {2563, "功"}, {2368, "表"}};
  struct {
    const char* needle;
    std::vector<int32_t> positions;
  } const needles[] = {{"中", {1, 3, 10}}, {"\\", {5, 8}}};
  for (auto [encoding, x] : cases) {
    string text = Text("中中\\"s + x + "\\x中", encoding);
    for (const auto& [needle, positions] : needles) {
      string wanted = Text(needle, encoding);
      // A start inside a character counts from the next one.
      for (int32_t start = 1; start <= text.Length() + 1; ++start) {
        auto next = std::ranges::lower_bound(positions, start);
        EXPECT_EQ(StringInStr(start, text.get(), wanted.get()), next == positions.end() ? 0 : *next)
            << encoding << " " << needle << " from " << start;
      }
    }
  }
}

}  // namespace
}  // namespace duzevu
