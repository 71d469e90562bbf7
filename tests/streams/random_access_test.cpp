#include "streams/random_access.h"

#include "support/testing.h"

namespace duzevu {
namespace {

// Bytes written go to the back, and are read from the front.
struct Queue : RandomAccessMechanism {
  explicit Queue(std::string start = "") : bytes(std::move(start)) {}
  bool ReadData(void* buffer, size_t count, size_t* actual) override {
    *actual = bytes.copy(static_cast<char*>(buffer), count);
    bytes.erase(0, count);
    ApplyDecryption(buffer, *actual);
    return *actual > 0 || count == 0;
  }
  bool WriteData(const void* buffer, size_t count) override {
    if (std::exchange(refuseOnce, false)) return false;
    bytes.append(static_cast<const char*>(buffer), count);
    ApplyEncryption(&bytes[bytes.size() - count], count);
    return true;
  }
  bool Close() override { return true; }
  bool IsEOF() override { return bytes.empty(); }
  bool SeekFromStart(uint64_t) override { return false; }
  uint64_t GetLength() override { return bytes.size(); }
  bool SetLength(uint64_t) override { return false; }
  uint64_t GetPosition() override { return 0; }

  std::string bytes;
  bool refuseOnce = false;
};

TEST(RandomAccess, EncodesIntegers) {
  struct {
    int32_t value;
    std::string bytes;
  } cases[] = {
      {0, "\0"s},
      {-63, "\x7F"},
      {64, "\x80\x01"},
      {-300, "\xEC\x04"},
      {1 << 27, "\x80\x80\x80\x80\x01"},
      {-INT32_MAX, "\xFF\xFF\xFF\xFF\x0F"},
      {INT32_MIN, "\x80\x80\x80\x80\x10"},
  };
  int32_t read = 0;
  for (auto& [value, bytes] : cases) {
    Queue stream;
    stream.WriteEncodedInt(value);
    EXPECT_EQ(stream.bytes, bytes);
    EXPECT_TRUE(stream.ReadEncodedInt(read) && read == value) << value;
  }
  EXPECT_FALSE(Queue("\x80\x80").ReadEncodedInt(read));
  EXPECT_FALSE(Queue("\x80\x80\x80\x80\x80\x01").ReadEncodedInt(read));
}

TEST(RandomAccess, SwapsDoublesOnlyWithBothFlags) {
  Queue stream;
  stream.EnableByteSwapping();
  stream.WriteLong(1);
  stream.WriteDouble(1);
  stream.swapDoubles_ = true;
  stream.WriteDouble(1);
  EXPECT_EQ(stream.bytes,
            "\0\0\0\1"
            "\0\0\0\0\0\0\xF0\x3F"
            "\x3F\xF0\0\0\0\0\0\0"s);
  int32_t number = 0;
  EXPECT_TRUE(stream.ReadLong(number) && number == 1);
  EXPECT_FALSE(Queue("abc").ReadLong(number));
}

TEST(RandomAccess, WritesTexts) {
  Queue stream;
  stream.WritePString(std::string(300, 'x').c_str());
  stream.WriteLine(Text("a", kEncodingUTF16BE));
  EXPECT_EQ(stream.bytes, "\xFF" + std::string(255, 'x') + "\0a\0\r"s);

  string text;
  EXPECT_FALSE(Queue("\5AB").ReadPString(text));
  Queue failing;
  failing.refuseOnce = true;
  EXPECT_FALSE(failing.WritePString("lost"));
  EXPECT_EQ(failing.bytes, "");
}

TEST(RandomAccess, ScramblesWithARunningKey) {
  Queue stream;
  stream.SetEncryption(true);
  stream.WritePString("one");
  EXPECT_TRUE(stream.SetEncryption(true));
  stream.WritePString("two");
  EXPECT_EQ(stream.bytes[1] ^ stream.bytes[2], 'n');

  stream.SetEncryption(false);
  stream.SetEncryption(true);
  string first, second;
  EXPECT_TRUE(stream.ReadPString(first) && stream.ReadPString(second));
  EXPECT_EQ((first + second).Bytes(), "onetwo");
}

}  // namespace
}  // namespace duzevu
