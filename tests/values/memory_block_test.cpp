/*
 * Holds memory blocks, the stream over one and the Blowfish cipher to exact bytes, sizes and
 * errors. The block tests write through typed setters in either byte order and compare the raw
 * bytes; they also tell a block of known size, which has bounds, from one wrapped around a bare
 * pointer, which reports size -1. The stream tests share a fixture that keeps a reference to the
 * block, so that its size can be read while the stream is open and again after Close trims it. The
 * cipher tests come last and lean on the block's number accessors, since enciphering a block reads
 * its halves in that block's byte order.
 */
#include <functional>

#include "support/testing.h"
#include "values/cipher/blowfish.h"
#include "values/memory/memory_block_stream.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

using Block = MemoryBlockObject;

// The size must not be negative: newMemoryBlock returns null for that, and the next line writes
// through the result. Callers count on the bytes being zero, as CheckLayout does for the byte
// before its value.
Ref<Block> Zeroed(int32_t size, bool littleEndian = true) {
  auto block = Adopt(newMemoryBlock(size));
  block->littleEndian = littleEndian;
  return block;
}

// Takes over the reference that a slice or a join returns, and copies the bytes out before letting
// it go. Null reads "Nil" and an empty block "", so the two stay apart in an expectation.
std::string TakeBlock(Block* result) { return result ? std::string(Adopt(result)->Bytes()) : "Nil"; }

// Holds one kind of value to its bytes in both orders, and to the block's bounds.
template <class Value>
void CheckLayout(auto get, auto set, Value value, std::string bigEndian) {
  SCOPED_TRACE(testing::PrintToString(bigEndian));
  // The width comes from the expected bytes, so a text with zeros in it needs the s suffix:
  // without it "\x3F\xC0\0\0" would end at the first zero and count as 2 bytes, not 4.
  int32_t width = bigEndian.size();
  for (bool littleEndian : {false, true}) {
    // One byte more than the value makes offset 1 the last that fits. A Long gets 5 bytes and
    // fills 1 to 4; at offset 2 it would need a byte 5.
    auto block = Zeroed(width + 1, littleEndian);
    std::string expected = '\0' + (littleEndian ? std::string(bigEndian.rbegin(), bigEndian.rend()) : bigEndian);
    set(block.get(), 1, value);
    EXPECT_EQ(get(block.get(), 1), value);
    // One before the block, one too far, and an offset to which no width can be added in 32 bits
    // without overflow.
    for (int32_t offset : {-1, 2, INT32_MAX}) {
      EXPECT_EQ(Raised([&] { get(block.get(), offset); }), "OutOfBoundsException");
      EXPECT_EQ(Raised([&] { set(block.get(), offset, value); }), "OutOfBoundsException");
    }
    // Compared after the refused calls, so it also shows that a setter that raised wrote nothing,
    // and that byte 0 was left alone.
    EXPECT_EQ(block->Bytes(), expected);
  }
}

TEST(MemoryBlock, LaysNumbersOutInBothByteOrders) {
  CheckLayout(memoryGetByte, memorySetByte, 0xFE, "\xFE");
  CheckLayout(memoryGetInt8, memorySetInt8, -2, "\xFE");
  CheckLayout(memoryGetShort, memorySetShort, -2, "\xFF\xFE");
  // The signed setter serves both getters: the same two bytes read as -2 above and as 65534 here.
  CheckLayout(memoryGetUShort, memorySetShort, 0xFFFE, "\xFF\xFE");
  CheckLayout(memoryGetLong, memorySetLong, 0x01020304, "\1\2\3\4");
  CheckLayout(memoryGetCurrency, memorySetCurrency, 0x0102030405060708, "\1\2\3\4\5\6\7\x08");
  CheckLayout(memoryGetSingle, memorySetSingle, 1.5, "\x3F\xC0\0\0"s);
  CheckLayout(memoryGetDouble, memorySetDouble, -2.0, "\xC0\0\0\0\0\0\0\0"s);
  CheckLayout(memoryGetBoolean, memorySetBoolean, 1, "\1");
  // At 16 bits a color keeps five bits a channel: 0x7C22 is 31, 1 and 2, and each times 8 gives
  // F8, 08 and 10. The low three bits of those channels are clear, so the color comes back
  // exactly; others would lose them.
  struct {
    int32_t bits, color;
    std::string bytes;
  } colors[] = {{32, 0x102030, "\0\x10\x20\x30"s}, {24, 0x102030, "\x10\x20\x30"}, {16, 0xF80810, "\x7C\x22"}};
  for (auto& test : colors) {
    CheckLayout([&](Block* block, int32_t offset) { return memoryGetColor(block, offset, test.bits); },
                [&](Block* block, int32_t offset, int32_t color) { memorySetColor(block, offset, test.bits, color); },
                test.color, test.bytes);
  }
  // The fourth byte is no part of the color and is dropped on reading.
  EXPECT_EQ(memoryGetColor(NewMemoryBlock("\xFF\xFF\xFF\xFF").get(), 0, 32), 0xFFFFFF);
}

