// Reading a stream as text: in runs of bytes, or in lines that end with a carriage return, a line feed or both. Text is
// only tagged, never converted, and a text longer than the longest string comes in pieces.

#pragma once

#include <memory>
#include <string_view>

#include "streams/random_access.h"

namespace duzevu {

// `head`, then as many bytes as the stream has, up to `count` in all. The memory that it takes follows what arrives,
// not what was asked for.
string ReadText(RandomAccessMechanism& source, size_t count, TextEncoding encoding, std::string_view head = {});

// Reads ahead of its caller, so the source must be the same until Discard.
class TextReader {
 public:
  // How the line ends are written: as the encoding's bytes of a carriage return and a line feed, which are ASCII's
  // but in EBCDIC, or as units of 16 or 32 bits.
  enum class Units { kBytes, kLittleEndian16, kBigEndian16, kLittleEndian32, kBigEndian32 };

  explicit TextReader(size_t capacity) : capacity_(capacity), buffer_(new char[capacity]) {}

  // How far the source is ahead.
  size_t Buffered() const { return unread_.size(); }
  void Discard() { unread_ = {}; }
  // Reads on behind the bytes that are buffered; false when nothing came.
  bool Refill(RandomAccessMechanism& source);

  string Read(RandomAccessMechanism& source, size_t count, TextEncoding encoding);
  // The line without its end. A last byte that is half a unit stays in the line.
  string ReadLine(RandomAccessMechanism& source, TextEncoding encoding, Units units = Units::kBytes);

 private:
  std::string_view Take(size_t count);
  template <class Unit>
  string ReadLineOf(RandomAccessMechanism& source, TextEncoding encoding, Unit carriageReturn, Unit lineFeed);

  size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::string_view unread_;
};

}  // namespace duzevu
