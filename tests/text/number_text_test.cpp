/*
 * Checks how numbers become text and text becomes numbers, under fixed rules, patterns and the
 * separators of a locale, and how bytes pass through hex, URL and backslash escapes. Tables of
 * cases drive much of it, often repeated in several encodings, since digits and escapes have to be
 * found as characters rather than bytes. The tests share no objects, but a locale case needs its
 * variable set before anything in the process reads the separators.
 */
#include "duzevu/number_text.h"

#include <cmath>
#include <cstdlib>

#include "support/testing.h"
#include "text/escapes.h"
#include "text/number_format.h"
#include "text/number_parsing.h"
#include "text/number_text.h"
#include "text/radix.h"

namespace duzevu {
namespace {

TEST(NumberText, StrWritesSevenDigits) {
  // Seven significant digits are kept: -1234.56789 rounds to -1234.568 and 9.99999999 carries to
  // 10. Plain notation drops trailing zeros, while the exponent form keeps six decimals.
  std::pair<double, std::string_view> cases[] = {
      {-0.0, "0"},          {100, "100"},          {-1234.56789, "-1234.568"}, {1e6, "1000000"},
      {0.00001, "0.00001"}, {1. / 3, "0.3333333"}, {1234500, "1.234500e+6"},   {-1e-100, "-1.000000e-100"},
      {9.99999999, "10"},   {NAN, "NaN"},          {-INFINITY, "-Inf"},        {1e10, "1.000000e+10"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(TakeBytes(StringStrDouble(value)), text);
  EXPECT_EQ(DoubleToString(1234.5678, FormatStyle::kFixed, 6).Bytes(), "1234.57");
  EXPECT_EQ(FormatDigits(FormatStyle::kFixed, 2, -0.001).Bytes(), "0.00");
  // The huge count is capped: a minus, 309 digits, the point and 1074 decimals make 1385, and no
  // double needs more decimals than that.
  EXPECT_EQ(FormatDigits(FormatStyle::kFixed, UINT32_MAX, -1.7e308).Length(), 1385);
  EXPECT_EQ(udtoa(1234567, false).Bytes(), "1.23457e+06");
}

TEST(NumberText, IntegersKeepTheirWidth) {
  // Currency counts ten-thousandths, so 100'0000 is 100, and INT64_MIN is the case that cannot be
  // negated in its own type. Hex, octal and binary show two's complement at the argument's own
  // width, FF for an Int8 of -1. Floating values are first cut toward zero to 32 bits, so -1.5
  // shows as -1, and 1e20, which is out of range, gives 80000000.
  std::pair<stringStorage*, std::string_view> cases[] = {
      {StringStrInt8(-5), "-5"},
      {StringStrUInt32(UINT32_MAX), "4294967295"},
      {StringStrInt64(INT64_MIN), "-9223372036854775808"},
      {StringStrCurrency(INT64_MIN), "-922337203685477.5808"},
      {StringStrCurrency(-5), "-0.0005"},
      {StringStrCurrency(100'0000), "100"},
      {StringStrCurrency(0), "0"},
      {RuntimeHexInt8(-1), "FF"},
      {RuntimeHex(0), "0"},
      {RuntimeOctInt64(-1), "1777777777777777777777"},
      {RuntimeBinUInt8(5), "101"},
      {RuntimeHexDouble(-1.5), "FFFFFFFF"},
      {RuntimeHexSingle(1e20), "80000000"},
      {ultohexa(0x1F).ExtractStringStorage(), "0000001F"},
  };
  for (auto [result, text] : cases) EXPECT_EQ(TakeBytes(result), text);
}

TEST(NumberText, ValReadsTheStartAndJudgesTheWhole) {
  struct {
    const char* text;
    double value;
    bool wellFormed;
  } cases[] = {
      {"", 0, false},       {" \t+1.5e2 ", 150, true},  {"12 ", 12, false},        {"12abc", 12, false},
      {"1,234.5", 1, true}, {"-.5", -0.5, true},        {"1.", 1, true},           {".", 0, false},
      {"1D3", 1, true},     {"1e", 1, false},           {"e5", 0, false},          {"+-1", 0, false},
      {",5", 0, false},     {"&hFFFFFFFF", -1, true},   {"&H1G", 1, false},        {"&o17", 15, true},
      {"&b12", 1, false},   {"&z1", 0, false},          {"1e999", HUGE_VAL, true}, {"1e-999", 0, true},
      {"0x10", 0, false},   {"-Inf", -HUGE_VAL, false}, {"information", 0, false},
  };
  // The value comes from the numeric start, the verdict from the whole: "12abc" gives 12 and an
  // error. A comma ends the number without one, so "1,234.5" is a well-formed 1, and &hFFFFFFFF
  // wraps to -1 as a signed 32-bit number.
  for (auto [text, value, wellFormed] : cases) {
    for (TextEncoding encoding : {kEncodingASCII, kEncodingUTF16BE}) {
      bool error;
      EXPECT_EQ(StringValHelper(Text(text, encoding), &error), value) << text;
      EXPECT_EQ(!error, wellFormed) << text;
    }
  }
}

TEST(NumberText, NumbersAreReadAfterTheShiftsOfTheirText) {
  // ISO-2022-JP that designates ASCII or JIS-Roman before its digits, as a peer may write it.
  struct {
    // The integer reader stops at the point, so -4.5e1 is -4 there and -45 as a double. Between
    // its escapes １ has the bytes "#1", the second of which would pass for a digit if bytes were
    // read instead of characters.
    std::string_view bytes;
    double value;
    int64_t integer;
  } cases[] = {{"\x1B(B123", 123, 123}, {"\x1B(J-4.5e1", -45, -4}, {"\x1B$B#1\x1B(B", 0, 0}};  // the last is １
  for (auto [bytes, value, integer] : cases) {
    string text(bytes, 2080);
    EXPECT_EQ(StringVal(text.get()), value) << testing::PrintToString(bytes);
    EXPECT_EQ(runCLong(text.get()), integer) << testing::PrintToString(bytes);
  }
}

TEST(NumberText, IntegersAreReadUpToTheFirstStranger) {
  // Unlike StringValHelper, this reader takes no leading blank or plus, and &hFFFFFFFF stays
  // positive in 64 bits.
  std::pair<const char*, int64_t> cases[] = {{"&b101", 5},
                                             {"-12x", -12},
                                             {"+5", 0},
                                             {" 5", 0},
                                             {"&", 0},
                                             {"&z1", 0},
                                             {"FF", 0},
                                             {"&hFFFFFFFF", UINT32_MAX},
                                             {"-9223372036854775808", INT64_MIN}};
  for (auto [text, value] : cases) EXPECT_EQ(runCLong(Text(text, kEncodingUTF16).get()), value) << text;
  EXPECT_EQ(uatoll("  -42x"), -42);
  // The view ends after two blanks; a reader that ran on to the literal's terminator would give 7.
  EXPECT_EQ(uatol("   7"sv.substr(0, 2)), 0);
}

TEST(NumberText, FormatFollowsThePattern) {
  struct {
    double value;
    const char* pattern;
    std::string_view text;
  } cases[] = {
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {123, "#,##0", "123"},
      {5, "0,000", "0,005"},
      {1.5, "0.00", "1.50"},
      {2, "#.##", "2."},
      {0.5, "#.##", "0.5"},
      {12345, "0000", "12345"},
      {-5, "#", "5"},
      {-5, "-#", "-5"},
      {5, "+#", "+5"},
      {-5, "#;(#)", "(5)"},
      {0, "0.0;(#)", "0.0"},
      {0, "#;(#);\\n\\i\\l", "nil"},
      {5, "$#\\;\\€\\", "5;€"},
      {0.25, "0%", "25%"},
      {-1234.5, "scientific", "-1.234500E+3"},
      {1.5, "0.00e-", "1.50e0"},
      {0.015, "0.0#e-00", "1.5e-2"},
      {NAN, "0", "NaN"},
      {1, "", ""},
  };
  // In a pattern of digits a minus shows only where the pattern has one, hence "5" for -5 under
  // "#". The sections after semicolons serve negative numbers and zero, and zero falls back to the
  // first if there is no third. A backslash makes the next character literal, so \; does not
  // split, and "e-" signs only negative exponents.
  for (auto [value, pattern, text] : cases) {
    for (TextEncoding encoding : {kEncodingUTF8, kEncodingUTF16, kEncodingMacRoman}) {
      EXPECT_EQ(FormatNumber(value, Text(pattern, encoding)).Bytes(), Text(text, encoding).Bytes()) << pattern;
    }
  }
}

struct Locale {
  const char* name;
  // These are 1234.5 under "#,##0.0", the same number without grouping, and the date separator
  // followed by the time separator, in UTF-8.
  std::string_view grouped, plain, separators;
};

// GoogleTest finds this by argument-dependent lookup; otherwise it would print the struct's raw
// bytes, pointers included, which can change from run to run.
void PrintTo(const Locale& locale, std::ostream* out) { *out << locale.name; }

// The locale is read once, which suits a test that has a process to itself.
using NumberTextIn = testing::TestWithParam<Locale>;

TEST_P(NumberTextIn, UsesTheSeparatorsOfTheLocale) {
  auto [name, grouped, plain, separators] = GetParam();
  setenv("LC_ALL", name, true);
  EXPECT_EQ(UTF8Of(FormatNumber(1234.5, "#,##0.0")), grouped);
  // Mac Roman has no U+202F, the French grouping mark, yet the result must not lose it.
  EXPECT_EQ(UTF8Of(FormatNumber(1234.5, Text("#,##0.0", kEncodingMacRoman))), grouped);
  EXPECT_EQ(UTF8Of(DoubleToLocalString(1234.5)), plain);
  EXPECT_EQ(TakeText(StringStrDouble(1234.5)), "1234.5");
  EXPECT_EQ(runCDbl(Text(grouped, kEncodingUTF16).get()), 1234.5);

  string thousands, date, time;
  GetDigitSeparators(&thousands, nullptr, &date, &time);
  EXPECT_EQ(UTF8Of(date + time), separators);
  for (const string& text : {Text(grouped), string("nan"), string("Inf(001)")}) EXPECT_TRUE(IsNumericText(text));
  for (const string& text : {thousands + "5", string(), string("Inf(1)")}) EXPECT_FALSE(IsNumericText(text));
}

INSTANTIATE_TEST_SUITE_P(Locales, NumberTextIn,
                         testing::Values(Locale{"C", "1,234.5", "1234.5", "/:"},
                                         Locale{"en_US.UTF-8", "1,234.5", "1234.5", "/:"},
                                         Locale{"de_DE.UTF-8", "1.234,5", "1234,5", ".:"},
                                         Locale{"fr_FR@euro", "1\u202F234,5", "1234,5", "/:"}));

TEST(Escapes, WriteAndReadBack) {
  string bytes("\a/\"~ \x80z\0"sv, kEncodingUnknown);
  EXPECT_EQ(EncodeHex(left(bytes, 2), true).Bytes(), "07 2F");
  EXPECT_EQ(EncodeURLComponent(bytes).Bytes(), "%07%2F%22%7E%20%80z%00");
  EXPECT_EQ(EncodeBackslashEscape(bytes).Bytes(), R"(\a/\"~ \x80z\x00)");
  EXPECT_EQ(DecodeHex(EncodeHex(bytes, false)).Bytes(), bytes.Bytes());
  EXPECT_EQ(DecodeURLComponent(EncodeURLComponent(bytes), kEncodingUTF8).Bytes(), bytes.Bytes());
  EXPECT_EQ(DecodeBackslashEscape(EncodeBackslashEscape(bytes)).Bytes(), bytes.Bytes());
}

// Digits and escapes are characters, which text in wider units, after shifts or in EBCDIC keeps in other bytes, and
// whose bytes may stand inside another character (the second of ア in Shift-JIS is "A"). What the escapes leave of the
// text comes out in UTF-8.
TEST(Escapes, ReadTheCharactersOfEveryEncoding) {
  std::pair<TextEncoding, const char*> cases[] = {
      {kEncodingUTF16, "😀"},
      {kEncodingUTF16LE, "é"},
      {kEncodingUTF32BE, "😀"},
      {kEncodingMacRoman, "é"},
      {2080, "日"},
      {2561, "ア"},
      {3074, "é"},
      {kEncodingUTF8, "é"},
  };
  for (auto [encoding, character] : cases) {
    EXPECT_EQ(DecodeHex(Text(character + " 41 6a:7"s, encoding)).Bytes(), "Ajp") << encoding;
    string decoded = DecodeBackslashEscape(Text(character + "\\t\\x41\\\\"s, encoding));
    EXPECT_EQ(decoded.Bytes(), character + "\tA\\"s) << encoding;
    EXPECT_EQ(decoded.Encoding(), kEncodingUTF8);
  }
  // Escaping takes the text in UTF-8 too, so that decoding gives back the text it was.
  for (auto [encoding, character] : cases) {
    string text = Text(character + "\n"s, encoding);
    EXPECT_EQ(UTF8Of(DecodeBackslashEscape(EncodeBackslashEscape(text))), UTF8Of(text)) << encoding;
  }
  EXPECT_EQ(EncodeBackslashEscape(Text("é", kEncodingUTF16)).Bytes(), "\\xC3\\xA9");
  // Bytes of no encoding stay as they are, and so do those of an encoding that has no converter (MacTamil).
  EXPECT_EQ(DecodeBackslashEscape(string("\xE9\\n"sv, kEncodingUnknown)).Bytes(), "\xE9\n");
  EXPECT_EQ(DecodeBackslashEscape(string("\xE9\\n"sv, 14)).Bytes(), "\xE9\n");
  EXPECT_EQ(EncodeBackslashEscape(string("\xE9\n"sv, 14)).Bytes(), "\\xE9\\n");
}

TEST(Escapes, StayWithinTruncatedInput) {
  EXPECT_EQ(DecodeHex("4").Bytes(), "@");
  // A digit cut off by a stranger is a high half with zero below it, so "4x4" gives 40 40 and not
  // 44.
  EXPECT_EQ(DecodeHex(" 41:4x4").Bytes(), "A@@");
  EXPECT_TRUE(DecodeHex("xyz").IsEmpty());
  EXPECT_EQ(DecodeURLComponent("%2f%zz%4", kEncodingUTF8).Bytes(), "/%zz%4");
  // An unknown escape loses only its backslash, and a backslash at the end is dropped.
  EXPECT_EQ(DecodeBackslashEscape("\\q\\").Bytes(), "q\\");
  // Here a single digit is the low half, 04, where DecodeHex makes 40 of it.
  EXPECT_EQ(DecodeBackslashEscape("\\x4").Bytes(), "\x04");
}

}  // namespace
}  // namespace duzevu