TEST(MemoryBlock, KeepsWholeAddresses) {
  ObjectLeakCheck leaks;
  // It needs more than 32 bits; cut to those, it would read back as 0x12345678.
  auto* high = reinterpret_cast<void*>(0x7A00'1234'5678);
  for (bool littleEndian : {false, true}) {
    auto block = Zeroed(sizeof high, littleEndian);
    EXPECT_EQ(memoryGetPtr(block.get(), 0), nullptr);
    // The setter stores the address that the given block wraps, not the block's own, and the
    // getter returns a new wrapper around it.
    memorySetPtr(block.get(), 0, Adopt(PtrToMemoryBlock(high)).get());
    EXPECT_EQ(memoryGetInt64(block.get(), 0), 0x7A00'1234'5678);
    EXPECT_EQ(memoryBlockGetPtr(Adopt(memoryGetPtr(block.get(), 0)).get()), high);
  }
}

TEST(MemoryBlock, HoldsFourKindsOfText) {
  auto block = NewMemoryBlock("........");
  // The block starts as dots, so the zeros seen after "ab" are padding that the setter wrote. The
  // next call cuts "xyz" to its one byte, and the last puts a length byte of 2 before its text,
  // ending just at byte 8.
  memorySetString(block.get(), 0, 4, string("ab").get());
  memorySetString(block.get(), 4, 1, string("xyz").get());
  memorySetPString(block.get(), 5, string("pq").get());
  EXPECT_EQ(block->Bytes(), "ab\0\0x\2pq"sv);
  EXPECT_EQ(TakeBytes(memoryGetCString(block.get(), 0)), "ab");
  EXPECT_EQ(TakeBytes(memoryGetPString(block.get(), 5)), "pq");
  EXPECT_EQ(string::Adopt(memoryGetString(block.get(), 0, 2, nullptr)).Encoding(), kEncodingUnknown);
  EXPECT_EQ(string::Adopt(memoryGetString(block.get(), 0, 2, NewTextEncoding(kEncodingUTF8).get())).Encoding(),
            kEncodingUTF8);

  // From 4 on there is no zero to end a C string; at 6 the letter p reads as a length of 112 with
  // one byte left. Storing "no" at 6 needs a third byte for its zero.
  std::function<void()> refused[] = {
      [&] { memoryGetCString(block.get(), 4); },
      [&] { memoryGetPString(block.get(), 6); },
      [&] { memoryGetWString(block.get(), 0); },
      [&] { memoryGetString(block.get(), 4, -1, nullptr); },
      [&] { memorySetString(block.get(), 4, INT32_MAX, nullptr); },
      [&] { memorySetCString(block.get(), 6, string("no").get()); },
      [&] { memorySetWString(block.get(), 0, string("no").get()); },
  };
  for (auto& access : refused) EXPECT_EQ(Raised(access), "OutOfBoundsException") << &access - refused;
  EXPECT_EQ(block->Bytes(), "ab\0\0x\2pq"sv);

  // Just room for a length byte and the 255 characters it can count, so the text of 300 is cut
  // there.
  block = Zeroed(256, false);
  memorySetPString(block.get(), 0, Text(std::string(300, 'p')).get());
  EXPECT_EQ(TakeBytes(memoryGetPString(block.get(), 0)), std::string(255, 'p'));
  memorySetWString(block.get(), 0, Text("é😀").get());
  // A wide string takes four bytes for each UTF-16 unit, in the block's order: E9, then the pair
  // D83D DE00, then a zero unit.
  EXPECT_EQ(block->Bytes().substr(0, 16), "\0\0\0\xE9\0\0\xD8\x3D\0\0\xDE\0\0\0\0\0"sv);
  EXPECT_EQ(TakeText(memoryGetWString(block.get(), 0)), "é😀");
  // Overwrites the first unit with a whole code point. The reader takes that as well as the
  // surrogate pair after it, hence two faces.
  memorySetLong(block.get(), 0, 0x1F600);
  EXPECT_EQ(TakeText(memoryGetWString(block.get(), 0)), "😀😀");
}

