/*
 * Puts binary streams through their reads, writes, positions and errors over each kind of source
 * they can have: two kinds of data file, a memory block, a string and a raw descriptor. The
 * fixture opens streams on one file in a temporary folder, and Check sends a value through every
 * source in both byte orders. The other tests take up the edges: values cut short, lengths past 32
 * bits, closed streams and handles shared between streams. A failure is expected as an error code
 * on the stream, except in the constructors, which raise.
 */
#include "files/streams/binary_stream.h"

#include <unistd.h>

#include <algorithm>

#include "streams/data_file.h"
#include "support/files.h"
#include "support/testing.h"
#include "values/memory/memory_block.h"

namespace duzevu {
namespace {

// An instance on which no constructor has run yet, so that a test can call the constructor it is
// about.
Ref<BinaryStreamObject> NewEmptyStream() { return NewInstance<BinaryStreamObject>(BinaryStreamClass()); }

Ref<BinaryStreamObject> StreamOver(std::string_view bytes) {
  auto stream = NewEmptyStream();
  BinaryStringStringCtor(stream.get(), string(bytes, kEncodingUnknown).get());
  return stream;
}

// Both openers create the same file, one by its path and the other by its catalogue item, so that
// the tests can ask the same of the two kinds of data file.
class BinaryStreams : public testing::Test {
 protected:
  Ref<BinaryStreamObject> StdioStream() {
    return NewBinaryStream(DataFile::CreateFromPath(Text(item.Path()), nullptr));
  }
  Ref<BinaryStreamObject> ForkStream() { return NewBinaryStream(DataFile::CreateFromFSSpec(item, 1, 2, nullptr)); }

  // T is deduced from the two functions alone. The type_identity_t keeps the value out of the
  // deduction, so that a plain literal such as 254 converts to the type that the functions take.
  template <class T>
  void Check(T (*read)(BinaryStreamObject*), void (*write)(BinaryStreamObject*, T), std::type_identity_t<T> value,
             std::string bytes) {
    // The bytes come in big-endian order and are reversed at the end of the first pass. For the
    // Int16 -2 the first pass expects FF FE, and the second, little-endian, FE FF.
    for (bool littleEndian : {false, true}) {
      SCOPED_TRACE(testing::PrintToString(bytes));
      for (auto open : {&BinaryStreams::StdioStream, &BinaryStreams::ForkStream}) {
        auto stream = (this->*open)();
        stream->littleEndian = littleEndian;
        // Both flags are set in both passes, and still the bytes expected depend on littleEndian
        // alone.
        stream->mechanism->swapBytes_ = stream->mechanism->swapDoubles_ = true;
        write(stream.get(), value);
        BinaryStreamSetPosition(stream.get(), 0, 0);
        EXPECT_EQ(read(stream.get()), value);
        // The file is read back by other means than the stream, so the stream is closed first and
        // holds nothing back.
        BinaryStreamClose(stream.get());
        EXPECT_EQ(ReadWholeFile(item.Path()), bytes);
      }
      auto block = NewMemoryBlock("");
      // Here the order is set on the block and not on the stream, and the stream has to follow it.
      // The block starts empty and must grow by exactly the bytes written.
      block->littleEndian = littleEndian;
      auto stream = NewEmptyStream();
      BinaryStringMemoryBlockCtor(stream.get(), block.get());
      write(stream.get(), value);
      BinaryStreamSetPosition(stream.get(), 0, 0);
      EXPECT_EQ(read(stream.get()), value);
      BinaryStreamClose(stream.get());
      EXPECT_EQ(block->Bytes(), bytes);

      // One whole value, then the same value without its first byte. An Int16 gives FF FE FE: the
      // first read takes two bytes, and the second finds one where it needs two. It must give zero
      // rather than half a value, and leave the stream at its end.
      stream = StreamOver(bytes + bytes.substr(1));
      stream->littleEndian = littleEndian;
      EXPECT_EQ(read(stream.get()), value);
      EXPECT_EQ(read(stream.get()), 0) << "cut short";
      EXPECT_TRUE(BinaryStreamEOF(stream.get()));
      std::ranges::reverse(bytes);
    }
  }

