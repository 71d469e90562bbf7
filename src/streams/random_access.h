// The one byte stream of the library. Files, memory and the files of a virtual volume implement it; the typed values on
// top of it are written once, here.

#pragma once

#include <cstddef>
#include <cstdint>

#include "text/string.h"

namespace duzevu {

// What GetFileHandle can be asked for.
enum FileHandleKind : uint32_t {
  HandleTypeWin32Handle = 1,
  HandleTypeFilePointer,
  HandleTypeFileNumber,
  HandleTypeMacFileRefNum,
  HandleTypeMacFileSpecPointer,
};

class RandomAccessMechanism {
 public:
  RandomAccessMechanism() = default;
  RandomAccessMechanism(const RandomAccessMechanism&) = delete;
  RandomAccessMechanism& operator=(const RandomAccessMechanism&) = delete;
  virtual ~RandomAccessMechanism() = default;

  // Delivers up to `count` bytes and stores how many in `actual`, which may be null. A short read is no failure, nor is
  // a count of 0: the result is false only when no byte could be delivered.
  virtual bool ReadData(void* buffer, size_t count, size_t* actual) = 0;
  // True when all the bytes were taken.
  virtual bool WriteData(const void* buffer, size_t count) = 0;
  virtual bool Close() = 0;
  // Whether the position is at or past the end.
  virtual bool IsEOF() = 0;
  virtual bool SeekFromStart(uint64_t position) = 0;
  virtual uint64_t GetLength() = 0;
  // Cuts or extends.
  virtual bool SetLength(uint64_t length) = 0;
  virtual uint64_t GetPosition() = 0;
  // False when the bytes may not have reached the disk.
  virtual bool FlushToDisk() { return true; }
  virtual void EnableByteSwapping() { swapBytes_ = true; }
  virtual void DisableByteSwapping() { swapBytes_ = false; }
  // The system's handle of a FileHandleKind; -1 for a kind that this stream lacks.
  virtual intptr_t GetFileHandle(uint32_t) { return -1; }

  // False for a pipe and its like, which has neither length nor position and ends when a read finds no more.
  virtual bool IsSeekable() { return true; }
  // ReadData that waits for no more than the first byte, for those who read ahead.
  virtual bool ReadAvailable(void* buffer, size_t count, size_t* actual) { return ReadData(buffer, count, actual); }

  // True only when all the bytes arrived.
  bool ReadExactly(void* buffer, size_t count);

  // Little-endian, or big-endian with swapBytes_. A read that fails leaves the variable alone.
  bool WriteByte(int32_t value);
  bool WriteShort(int32_t value);
  bool WriteLong(int32_t value);
  bool WriteDouble(double value);
  bool ReadByte(uint8_t& value);
  bool ReadShort(int16_t& value);
  bool ReadLong(int32_t& value);
  bool ReadDouble(double& value);

  // A length byte, then at most 255 bytes; they come back untagged.
  bool WritePString(const string& text);
  bool ReadPString(string& text);
  // The line and a carriage return in the line's encoding.
  bool WriteLine(const string& line);

  // One to five bytes, lowest bits first: six bits of the magnitude and the sign (0x40), then seven bits a byte. 0x80
  // says that another byte follows.
  bool WriteEncodedInt(int32_t value);
  bool ReadEncodedInt(int32_t& value);

  // Switches the running-XOR scrambling, and returns its former state. It hides text from a glance and is no secret.
  // Scrambled bytes can only be read in order, from where scrambling was switched on.
  bool SetEncryption(bool on);
  // For the implementations that scramble; they do nothing while it is off.
  void ApplyEncryption(void* buffer, size_t count);
  void ApplyDecryption(void* buffer, size_t count);

  int32_t lastError_ = 0;  // an errno value or a file status; only ever replaced by a later one
  bool swapBytes_ = false;
  bool swapDoubles_ = false;  // extends swapBytes_ to doubles

 protected:
  bool encryptionOn_ = false;
  bool encryptionUsed_ = false;  // at any time so far

 private:
  template <class T>
  bool WriteNumber(T value, bool swap);
  template <class T>
  bool ReadNumber(T& value, bool swap);

  uint8_t encryptionKey_ = 0;
};

}  // namespace duzevu