TEST(MemoryBlock, ChangesItsSize) {
  EXPECT_EQ(newMemoryBlock(-1), nullptr);
  auto block = NewInstance<Block>(MemoryBlockClass());
  // Unlike newMemoryBlock, the constructor takes a negative size as zero.
  memoryBlockNewConstructor(block.get(), -5);
  EXPECT_EQ(memoryBlockGetSize(block.get()), 0);
  EXPECT_EQ(Raised([&] { memoryGetByte(block.get(), 0); }), "OutOfBoundsException");
  MemoryBlockFromStringOperator(block.get(), string("abcd").get());
  // Down to two bytes and up again: the regained ones are zeros, not the old "cd".
  for (int32_t size : {2, 4}) memoryBlockSetSize(block.get(), 0, size);
  EXPECT_EQ(Raised([&] { memoryBlockSetSize(block.get(), 0, -1); }), "OutOfBoundsException");
  EXPECT_EQ(TakeBytes(MemoryBlockToStringOperator(block.get())), "ab\0\0"s);
}

TEST(MemoryBlock, TrustsAWrappedPointerUntilGivenASize) {
  char foreign[] = "foreign";
  auto block = Adopt(PtrToMemoryBlock(foreign + 3));
  EXPECT_EQ(memoryBlockGetSize(block.get()), -1);
  // With no known size a negative offset is let through, and -3 reaches the first letter of the
  // array. Taking a slice gives null instead.
  memorySetByte(block.get(), -3, 'F');
  EXPECT_EQ(TakeBytes(memoryGetCString(block.get(), -3)), "Foreign");
  EXPECT_EQ(MemoryBlockLeftB(block.get(), 2), nullptr);
  // Once it has a size the block reads as zeros, not as the "ei" at the address it wrapped.
  memoryBlockSetSize(block.get(), 0, 2);
  EXPECT_EQ(block->Bytes(), "\0\0"sv);
  EXPECT_EQ(Raised([] { memoryGetByte(Adopt(PtrToMemoryBlock(nullptr)).get(), 0); }), "OutOfBoundsException");
}

TEST(MemoryBlock, SlicesAndJoins) {
  ObjectLeakCheck leaks;
  auto block = NewMemoryBlock("0123456789");
  block->littleEndian = false;
  // The count runs from the start asked for, even before the block: -2 and 5 cover up to offset 3,
  // which leaves three bytes.
  EXPECT_EQ(TakeBlock(MemoryBlockMidB3(block.get(), -2, 5)), "012");
  EXPECT_EQ(TakeBlock(MemoryBlockMidB3(block.get(), 8, INT32_MAX)), "89");
  EXPECT_EQ(TakeBlock(MemoryBlockMidB2(block.get(), INT32_MIN)), "0123456789");
  EXPECT_EQ(TakeBlock(MemoryBlockMidB2(block.get(), 10)), "Nil");
  EXPECT_EQ(TakeBlock(MemoryBlockRightB(block.get(), 3)), "789");
  EXPECT_EQ(TakeBlock(MemoryBlockRightB(block.get(), INT32_MIN)), "Nil");
  EXPECT_FALSE(Adopt(MemoryBlockLeftB(block.get(), 1))->littleEndian);
  EXPECT_EQ(TakeBlock(MemoryBlockAddOperator(NewMemoryBlock("-").get(), block.get())), "-0123456789");
  EXPECT_EQ(TakeBlock(MemoryBlockAddOperator(Zeroed(0).get(), nullptr)), "");
  // Twice this is 2^31, one more than an int32_t size can hold.
  auto half = Zeroed(1 << 30);
  EXPECT_EQ(Raised([&] { MemoryBlockAddOperator(half.get(), half.get()); }), "OutOfMemoryException");
}

