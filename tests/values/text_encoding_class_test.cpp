#include "values/text/text_encoding_class.h"

#include <algorithm>

#include "core/objects/classes.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TextEncoding TakeCode(TextEncodingObject* result) { return GetEncodingFromTEObject(Adopt(result).get()); }

TEST(TextEncodingClass, DefinesAndConverts) {
  auto utf8 = Adopt(EncodingsGetter(1));
  EXPECT_EQ(Adopt(StringGetEncoding(Text("é").get())), utf8);
  EXPECT_EQ(StringGetEncoding(string("raw", kEncodingUnknown).get()), nullptr);

  string roman("\x8E", kEncodingMacRoman);
  string defined = string::Adopt(StringSetEncoding(roman.get(), utf8.get()));
  EXPECT_EQ(std::pair(defined.Bytes(), defined.Encoding()), std::pair("\x8E"sv, TextEncoding{kEncodingUTF8}));
  EXPECT_EQ(roman.Encoding(), kEncodingMacRoman);
  EXPECT_EQ(TakeBytes(StringConvertEncoding(roman.get(), utf8.get())), "é");
}

TEST(TextEncodingClass, MakesCharactersInItsOwnForm) {
  constexpr TextEncoding kUTF7 = CreateTextEncoding(kEncodingUTF16, 0, 1);
  struct {
    TextEncoding code;
    int32_t character;
    std::string bytes;
  } cases[] = {
      {kEncodingMacRoman, 0, "\0"s},
      {2561, 0x82A0, "\x82\xA0"},
      {kEncodingUTF8, 0x263A, "\xE2\x98\xBA"},
      {kEncodingUTF16, 0x1F600, "\x3D\xD8\x00\xDE"s},
      {kEncodingUTF16BE, 0x263A, "\x26\x3A"},
      {kEncodingUTF32BE, 0x1F600, "\0\x01\xF6\0"s},
      {kEncodingUTF32LE, 0x1F600, "\0\xF6\x01\0"s},
      // What is no character, half a surrogate pair or a number beyond Unicode, is U+FFFD.
      {kEncodingUTF8, 0xD800, "\xEF\xBF\xBD"},
      {kEncodingUTF8, 0x110000, "\xEF\xBF\xBD"},
      {kEncodingUTF8, -1, "\xEF\xBF\xBD"},
      {kEncodingUTF16, 0xDFFF, "\xFD\xFF"},
      {kEncodingUTF16BE, 0xDC00, "\xFF\xFD"},
      {kEncodingUTF32BE, 0xDBFF, "\0\0\xFF\xFD"s},
      {kEncodingUTF32LE, 0x110000, "\xFD\xFF\0\0"s},
      {kEncodingUTF8, 0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {kEncodingUTF8, 0xE000, "\xEE\x80\x80"},
      {kUTF7, 0x65E5, "+ZeU-"},
      {kUTF7, 0x1F600, "+2D3eAA-"},
      {kUTF7, 'A', "A"},
  };
  for (auto& [code, character, bytes] : cases) {
    auto encoding = NewTextEncoding(code);
    string text = string::Adopt(TextEncodingChr(encoding.get(), character));
    EXPECT_EQ(text.Bytes(), bytes);
    EXPECT_EQ(text.Encoding(), code);
    EXPECT_TRUE(TextEncodingIsValidData(encoding.get(), text.get())) << code;
  }
  EXPECT_FALSE(TextEncodingIsValidData(NewTextEncoding(kEncodingUTF8).get(), Text("a\xFF").get()));
}

// Data is valid where the converter that the library reads the encoding with takes every byte, whichever converter that
// is, and also where the bytes would be written back otherwise.
TEST(TextEncodingClass, TellsValidDataByTheConverterOfTheEncoding) {
  constexpr TextEncoding kUTF7 = CreateTextEncoding(kEncodingUTF16, 0, 1);
  struct {
    TextEncoding code;
    std::string_view bytes;
    bool valid;
  } cases[] = {
      {kEncodingUTF8, "a\xC3\xA9", true},
      {kEncodingUTF8, "\xED\xA0\x80", false},  // half a surrogate pair
      {kEncodingUTF16BE, "\xD8\x3D\xDE\x00"sv, true},
      {kEncodingUTF16BE, "\xD8\x3D", false},
      {2368, "hello \xB0\xA1", true},  // EUC-KR, GB 2312, Big5, KOI8-U and ISO-8859-10 through ICU
      {2368, "\xB0", false},
      {2352, "\xD6\xD0", true},
      {2563, "\xA4\xA4", true},
      {2568, "\xA4", true},
      {522, "\xA1", true},
      {kUTF7, "+ZeVnLA-", true},
      {kUTF7, "+ZeV\x80", false},
      {2565, "~{<:~}", true},  // HZ
      {2565, "~{<", false},
      {1288, "a\x1B(B", true},   // an escape in windows-1258, which is no shift there
      {2561, "\xED\x40", true},  // one of the characters that Shift-JIS has twice
      {4, "\xC7\xA0", true},     // Mac Arabic, from the library's table, with the space for right to left
      {2112, "\x1B$)C\x0E\x47\x51\x0F", true},  // ISO-2022-KR, through iconv
      {2112, "\x0E\x47", false},
      {14, "a", false},  // Mac Tamil, which no converter reads
  };
  for (auto [code, bytes, valid] : cases) {
    EXPECT_EQ(TextEncodingIsValidData(NewTextEncoding(code).get(), string(bytes, kEncodingUnknown).get()), valid)
        << code << " " << bytes;
  }
}

TEST(TextEncodingClass, ProgramsReachIsValidDataAsAMethod) {
  auto rows = RowsOf(ClassOfDefinition(TextEncodingClass())->methods);
  auto row = std::ranges::find_if(rows, [](const RuntimeMethod& it) { return string(it.name).Matches("IsValidData"); });
  ASSERT_NE(row, rows.end());
  auto isValidData = CodeAs<uint8_t(TextEncodingObject*, stringStorage*)>((*row).code);
  auto utf8 = NewTextEncoding(kEncodingUTF8);
  EXPECT_TRUE(isValidData(utf8.get(), Text("é").get()));
  EXPECT_FALSE(isValidData(utf8.get(), Text("a\xFF").get()));
}

TEST(TextEncodingClass, GoesByInternetNames) {
  struct {
    int32_t row;
    const char* name;
    TextEncoding code;
  } cases[] = {
      {2, "UTF-16", kEncodingUTF16}, {3, "UTF-32", kEncodingUTF32}, {4, "macintosh", 0},
      {8, "X-MAC-ARABIC", 4},        {43, "ISO-8859-1", 513},       {78, "windows-1252", 1280},
      {87, "Johab", 1296},           {89, "Shift_JIS", 2561},       {93, "UTF-16LE", kEncodingUTF16LE},
  };
  for (auto [row, name, code] : cases) {
    auto encoding = Adopt(EncodingsGetter(row));
    EXPECT_EQ(encoding->code, code);
    EXPECT_EQ(TakeText(textEncodingInternetName(encoding.get(), 0)), name);
    EXPECT_EQ(TakeCode(getInternetTextEncoding(string(name).get())), code) << name;
  }
  // Other names of the same encodings, also those of the Unicode forms without a byte order
  for (auto [name, code] : {std::pair{"latin1", 513u},
                            {"utf8", kEncodingUTF8},
                            {"utf16", kEncodingUTF16},
                            {"UTF_16", kEncodingUTF16},
                            {"utf32", kEncodingUTF32},
                            {"utf16le", kEncodingUTF16LE}}) {
    EXPECT_EQ(TakeCode(getInternetTextEncoding(string(name).get())), code) << name;
  }
  // Encodings that only iconv converts
  for (auto [name, code] : {std::pair{"ISO-2022-KR", 2112u}, {"Big5-HKSCS", 2566u}}) {
    EXPECT_EQ(TakeCode(getInternetTextEncoding(string(name).get())), code) << name;
    EXPECT_EQ(TakeText(textEncodingInternetName(Adopt(getTextEncoding(code, 0, 0)).get(), 0)), name);
  }
  // A name is all of its bytes: one that goes on past a zero byte is not the name before it.
  for (std::string_view unknown : {"no such thing"sv, "UTF-8\0junk"sv, "latin1\0"sv, "\0"sv}) {
    EXPECT_EQ(getInternetTextEncoding(string(unknown, kEncodingUTF8).get()), nullptr) << unknown;
  }
  EXPECT_EQ(TakeCode(EncodingsGetFromIndex(94)), kEncodingUTF32LE);
  EXPECT_EQ(EncodingsGetFromIndex(95), nullptr);
}

TEST(TextEncodingClass, GuessesJapanese) {
  for (TextEncoding code : {2080u, 2336u, 2561u}) {
    string raw = Text("日本語の文章を読んでみます", code).Tagged(kEncodingUnknown);
    EXPECT_EQ(TakeCode(guessJapaneseEncoding(raw.get())), code);
  }
  for (auto undecided : {"plain", "\xB1", "\x1B$"}) {
    EXPECT_EQ(guessJapaneseEncoding(string(undecided, kEncodingUnknown).get()), nullptr);
  }
}

TEST(TextConverter, ReadsBytesInItsSourceEncoding) {
  ObjectLeakCheck leaks;
  auto windows = NewTextEncoding(1280), utf8 = NewTextEncoding(kEncodingUTF8), tamil = NewTextEncoding(14);
  EXPECT_EQ(
      TakeBytes(textConverterConvert(Adopt(getTextConverter(windows.get(), utf8.get())).get(), string("\x80").get())),
      "€");
  EXPECT_EQ(getTextConverter(tamil.get(), utf8.get()), nullptr);
  // Johab has no table in ICU, only in iconv.
  auto johab = NewTextEncoding(1296);
  auto fromJohab = Adopt(getTextConverter(johab.get(), utf8.get()));
  ASSERT_NE(fromJohab, nullptr);
  EXPECT_EQ(TakeBytes(textConverterConvert(fromJohab.get(), string("\x88\x61"
                                                                   "a")
                                                                .get())),
            "가a");
  // Icelandic is in neither, only in the library's tables.
  auto icelandic = NewTextEncoding(37);
  auto fromIcelandic = Adopt(getTextConverter(icelandic.get(), utf8.get()));
  ASSERT_NE(fromIcelandic, nullptr);
  EXPECT_EQ(TakeBytes(textConverterConvert(fromIcelandic.get(), string("\xDB\xDE").get())), "€Þ");
  auto same = Adopt(getTextConverter(tamil.get(), tamil.get()));
  EXPECT_EQ(string::Adopt(textConverterConvert(same.get(), string("x").get())).Encoding(), 14u);
}

}  // namespace
}  // namespace duzevu