  // The first member, and so the last to be destroyed: by then the streams and blocks of the
  // test's body have been released.
  ObjectLeakCheck leaks;
  TemporaryFolder folder;
  CatalogItem item = folder.Item("file");
};

TEST_F(BinaryStreams, KeepEveryTypeInBothByteOrders) {
// The pasted s makes each literal a std::string of its full length. As a plain C string,
// "\0\0\0\1" would end before its first byte.
#define CHECK(Type, value, bytes) Check(BinaryStreamRead##Type, BinaryStreamWrite##Type, value, bytes##s)
  CHECK(Byte, 254, "\xFE");
  CHECK(Short, -2, "\xFF\xFE");
  CHECK(Long, 1, "\0\0\0\1");
  CHECK(Int8, -2, "\xFE");
  CHECK(Int16, -2, "\xFF\xFE");
  CHECK(Int64, -2, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE");
  CHECK(UInt8, 200, "\xC8");
  CHECK(UInt16, 65534, "\xFF\xFE");
  CHECK(UInt32, 0xF1020304, "\xF1\2\3\4");
  CHECK(UInt64, 0xF102030405060708, "\xF1\2\3\4\5\6\7\x08");
  // The digits are those of the integer behind the currency: 10000 is 0x2710, in eight bytes.
  CHECK(Currency, 1'0000, "\0\0\0\0\0\0\x27\x10");
  CHECK(Float, 1.5, "\x3F\xC0\0\0");
  CHECK(Double, 1.0, "\x3F\xF0\0\0\0\0\0\0");
  CHECK(Boolean, true, "\1");
}

TEST_F(BinaryStreams, ReadWhatThereIs) {
  // The first byte, 2, is the length of "ab". The 5 after it would promise more than the two bytes
  // that follow, but the last read takes it as plain data.
  auto stream = StreamOver("\2ab\5xy");
  EXPECT_EQ(TakeBytes(BinaryStreamReadPString(stream.get(), nullptr)), "ab");
  EXPECT_EQ(BinaryStreamRead(stream.get(), -1, nullptr), nullptr);
  string rest = string::Adopt(BinaryStreamRead(stream.get(), INT32_MAX, nullptr));
  EXPECT_EQ(rest.Bytes(), "\5xy");
  EXPECT_EQ(rest.Encoding(), kEncodingUnknown);

  stream = StdioStream();
  // One byte holds the length, so that 300 characters are cut to 255. A null string still writes
  // its length byte, a zero.
  BinaryStreamWritePString(stream.get(), Text(std::string(300, 'x')).get());
  BinaryStreamWritePString(stream.get(), nullptr);
  BinaryStreamFlush(stream.get());
  EXPECT_EQ(ReadWholeFile(item.Path()), '\xFF' + std::string(255, 'x') + '\0');
}

// Values that straddle the file's buffers, and a value that the end cuts short, in each kind of file.
TEST_F(BinaryStreams, ReadValuesAcrossBuffersAndStopShortAtTheEnd) {
  std::string bytes;
  // The pattern repeats after 251 bytes, which shares no factor with a buffer size that is a power
  // of two, so that bytes taken from the wrong buffer do not pass for the right ones.
  for (int i = 0; i < 19'997; ++i) bytes += static_cast<char>(i % 251);
  // Works the expected value out from the bytes in memory, with no help from the stream. The
  // stream's byte order is left alone here, and so must be big-endian by default.
  auto bigEndian = [&](size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
  };
  for (bool stdio : {true, false}) {
    WriteWholeFile(item.Path(), bytes);
    auto stream = NewBinaryStream(stdio ? DataFile::OpenFromPath(Text(item.Path()), DataFile::kRead, nullptr)
                                        : DataFile::OpenFromFSSpec(item, DataFile::kRead, nullptr));
    // One byte first, so that all the wider values that follow start at odd positions. A round
    // takes 4 + 2 + 8 = 14 bytes.
    ASSERT_EQ(BinaryStreamReadByte(stream.get()), 0);
    size_t at = 1;
    for (int round = 0; at + 14 <= bytes.size(); ++round, at += 14) {
      ASSERT_EQ(static_cast<uint32_t>(BinaryStreamReadLong(stream.get())), bigEndian(at, 4)) << at;
      ASSERT_EQ(static_cast<uint16_t>(BinaryStreamReadShort(stream.get())), bigEndian(at + 4, 2)) << at;
      ASSERT_EQ(std::bit_cast<uint64_t>(BinaryStreamReadDouble(stream.get())), bigEndian(at + 6, 8)) << at;
    }
    // 1 + 1428 * 14 = 19993 of the 19997 bytes are read. The short takes two of the last four, and
    // the long then finds two where it needs four: it gives zero and moves to the end, where a
    // further read stays.
    ASSERT_EQ(bytes.size() - at, 4u);
    EXPECT_EQ(BinaryStreamReadShort(stream.get()), static_cast<int16_t>(bigEndian(at, 2)));
    EXPECT_EQ(BinaryStreamLastErrorGetter(stream.get()), 0);
    EXPECT_EQ(BinaryStreamReadLong(stream.get()), 0) << "cut short";
    EXPECT_EQ(BinaryStreamGetPosition(stream.get()), bytes.size());
    EXPECT_TRUE(BinaryStreamEOF(stream.get()));
    EXPECT_EQ(BinaryStreamReadLong(stream.get()), 0);
    EXPECT_EQ(BinaryStreamGetPosition(stream.get()), bytes.size());
    BinaryStreamClose(stream.get());
  }
}

TEST_F(BinaryStreams, KeepTheirErrorAfterClose) {
  auto stream = StreamOver("data");
  BinaryStreamWriteByte(stream.get(), 1);
  BinaryStreamClose(stream.get());
  BinaryStreamClose(stream.get());
  // The error of the stream outlives both calls of close, and a closed stream still answers
  // questions instead of failing.
  EXPECT_EQ(BinaryStreamLastErrorGetter(stream.get()), 100);
  EXPECT_TRUE(BinaryStreamEOF(stream.get()));
  EXPECT_EQ(BinaryStreamReadLong(stream.get()), 0);
  EXPECT_EQ(BinaryStreamHandleGetter(stream.get(), 3), 0);

  stream = ForkStream();
  // A long needs four bytes where the file may have two. The error is looked for after the close,
  // since a buffered write may fail as late as that.
  FileSizeLimit fullDisk(2);
  BinaryStreamWriteLong(stream.get(), 1);
  BinaryStreamClose(stream.get());
  EXPECT_EQ(BinaryStreamWriteError(stream.get()), 1);

  stream = NewEmptyStream();
  BinaryStringMemoryBlockCtor(stream.get(), Adopt(PtrToMemoryBlock(nullptr)).get());
  BinaryStreamWriteLong(stream.get(), 1);
  EXPECT_EQ(BinaryStreamWriteError(stream.get()), 1);
}

TEST_F(BinaryStreams, ReachBeyondFourGigabytes) {
  // Cut to 32 bits, 5 GiB would become 1 GiB, so that a position or length narrowed on its way
  // shows in the numbers below.
  constexpr uint64_t kFar = 5ull << 30;
  for (bool stdio : {true, false}) {
    auto stream = stdio ? StdioStream() : ForkStream();
    BinaryStreamSetLength(stream.get(), 0, kFar);
    BinaryStreamSetPosition(stream.get(), 0, kFar);
    BinaryStreamWrite(stream.get(), string("end").get());
    EXPECT_EQ(BinaryStreamGetLength(stream.get()), kFar + 3);
    BinaryStreamSetPosition(stream.get(), 0, kFar - 1);
    // The read starts one byte before the text, in the stretch that only the new length made, and
    // which reads as zero.
    EXPECT_EQ(TakeBytes(BinaryStreamRead(stream.get(), INT32_MAX, nullptr)), "\0end"s);
    EXPECT_EQ(BinaryStreamGetPosition(stream.get()), kFar + 3);
  }
}

TEST_F(BinaryStreams, ReadAPipeToItsEndAndCloseIt) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "\0\7rest", 6), 6);
  // With the writing end closed, the reader meets an end after six bytes instead of waiting for
  // more.
  close(ends[1]);
  auto stream = NewEmptyStream();
  BinaryStreamHandleCtor(stream.get(), ends[0], HandleTypeFileNumber);
  // A pipe has no length to compare with, and looking for its end must not lose a byte: the next
  // read still gets the 0 and the 7.
  EXPECT_FALSE(BinaryStreamEOF(stream.get()));
  EXPECT_EQ(BinaryStreamReadShort(stream.get()), 7);
  EXPECT_EQ(TakeBytes(BinaryStreamRead(stream.get(), INT32_MAX, nullptr)), "rest");
  EXPECT_TRUE(BinaryStreamEOF(stream.get()));
  EXPECT_FALSE(BinaryStreamReadError(stream.get()));
  // Releasing the last reference has to close the descriptor, so that a second close of it fails.
  stream = nullptr;
  EXPECT_EQ(close(ends[0]), -1);
}

TEST_F(BinaryStreams, PassHandlesOnSafely) {
  for (int32_t kind : {HandleTypeFilePointer, HandleTypeFileNumber, HandleTypeMacFileRefNum}) {
    bool fork = kind == HandleTypeMacFileRefNum;
    auto first = fork ? ForkStream() : StdioStream(), second = NewEmptyStream();
    // A file of one kind has no handle of the other kind, and answers -1.
    EXPECT_EQ(BinaryStreamHandleGetter(first.get(), fork ? HandleTypeFilePointer : HandleTypeMacFileRefNum), -1);
    BinaryStreamHandleCtor(second.get(), BinaryStreamHandleGetter(first.get(), kind), kind);
    BinaryStreamWriteByte(second.get(), 'x');
    // The second stream closes the file that both share. What the first writes afterwards has to
    // end as an error on it, not as a use of the closed file.
    BinaryStreamClose(second.get());
    EXPECT_EQ(ReadWholeFile(item.Path()), "x");
    BinaryStreamWriteByte(first.get(), 'y');
    BinaryStreamFlush(first.get());
    EXPECT_TRUE(BinaryStreamWriteError(first.get())) << kind;
  }

  // The stream is a temporary that dies with this statement, so that the handle outlives its file.
  int32_t stale = BinaryStreamHandleGetter(StdioStream().get(), HandleTypeFilePointer);
  auto reader = NewBinaryStream(DataFile::OpenFromFSSpec(item, DataFile::kRead, nullptr)), stream = NewEmptyStream();
  int32_t spec = BinaryStreamHandleGetter(reader.get(), HandleTypeMacFileSpecPointer);
  EXPECT_EQ(Raised([&] { BinaryStreamHandleCtor(stream.get(), spec, HandleTypeMacFileSpecPointer); }), "");
  EXPECT_EQ(Raised([&] { BinaryStringMemoryBlockCtor(stream.get(), nullptr); }), "NilObjectException");
  // The spec is a good handle of its own kind, as the line above shows, but must be refused when
  // it is passed as kind 2.
  for (auto bad : {std::pair(stale, 2), {spec, 2}, {-1, 3}, {1234, 5}, {0, 1}, {0, 6}}) {
    EXPECT_EQ(Raised([&] { BinaryStreamHandleCtor(stream.get(), bad.first, bad.second); }),
              "UnsupportedFormatException");
  }
}

}  // namespace
}  // namespace duzevu