TEST(MemoryBlock, Compares) {
  char foreign[2];
  auto low = Adopt(PtrToMemoryBlock(foreign)), high = Adopt(PtrToMemoryBlock(foreign + 1));
  // The first bytes that differ decide, by their unsigned difference: 0xF0 - 0x01 is 0xEF, though
  // the other block is longer. With none, the lengths decide, and null counts as empty. Wrapped
  // pointers go by address, so two wrappers of one address are equal.
  struct {
    Ref<Block> a, b;
    int32_t order;
  } cases[] = {
      {NewMemoryBlock("123"), NewMemoryBlock("12"), 1},
      {NewMemoryBlock("1\xF0"), NewMemoryBlock("1\1zz"), 0xEF},
      {NewMemoryBlock("12"), NewMemoryBlock("12"), 0},
      {NewMemoryBlock("1"), nullptr, 1},
      {Zeroed(0), nullptr, 0},
      {low, nullptr, 1},
      {high, low, 1},
      {low, Adopt(PtrToMemoryBlock(foreign)), 0},
  };
  for (auto& test : cases) {
    EXPECT_EQ(MemoryBlockCompareOperator(test.a.get(), test.b.get()), test.order) << &test - cases;
    // Swapping the operands must negate the result exactly, not just its sign.
    EXPECT_EQ(MemoryBlockCompareOperator(test.b.get(), test.a.get()), -test.order) << &test - cases;
  }
}

class MemoryBlockStream : public testing::Test {
 protected:
  void Open(Ref<Block> opened) {
    block = opened;
    stream.Open(block.get());
  }
  bool Write(std::string_view bytes) { return stream.WriteData(bytes.data(), bytes.size()); }
  // ReadData puts the number of bytes it read in count, which may be less than asked for. A
  // refused read gives "failed", to tell it from an empty one.
  std::string Read(size_t count) {
    std::string bytes(count, '?');
    return stream.ReadData(bytes.data(), count, &count) ? bytes.substr(0, count) : "failed";
  }

  // Declared first and so destroyed last, once the stream and the block have released what they
  // hold.
  ObjectLeakCheck leaks;
  Ref<Block> block;
  MemoryBlockMechanism stream;
};

TEST_F(MemoryBlockStream, GrowsInStepsAndTrimsItsSlack) {
  // A write that just reaches the end of 100 bytes already grows the block to 200, while one of 5
  // leaves it. At 3 MiB the step is 1 MiB rather than a doubling. Close cuts the slack but never
  // below the size the block had when opened.
  struct {
    int32_t size, written, grown, closed;
  } cases[] = {
      {0, 10, 32, 10}, {0, 40, 72, 40}, {100, 100, 200, 100}, {100, 5, 100, 100}, {3 << 20, 3 << 20, 4 << 20, 3 << 20}};
  for (auto [size, written, grown, closed] : cases) {
    Open(Zeroed(size));
    EXPECT_TRUE(Write(std::string(written, 'x')));
    EXPECT_EQ(block->size, grown);
    stream.Close();
    EXPECT_EQ(block->size, closed);
  }
}

TEST_F(MemoryBlockStream, ReadsUpToItsLength) {
  Open(Zeroed(0));
  Write("abcdef");
  stream.SeekFromStart(4);
  // Reading ends at the 6 bytes written, though the block has grown to 32.
  EXPECT_EQ(Read(10), "ef");
  EXPECT_TRUE(stream.IsEOF());
  EXPECT_EQ(Read(1), "failed");
  EXPECT_TRUE(stream.SeekFromStart(uint64_t{1} << 40));
  // A seek too far succeeds and stops at the block's size, slack included, not at the length of 6.
  EXPECT_EQ(stream.GetPosition(), 32u);
  EXPECT_FALSE(stream.SetLength(uint64_t{1} << 31));
  EXPECT_TRUE(stream.SetLength(3));
  stream.Close();
  EXPECT_EQ(block->Bytes(), "abc");
  EXPECT_FALSE(Write("x"));
  EXPECT_EQ(Raised([&] { stream.Open(nullptr); }), "NilObjectException");
}

