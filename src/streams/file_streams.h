// How the library's own code reads and writes structured data. None of these owns its mechanism.

#pragma once

#include "streams/random_access.h"
#include "streams/text_reader.h"

namespace duzevu {

// A read that fails leaves its variable alone. Without a mechanism every call is reported and gives false.
class InputStream {
 public:
  explicit InputStream(RandomAccessMechanism* mechanism) : mechanism_(mechanism) {}

  bool ReadByte(uint8_t& value);
  bool ReadShort(int16_t& value);
  bool ReadLong(int32_t& value);
  // True when at least one byte arrived.
  bool ReadData(void* buffer, size_t count);
  bool ReadEncodedInt(int32_t& value);
  // The low 16 bits of an encoded integer.
  bool ReadEncodedShort(int16_t& value);
  // An encoded length and that many bytes, untagged.
  bool ReadEncodedString(string& text);
  bool SetEncryption(bool on);

 private:
  RandomAccessMechanism* mechanism_;
};

// Writes what InputStream reads, and lines.
class OutputStream {
 public:
  explicit OutputStream(RandomAccessMechanism* mechanism, TextEncoding lineEncoding = kEncodingUTF8)
      : mechanism_(mechanism), lineEncoding_(lineEncoding) {}

  bool WriteData(const void* buffer, size_t count);
  bool WriteByte(int32_t value);
  bool WriteShort(int32_t value);
  bool WriteLong(int32_t value);
  bool WriteEncodedInt(int32_t value);
  bool WriteEncodedString(const string& text);
  // Converted to the stream's encoding, with a carriage return.
  bool WriteLine(const string& line);
  bool SetEncryption(bool on);

 private:
  RandomAccessMechanism* mechanism_;
  TextEncoding lineEncoding_;
};

// Lines of 8-bit text, tagged with the encoding. The language class of this name is in files/.
class TextInputStream {
 public:
  explicit TextInputStream(TextEncoding encoding) : encoding_(encoding) {}

  // False without a source.
  bool IsEOF() { return source && reader_.Buffered() == 0 && source->IsEOF(); }
  string ReadLine() { return source ? reader_.ReadLine(*source, encoding_) : string(); }

  RandomAccessMechanism* source = nullptr;

 private:
  static constexpr size_t kBufferSize = 128;

  TextReader reader_{kBufferSize};
  TextEncoding encoding_;
};

}  // namespace duzevu
