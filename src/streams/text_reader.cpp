#include "streams/text_reader.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/byte_order.h"

namespace duzevu {
namespace {

constexpr size_t kLongestText = string::kMaxLength;
// Room for this much is cheaper than asking the stream for its length.
constexpr size_t kCheapRoom = 256 << 10;

size_t BytesToExpect(RandomAccessMechanism& source, size_t wanted) {
  if (wanted <= kCheapRoom || !source.IsSeekable()) return std::min(wanted, kCheapRoom);
  uint64_t length = source.GetLength(), position = source.GetPosition();
  return std::min(wanted, length > position ? length - position : kCheapRoom);
}

template <class Unit>
__m128i Matches(__m128i block, Unit unit) {
  if constexpr (sizeof(Unit) == 1) return _mm_cmpeq_epi8(block, _mm_set1_epi8(unit));
  if constexpr (sizeof(Unit) == 2) return _mm_cmpeq_epi16(block, _mm_set1_epi16(unit));
  return _mm_cmpeq_epi32(block, _mm_set1_epi32(unit));
}

// The byte of a character in a single-byte encoding; that of ASCII where the encoding has none of one byte.
char ByteOf(char character, TextEncoding encoding) {
  if (ContainsASCII(encoding)) return character;
  string converted = UnicodeChar(character, encoding);
  return converted.Length() == 1 ? converted[0] : character;
}

// The offset of the first unit that is either one; failing that, the end of the last whole unit.
template <class Unit>
size_t FindEither(std::string_view bytes, Unit first, Unit second) {
  size_t at = 0;
  for (; at + sizeof(__m128i) <= bytes.size(); at += sizeof(__m128i)) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&bytes[at]));
    unsigned hits = _mm_movemask_epi8(_mm_or_si128(Matches(block, first), Matches(block, second)));
    if (hits != 0) return at + std::countr_zero(hits);
  }
  for (; at + sizeof(Unit) <= bytes.size(); at += sizeof(Unit)) {
    auto unit = LoadLittleEndian<Unit>(&bytes[at]);
    if (unit == first || unit == second) break;
  }
  return at;
}

}  // namespace

string ReadText(RandomAccessMechanism& source, size_t count, TextEncoding encoding, std::string_view head) {
  count = std::min(count, kLongestText);
  size_t room = head.size() + BytesToExpect(source, count - head.size());
  string text;
  while (true) {
    string larger = string::AllocateBuffer(room, encoding);
    size_t length = head.copy(larger.MutableBytes(), room), arrived = 0;
    source.ReadData(larger.MutableBytes() + length, room - length, &arrived);
    length += arrived;
    text = std::move(larger);
    head = text.Bytes().substr(0, length);
    if (length < room || length == count || source.IsEOF()) break;
    room = std::min(count, std::max(2 * room, kCheapRoom));
  }
  // A short text must not keep a large block alive.
  if (head.size() < room / 2) return string(head, encoding);
  text.Truncate(head.size());
  return text;
}

bool TextReader::Refill(RandomAccessMechanism& source) {
  if (source.IsEOF()) return false;
  size_t kept = unread_.size(), arrived = 0;
  if (kept > 0) std::memmove(buffer_.get(), unread_.data(), kept);
  source.ReadAvailable(buffer_.get() + kept, capacity_ - kept, &arrived);
  unread_ = {buffer_.get(), kept + arrived};
  return arrived > 0;
}

std::string_view TextReader::Take(size_t count) {
  std::string_view bytes(unread_.data(), count);
  unread_.remove_prefix(count);
  return bytes;
}

string TextReader::Read(RandomAccessMechanism& source, size_t count, TextEncoding encoding) {
  return count <= Buffered() ? string(Take(count), encoding) : ReadText(source, count, encoding, Take(Buffered()));
}

template <class Unit>
string TextReader::ReadLineOf(RandomAccessMechanism& source, TextEncoding encoding, Unit carriageReturn,
                              Unit lineFeed) {
  std::string start;  // what earlier fillings of the buffer held of the line
  std::string_view rest = Take(FindEither(unread_, carriageReturn, lineFeed));
  while (Buffered() < sizeof(Unit)) {
    start += rest;
    if (start.size() + capacity_ > kLongestText) return string(start, encoding);
    if (!Refill(source)) return string(start.append(Take(Buffered())), encoding);
    rest = Take(FindEither(unread_, carriageReturn, lineFeed));
  }
  string line(start.empty() ? rest : start.append(rest), encoding);

  if (LoadLittleEndian<Unit>(Take(sizeof(Unit)).data()) == carriageReturn) {
    while (Buffered() < sizeof(Unit) && Refill(source)) continue;
    if (Buffered() >= sizeof(Unit) && LoadLittleEndian<Unit>(unread_.data()) == lineFeed) Take(sizeof(Unit));
  }
  return line;
}

string TextReader::ReadLine(RandomAccessMechanism& source, TextEncoding encoding, Units units) {
  switch (units) {
    case Units::kLittleEndian16: return ReadLineOf<uint16_t>(source, encoding, '\r', '\n');
    case Units::kBigEndian16: return ReadLineOf<uint16_t>(source, encoding, '\r' << 8, '\n' << 8);
    case Units::kLittleEndian32: return ReadLineOf<uint32_t>(source, encoding, '\r', '\n');
    case Units::kBigEndian32: return ReadLineOf<uint32_t>(source, encoding, '\r' << 24, '\n' << 24);
    default: return ReadLineOf<uint8_t>(source, encoding, ByteOf('\r', encoding), ByteOf('\n', encoding));
  }
}

}  // namespace duzevu
