#include "streams/random_access.h"

#include <span>

#include "base/byte_order.h"

namespace duzevu {
namespace {

constexpr uint8_t kFirstScramblingKey = 0xA7;
constexpr uint8_t kMoreBytes = 0x80, kNegative = 0x40;
constexpr int kMaxEncodedSize = 5;

}  // namespace

bool RandomAccessMechanism::ReadExactly(void* buffer, size_t count) {
  size_t actual = 0;
  return ReadData(buffer, count, &actual) && actual == count;
}

template <class T>
bool RandomAccessMechanism::WriteNumber(T value, bool swap) {
  if (swap) value = ByteSwapped(value);
  return WriteData(&value, sizeof value);
}

template <class T>
bool RandomAccessMechanism::ReadNumber(T& value, bool swap) {
  T stored;
  if (!ReadExactly(&stored, sizeof stored)) return false;
  value = swap ? ByteSwapped(stored) : stored;
  return true;
}

bool RandomAccessMechanism::WriteByte(int32_t value) { return WriteNumber<uint8_t>(value, false); }
bool RandomAccessMechanism::WriteShort(int32_t value) { return WriteNumber<uint16_t>(value, swapBytes_); }
bool RandomAccessMechanism::WriteLong(int32_t value) { return WriteNumber(value, swapBytes_); }
bool RandomAccessMechanism::WriteDouble(double value) { return WriteNumber(value, swapBytes_ && swapDoubles_); }

bool RandomAccessMechanism::ReadByte(uint8_t& value) { return ReadNumber(value, false); }
bool RandomAccessMechanism::ReadShort(int16_t& value) { return ReadNumber(value, swapBytes_); }
bool RandomAccessMechanism::ReadLong(int32_t& value) { return ReadNumber(value, swapBytes_); }
bool RandomAccessMechanism::ReadDouble(double& value) { return ReadNumber(value, swapBytes_ && swapDoubles_); }

bool RandomAccessMechanism::WritePString(const string& text) {
  uint8_t length = text.PString()[0];
  return WriteByte(length) && WriteData(text.CString(), length);
}

bool RandomAccessMechanism::ReadPString(string& text) {
  text = {};
  uint8_t length;
  char bytes[UINT8_MAX];
  if (!ReadByte(length) || !ReadExactly(bytes, length)) return false;
  text = string::ConstructFromBuffer(bytes, length);
  return true;
}

bool RandomAccessMechanism::WriteLine(const string& line) {
  // Joining could convert the line itself, when its encoding does not contain ASCII.
  string whole = line + UnicodeChar('\r', line.Encoding());
  return WriteData(whole.CString(), whole.Length());
}

bool RandomAccessMechanism::WriteEncodedInt(int32_t value) {
  bool negative = value < 0 && value != INT32_MIN;
  uint32_t magnitude = negative ? -value : value;
  uint8_t bytes[kMaxEncodedSize] = {static_cast<uint8_t>((magnitude & 0x3F) | (negative ? kNegative : 0))};
  int size = 1;
  for (magnitude >>= 6; magnitude; magnitude >>= 7) {
    bytes[size - 1] |= kMoreBytes;
    bytes[size++] = magnitude & 0x7F;
  }
  return WriteData(bytes, size);
}

bool RandomAccessMechanism::ReadEncodedInt(int32_t& value) {
  uint8_t byte;
  if (!ReadByte(byte)) return false;
  bool negative = byte & kNegative;
  uint32_t magnitude = byte & 0x3F;
  for (int shift = 6; byte & kMoreBytes; shift += 7) {
    if (shift >= 32 || !ReadByte(byte)) return false;
    magnitude |= (byte & 0x7Fu) << shift;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

bool RandomAccessMechanism::SetEncryption(bool on) {
  if (on && !encryptionOn_) encryptionKey_ = kFirstScramblingKey;
  encryptionUsed_ |= on;
  return std::exchange(encryptionOn_, on);
}

// The key takes in each plain byte, which makes it the stored byte just before.
void RandomAccessMechanism::ApplyEncryption(void* buffer, size_t count) {
  if (!encryptionOn_) return;
  for (uint8_t& byte : std::span(static_cast<uint8_t*>(buffer), count)) byte = encryptionKey_ ^= byte;
}

void RandomAccessMechanism::ApplyDecryption(void* buffer, size_t count) {
  if (!encryptionOn_) return;
  for (uint8_t& byte : std::span(static_cast<uint8_t*>(buffer), count)) byte ^= std::exchange(encryptionKey_, byte);
}

}  // namespace duzevu