TEST_F(MemoryBlockStream, SurvivesItsBlockShrinking) {
  Open(NewMemoryBlock(std::string(1000, 'x')));
  memoryBlockSetSize(block.get(), 0, 3);
  EXPECT_EQ(Read(1000), "xxx");
  EXPECT_TRUE(stream.IsEOF());

  Open(Zeroed(1000));
  stream.SeekFromStart(900);
  // The position stays at 900 while the block under it is emptied. Reading there fails, but a
  // write grows the block again and fills the gap with zeros.
  memoryBlockSetSize(block.get(), 0, 0);
  EXPECT_EQ(Read(1), "failed");
  EXPECT_TRUE(Write("end"));
  stream.Close();
  EXPECT_EQ(block->Bytes(), std::string(900, '\0') + "end");
}

TEST_F(MemoryBlockStream, KeepsTheBytesThatTheProgramAdded) {
  Open(Zeroed(0));
  Write("abc");
  // By now the stream has its own slack in the block. A size set since by the program is no slack,
  // so Close must not trim it to 3.
  memoryBlockSetSize(block.get(), 0, 50);
  stream.Close();
  EXPECT_EQ(block->size, 50);
}

TEST_F(MemoryBlockStream, HasNoEndOverAWrappedBlock) {
  char foreign[] = "......";
  Open(Adopt(PtrToMemoryBlock(foreign)));
  EXPECT_TRUE(Write("abc"));
  EXPECT_EQ(Read(2), "..");
  EXPECT_FALSE(stream.IsEOF());
  // The length is unknown, so the largest 32-bit number stands for it, and the end is never
  // reported.
  EXPECT_EQ(stream.GetLength(), UINT32_MAX);
  EXPECT_FALSE(stream.SeekFromStart(uint64_t{1} << 31));
  stream.Close();
  EXPECT_EQ(TakeBytes(memoryGetCString(block.get(), 0)), "abc...");

  Open(Adopt(PtrToMemoryBlock(nullptr)));
  EXPECT_FALSE(Write("abc"));
  EXPECT_EQ(Read(1), "failed");
}

// What a stream cannot take is no silent loss: it keeps why, as a file's stream does.
TEST(MemoryBlockStreams, SayWhyTheyRefuseAChange) {
  ObjectLeakCheck leaks;
  // In the last case Close must itself succeed, or the write after it would not run and the error
  // would not be EBADF. A wrapped null fails with EFAULT once bytes are to be moved, but the seek
  // is refused for its distance alone.
  struct {
    Ref<Block> block;
    std::function<bool(MemoryBlockMechanism&)> change;
    int32_t error;
  } cases[] = {
      // The count alone refuses it: no byte is read.
      {Zeroed(4), [](auto& stream) { return stream.WriteData("x", size_t{1} << 31); }, EFBIG},
      {Zeroed(4), [](auto& stream) { return stream.SetLength(uint64_t{1} << 31); }, EFBIG},
      {Adopt(PtrToMemoryBlock(nullptr)), [](auto& stream) { return stream.WriteData("x", 1); }, EFAULT},
      {Adopt(PtrToMemoryBlock(nullptr)), [](auto& stream) { return stream.ReadData(std::string(1, 0).data(), 1, 0); },
       EFAULT},
      {Adopt(PtrToMemoryBlock(nullptr)), [](auto& stream) { return stream.SeekFromStart(uint64_t{1} << 31); }, EINVAL},
      {Zeroed(4), [](auto& stream) { return stream.Close() && stream.WriteData("x", 1); }, EBADF},
  };
  for (auto& [block, change, error] : cases) {
    MemoryBlockMechanism stream;
    stream.Open(block.get());
    EXPECT_FALSE(change(stream)) << error;
    EXPECT_EQ(stream.lastError_, error);
  }
}

Ref<BlowfishObject> Keyed(std::string_view key) {
  auto cipher = NewInstance<BlowfishObject>(BlowfishClass());
  BlowfishInitialize(cipher.get(), string(key, kEncodingUnknown).get());
  return cipher;
}

