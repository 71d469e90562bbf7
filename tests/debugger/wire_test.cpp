/*
 * Checks the text forms that numbers, addresses and strings take on the debugger's link, both what
 * the encoders write and what the decoders make of short, long, odd or empty fields, with no
 * program or connection behind them.
 */
#include "debugger/wire.h"

#include "support/testing.h"

namespace duzevu {
namespace {

std::string S(const string& text) { return std::string(text.Bytes()); }

// The width follows the type, two digits to a byte, so that -2 as an int16_t gives the four digits
// FFFE. An address takes eight digits where they are enough, and sixteen where they are not.
TEST(DebuggerWire, WritesNumbersMostSignificantByteFirst) {
  EXPECT_EQ(S(Digits<int32_t>(42)), "0000002A");
  EXPECT_EQ(S(Digits<uint8_t>(0xAB)), "AB");
  EXPECT_EQ(S(Digits<int16_t>(-2)), "FFFE");
  EXPECT_EQ(S(Digits<double>(1.5)), "3FF8000000000000");
  EXPECT_EQ(S(AddressDigits(0x1234)), "00001234");
  EXPECT_EQ(S(AddressDigits(0x7FFF12345678)), "00007FFF12345678");
}

TEST(DebuggerWire, ReadsFieldsOfAnyLength) {
  struct {
    const char* text;
    uint32_t value;
  } cases[] = {
      {"2A", 42},
      {"", 0},
      {"123456789", 0x23456789},  // a long field keeps its last digits
      {"0000ABCD", 0xABCD},
      {"2a", 0x20},  // only capitals are digits
      {"FFFFFFFF", 0xFFFFFFFF},
  };
  // In "2a" the small letter still takes a place, as a zero: 2, then 2 * 16 + 0 = 0x20.
  for (auto [text, value] : cases) EXPECT_EQ(ReadDigits<uint32_t>(text), value) << text;
  EXPECT_EQ(ReadAddress("00007FFF12345678"), 0x7FFF12345678u);
  EXPECT_EQ(ReadAddress("1234"), 0x1234u);
  // 0x100 does not fit in a byte, and its last two digits are 00.
  EXPECT_EQ(ReadDigits<uint8_t>("00000100"), 0);
}

TEST(DebuggerWire, EncodesTextsAsOneField) {
  EXPECT_EQ(S(TransferEncodeString("")), "00000600:");
  EXPECT_EQ(S(TransferEncodeString("abc")), "00000600:616263");
  EXPECT_EQ(S(TransferEncodeString(string("\xFF\n", kEncodingUnknown))), "0000FFFF:FF0A");

  struct {
    const char* field;
    std::string_view bytes;
    TextEncoding encoding;
  } cases[] = {
      {"00000600:616263", "abc", kEncodingASCII},
      {"08000100:C3A9", "\xC3\xA9", kEncodingUTF8},
      {"00000600:616", "a`", kEncodingASCII},  // an odd digit fills the high nibble
      {"0000FFFF:6162 \t", "ab", kEncodingUnknown},
  };
  for (auto [field, bytes, encoding] : cases) {
    string text = TransferDecodeString(field);
    EXPECT_EQ(text.Bytes(), bytes) << field;
    EXPECT_EQ(text.Encoding(), encoding) << field;
  }
  EXPECT_TRUE(TransferDecodeString("08000100:").IsEmpty());
  EXPECT_TRUE(TransferDecodeString("").IsEmpty());
}

}  // namespace
}  // namespace duzevu
