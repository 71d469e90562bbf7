#include "text/encodings.h"

#include "duzevu/string_functions.h"
#include "support/testing.h"

namespace duzevu {
namespace {

constexpr TextEncoding kWindows1252 = 1280, kShiftJIS = 2561, kJohab = 1296, kEBCDIC = 3074, kMacTamil = 14,
                       kMacArabic = 4, kISO2022JP3 = 2083, kISO2022KR = 2112;

// The bytes come from Python's codecs.
TEST(Encodings, ConvertBothWays) {
  struct {
    std::string_view utf8;
    TextEncoding encoding;
    std::string_view bytes;
  } cases[] = {
      {"é∆\uF8FF€", kEncodingMacRoman, "\x8E\xC6\xF0\xDB"},
      {"Š€", kWindows1252, "\x8A\x80"},
      {"表\\~\x1A\x1C\x7F", kShiftJIS, "\x95\x5C\\~\x1A\x1C\x7F"},
      {"é\x1A\x1C\x7F", 1024, "\x82\x1A\x1C\x7F"},
      {"Ł", 29, "\xFC"},
      {"я", 2562, "\xD1"},
      {"aあ", 2080, "a\x1B$B$\"\x1B(B"},
      {"가", kJohab, "\x88\x61"},
      {"A1", kEBCDIC, "\xC1\xF1"},
      {"a😀", kEncodingUTF16, "a\0\x3D\xD8\x00\xDE"sv},
      {"a😀", kEncodingUTF16BE, "\0a\xD8\x3D\xDE\x00"sv},
      {"é", kEncodingUTF32, "\xE9\0\0\0"sv},
      // Single-byte encodings that only the library's own tables hold.
      {"Ä٪٠ے", kMacArabic, "\x80\xA5\xB0\xFF"},
      {"۰۹پ", 140, "\xB0\xB9\xF3"},
      {"ŠĆčđ€", 36, "\xA9\xC6\xE8\xF0\xDB"},
      {"ÝÞðþ€", 37, "\xA0\xDE\xDD\xDF\xDB"},
      {"ĂȘțÎ€", 38, "\xAE\xAF\xDF\xEB\xDB"},
      // Through ICU or iconv under other names
      {"ก๛", 523, "\xA1\xFB"},
      {"ȘțĂ€", 528, "\xAA\xFE\xC3\xA4"},
      {"a𠀋", 1576, "a\x87\xA0"},
      {"가", 1601, "\x88\x61"},
      {"a仝丂", 2081, "a\x1B$B!8\x1B$(D0!\x1B(B"},
      {"a仝丂", 2082, "a\x1B$B!8\x1B$(D0!\x1B(B"},
      {"a𠀋", 2083, "a\x1B$(O.\"\x1B(B"},
      {"a中", 2096, "a\x1B$)A\x0EVP\x0F"},
      {"a中", 2097, "a\x1B$)A\x0EVP\x0F"},
      {"中a", 2112,
       "\x1B$)C\x0Eqi\x0F"
       "a"},
      {"a中~文b\n中", 2565, "a~{VP~}~~~{ND~}b\n~{VP~}"},
      {"a嘅𠄌", 2566, "a\x9D\xEF\x88\x45"},
      {"Ẳỹ", 2567, "\x02\xDB"},
  };
  for (auto [utf8, encoding, bytes] : cases) {
    bool lossy = true;
    EXPECT_EQ(ConvertEncoding(string(utf8, kEncodingUTF8), encoding, &lossy).Bytes(), bytes) << utf8;
    EXPECT_FALSE(lossy);
    EXPECT_EQ(UTF8Of(string(bytes, encoding)), utf8);
  }
}

TEST(Encodings, WriteOneMarkForWhatCannotBeConverted) {
  struct {
    string text;
    TextEncoding target;
    std::string_view bytes;
  } cases[] = {
      {Text("a😀b"), kEncodingMacRoman, "a?b"},
      {Text("a😀b"), kJohab, "a?b"},
      {string("a\xFF", kEncodingUTF8), kEncodingUTF16BE, "\0a\0?"sv},
      {Text("a"), kMacTamil, ""},
      {Text("a😀ب€"), kMacArabic, "a?\xC8?"},
      {Text("中😀＇"), 2565, "~{VP~}??"},  // ICU's GB 2312 has the last one outside the rows that HZ can write
      // Escapes and shifts are no characters of an encoding that keeps shift state, neither written nor read.
      {Text("a\x1B(Bb\x0E"), kISO2022KR, "\x1B$)Ca?(Bb?"},
      {Text("a\x0F"), kISO2022JP3, "a?"},
      {string("\x1B$A0!\x1B(B", kISO2022JP3), kEncodingUTF8, "?$A0!"},
      {string("\x1B$)C\x1B(Ba", kISO2022KR), kEncodingUTF8, "?(Ba"},
  };
  for (auto& [text, target, bytes] : cases) {
    bool lossy = false;
    EXPECT_EQ(ConvertEncoding(text, target, &lossy).Bytes(), bytes);
    EXPECT_TRUE(lossy);
  }
  string loneSurrogate("\x00\xD8z\0\xFF"sv, kEncodingUTF16);
  EXPECT_EQ(ConvertTextUnix(loneSurrogate, kEncodingUTF16, kEncodingUTF16).Bytes(), "?\0z\0?\0"sv);
  EXPECT_EQ(ConvertTextUnix(Text("あ"), kEncodingUTF8, 2080).Bytes(), "\x1B$B$\"\x1B(B");
}

// No one converter has both of these pairs: ICU or a table of the library's has one side and only iconv the other.
TEST(Encodings, ConvertBetweenEncodingsOfDifferentConverters) {
  struct {
    std::string_view bytes;
    TextEncoding source, target;
    std::string_view converted;
  } cases[] = {
      {"a\xBF", 6, kJohab, "a\xDB\x68"},     // Mac Greek Ω
      {"\xA9", 36, 528, "\xA6"},             // Mac Croatian to ISO-8859-16
      {"a\xBF\xA9", 36, kJohab, "a\xDD:?"},  // Johab lacks Š
      // An escape, a shift out or a shift in is a character where nothing shifts, also on its way to UTF-16 or UTF-32,
      // and only where shifts are it is none.
      {"a\x1B\x0E\x0F", 528, kEncodingUTF16LE, "a\0\x1B\0\x0E\0\x0F\0"sv},
      {"a\x1B", kJohab, kEncodingUTF32BE, "\0\0\0a\0\0\0\x1B"sv},
      {"\x1B\0\x0E\0"sv, kEncodingUTF16LE, 2567, "\x1B\x0E"},
      {"\0\x1B"sv, kEncodingUTF16BE, kISO2022JP3, "?"},
  };
  for (auto [bytes, source, target, converted] : cases) {
    bool lossy = true;
    EXPECT_EQ(ConvertEncoding(string(bytes, source), target, &lossy).Bytes(), converted) << source << " to " << target;
    EXPECT_EQ(lossy, converted.ends_with('?'));
  }
}

// Arabic repeats ASCII's punctuation for text that runs right to left. Both forms read as the one character, which is
// written as ASCII text tagged with the encoding keeps it.
TEST(Encodings, WriteArabicPunctuationAsASCII) {
  EXPECT_EQ(UTF8Of(string("(\xA8 \xA0", kMacArabic)), "((  ");
  EXPECT_EQ(ConvertEncoding(Text("( "), kMacArabic).Bytes(), "( ");
}

TEST(Encodings, JoinWithoutLosingACharacter) {
  struct {
    TextEncoding a, b, joined;
  } cases[] = {
      {kEncodingASCII, kEncodingMacRoman, kEncodingMacRoman},
      {kEncodingASCII, kEncodingUTF8, kEncodingUTF8},
      {kEncodingASCII, kEncodingUTF16, kEncodingUTF16},
      {kEncodingASCII, kEncodingUTF16BE, kEncodingUTF8},
      {kEncodingASCII, kEBCDIC, kEncodingUTF8},
      {kWindows1252, kEncodingMacRoman, kEncodingUTF8},
      {kEncodingMacRoman, kEncodingUTF16, kEncodingUTF16},
      {kEncodingUTF16, kEncodingUTF8, kEncodingUTF8},
  };
  for (auto [a, b, joined] : cases) {
    string text = Text("caf", a) + Text("é", b);
    EXPECT_EQ(text.Encoding(), joined) << a << " + " << b;
    EXPECT_EQ(UTF8Of(text), "café");
  }
  EXPECT_EQ((Text("é") + string("x", kEncodingUnknown)).Encoding(), kEncodingUnknown);
  EXPECT_EQ((Text("é") + string("x", kMacTamil)).Encoding(), kEncodingUnknown);
}

// Only encodings that contain ASCII may take ASCII bytes unchanged.
TEST(Encodings, ConvertASCIIToEncodingsWithoutIt) {
  struct {
    TextEncoding target;
    std::string_view bytes;
  } cases[] = {
      {kEncodingMacRoman, "A1"},
      {kEncodingUTF8, "A1"},
      {kEncodingUTF16LE,
       "A\0"
       "1\0"sv},
      {kEncodingUTF16BE,
       "\0A\0"
       "1"sv},
      {kEncodingUTF32,
       "A\0\0\0"
       "1\0\0\0"sv},
      {kEBCDIC, "\xC1\xF1"},
  };
  for (auto [target, bytes] : cases) {
    string converted = ConvertEncoding(string("A1"), target);
    EXPECT_EQ(converted.Bytes(), bytes) << target;
    EXPECT_EQ(converted.Encoding(), target);
  }
  // In HZ a tilde opens an escape.
  EXPECT_EQ(ConvertEncoding(string("~{a"), 2565).Bytes(), "~~{a");
  EXPECT_EQ(UTF8Of(string("~") + Text("中", 2565)), "~中");
  // Where a byte of ASCII text is no ASCII character, as an escape or a shift is none where they change what the bytes
  // after them mean, the text is converted like any other, and it does not compare as what its bytes make there.
  struct {
    TextEncoding target;
    const char* character;  // whose bytes are those of ASCII text
    const char* converted;  // what the ASCII text reads as after its conversion
  } shifting[] = {
      {2080, "日", "?$BF|?(B"}, {2081, "日", "?$BF|?(B"}, {2083, "日", "?$BF|?(B"},
      {2096, "日", "?$)A?HU?"}, {2112, "한", "?$)C?GQ?"}, {2567, "Ẳ", "?"},
      {kJohab, "₩", "?"},       {1576, "¥", "?"},         {1576, "‾", "?"},
  };
  for (auto [target, character, converted] : shifting) {
    string made = Text(character, target), ascii(made.Bytes(), kEncodingASCII);
    bool lossy = false;
    EXPECT_EQ(UTF8Of(ConvertEncoding(ascii, target, &lossy)), converted) << target;
    EXPECT_TRUE(lossy);
    EXPECT_NE(ascii.CompareWithCase(made), 0) << target;
    EXPECT_NE(RuntimeStringCompare(ascii.get(), made.get()), 0) << target;
    EXPECT_EQ(UTF8Of(ascii + made), UTF8Of(ascii) + character) << target;
    EXPECT_EQ(ConvertEncoding(string("a$B"), target).Bytes(), "a$B");
  }
  EXPECT_EQ(ConvertUsc2ByteSwapped(string("abc", kEncodingUTF16)).Bytes(), "bac");
}

TEST(Encodings, RememberTheLastConversionUntilTheTagChanges) {
  string text("\x8A", kEncodingMacRoman);
  string first = text.GetUTF8String();
  EXPECT_EQ(text.GetUTF8String().get(), first.get());
  text.get()->encoding = kWindows1252;
  EXPECT_EQ(UTF8Of(text), "Š");
}

}  // namespace
}  // namespace duzevu