TEST(Blowfish, MatchesThePublishedVectors) {
  struct {
    std::string_view key;
    uint64_t plain, enciphered;
  } cases[] = {
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 0xFFFFFFFFFFFFFFFF, 0x51866FD5B85ECB8A},
      {"\x01\x23\x45\x67\x89\xAB\xCD\xEF", 0x1111111111111111, 0x61F9C3802281B096},
      {"\xFE\xDC\xBA\x98\x76\x54\x32\x10", 0x0123456789ABCDEF, 0x0ACEAB0FC6A0A28D},
      {"abcdefghijklmnopqrstuvwxyz", 0x424C4F5746495348, 0x324ED0FEF413A203},
      {"Who is John Galt?\0and what follows a zero"sv, 0xFEDCBA9876543210, 0xCC91732B8022F684},
      // Beyond 56 bytes, up to the 72 that the subkeys take; the 73rd byte counts for nothing.
      {"0123456789012345678901234567890123456789012345678901234567890123456789abc", 0xFEDCBA9876543210,
       0x28A7A28DFA647009},
  };
  for (auto [key, plain, enciphered] : cases) {
    auto cipher = Keyed(key);
    // The high half goes left and the low half right. In halves the casts to uint32_t keep a
    // negative half from spreading its sign over the other.
    int32_t left = plain >> 32, right = plain;
    auto halves = [&] { return uint64_t{uint32_t(left)} << 32 | uint32_t(right); };
    BlowfishEncipher(cipher.get(), &left, &right);
    EXPECT_EQ(halves(), enciphered);
    BlowfishDecipher(cipher.get(), &left, &right);
    EXPECT_EQ(halves(), plain);

    for (bool littleEndian : {false, true}) {
      // The tested halves fill the second 8 bytes, after 8 zeros. They must come out as they did
      // alone, so no unit depends on the one before it. Deciphering above has already put the
      // plain halves back in left and right.
      auto block = Zeroed(16, littleEndian);
      memorySetLong(block.get(), 8, left);
      memorySetLong(block.get(), 12, right);
      std::string before(block->Bytes());
      BlowfishEncipherByBlock(cipher.get(), block.get());
      EXPECT_EQ(memoryGetUInt32(block.get(), 8), enciphered >> 32);
      EXPECT_EQ(memoryGetUInt32(block.get(), 12), uint32_t(enciphered));
      BlowfishDecipherByBlock(cipher.get(), block.get());
      EXPECT_EQ(block->Bytes(), before);
    }
  }
}

TEST(Blowfish, LeavesAloneWhatItCannotEncipher) {
  auto odd = NewMemoryBlock("twelve bytes"), even = NewMemoryBlock("8 bytes.");
  auto exception = host::Try([&] { BlowfishDecipherByBlock(Keyed("key").get(), odd.get()); });
  EXPECT_EQ(UTF8Of(exception->Message), "The data being decrypted must be in multiples of 8 bytes");
  // Twelve bytes are refused whole; the first eight are not deciphered.
  EXPECT_EQ(odd->Bytes(), "twelve bytes");
  // Null and a block of unknown size are passed over without an exception. The wrapper points at
  // the bytes of even, so the last check of this test would show any change.
  BlowfishEncipherByBlock(Keyed("key").get(), nullptr);
  BlowfishEncipherByBlock(Keyed("key").get(), Adopt(PtrToMemoryBlock(even->data)).get());

  ReportCatcher reports;
  // A key that starts with a zero byte counts as empty. Setting it reports the error yet still
  // leaves an object, and it is the later use of that object that raises.
  for (auto key : {""sv, "\0key"sv}) {
    auto unkeyed = Keyed(key);
    EXPECT_THAT(reports.Take(), ElementsAre("initStr: Cannot initialize blowfish with an empty string"));
    int32_t left = 1, right = 2;
    EXPECT_EQ(Raised([&] { BlowfishEncipher(unkeyed.get(), &left, &right); }), "UnsupportedFormatException");
    EXPECT_EQ(Raised([&] { BlowfishEncipherByBlock(unkeyed.get(), even.get()); }), "UnsupportedFormatException");
    EXPECT_EQ(std::pair(left, right), std::pair(1, 2));
  }
  EXPECT_EQ(even->Bytes(), "8 bytes.");
}

}  // namespace
}  // namespace duzevu
