// The hashes of variants. Programs see them through Variant.Hash, and they decide which keys a Dictionary tells apart.

#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "base/byte_order.h"

namespace duzevu {

// Over whole 32-bit words, except that a value shorter than one is padded with zeros.
inline int32_t HashValueWords(const void* bytes, size_t length) {
  uint32_t word = 0;
  if (length > 0) std::memcpy(&word, bytes, std::min(length, sizeof word));
  uint32_t hash = std::rotl(word, 16);
  for (size_t i = 1; i < length / sizeof word; ++i) {
    std::memcpy(&word, static_cast<const char*>(bytes) + i * sizeof word, sizeof word);
    hash ^= word;
  }
  return hash;
}

template <class T>
int32_t HashBits(T value) {
  return HashValueWords(&value, sizeof value);
}

namespace text_hash {

// 31 to the powers 0 to 8, as 32-bit products.
constexpr auto kPowersOf31 = [] {
  std::array<uint32_t, 9> powers{1};
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 31;
  return powers;
}();

// Eight bytes, the first lowest, with their ASCII small letters made capitals: adding 0x80 - 'a' to the low seven bits
// of a byte sets its top bit from 'a' up, adding 0x7F - 'z' from past 'z' up, and neither carries into the next byte.
// A byte with its own top bit set is no letter.
inline uint64_t ASCIICapitals(uint64_t word) {
  constexpr uint64_t kEachByte = 0x0101010101010101, kTopBits = kEachByte * 0x80;
  uint64_t low = word & ~kTopBits;
  uint64_t letters = (low + kEachByte * (0x80 - 'a')) & ~(low + kEachByte * (0x7F - 'z')) & ~word & kTopBits;
  return word ^ letters >> 2;
}

// What eight steps of `hash * 31 + byte` add to a hash of 0, the bytes taken unsigned. Widened to 16-bit lanes, the
// bytes are joined with their neighbours by one multiply-and-add; the pairs, at most 31 * 255 + 255, still fit 16 bits
// for a second, which makes the fours in 32.
inline uint32_t UnsignedSteps(uint64_t word) {
  __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<int64_t>(word)), _mm_setzero_si128());
  __m128i pairs = _mm_madd_epi16(bytes, _mm_set1_epi32(31 | 1 << 16));
  __m128i fours = _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), _mm_set1_epi32(31 * 31 | 1 << 16));
  auto both = static_cast<uint64_t>(_mm_cvtsi128_si64(fours));
  return static_cast<uint32_t>(both) * kPowersOf31[4] + static_cast<uint32_t>(both >> 32);
}

// The same with each byte taken as signed and made a capital: a byte from 0x80 up counts 256 less.
inline uint32_t StepsOfWord(uint64_t word) {
  constexpr uint64_t kTopBits = 0x8080808080808080;
  word = ASCIICapitals(word);
  uint32_t sum = UnsignedSteps(word);
  if (word & kTopBits) [[unlikely]]
    sum -= 256 * UnsignedSteps((word & kTopBits) >> 7);
  return sum;
}

// The last `count` bytes, 1 to 8, in the top of a word, with zero bytes below them, which add nothing to StepsOfWord.
// Reads no byte outside the text.
inline uint64_t LastBytesOnTop(std::string_view bytes, size_t count) {
  const char* end = bytes.data() + bytes.size();
  auto byteAt = [&](size_t index, size_t place) { return uint64_t{static_cast<uint8_t>(end[index - count])} << place; };
  if (bytes.size() >= 8) return LoadLittleEndian<uint64_t>(end - 8) & ~uint64_t{0} << 8 * (8 - count);
  if (count >= 4) {
    return uint64_t{LoadLittleEndian<uint32_t>(end - 4)} << 32 | uint64_t{LoadLittleEndian<uint32_t>(end - count)}
                                                                     << 8 * (8 - count);
  }
  return byteAt(0, 8 * (8 - count)) | byteAt(count / 2, 8 * (8 - count + count / 2)) | byteAt(count - 1, 56);
}

}  // namespace text_hash

// Over the bytes as they are stored, ignoring ASCII case: `hash * 31 + byte` for each byte, taken as signed and made a
// capital, from a hash of 0. Eight steps at a time are one sum of products.
inline int32_t HashText(std::string_view bytes) {
  using namespace text_hash;
  uint32_t hash = 0;
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8)
    hash = hash * kPowersOf31[8] + StepsOfWord(LoadLittleEndian<uint64_t>(&bytes[at]));
  if (size_t rest = bytes.size() - at) hash = hash * kPowersOf31[rest] + StepsOfWord(LastBytesOnTop(bytes, rest));
  return hash;
}

// HashText of a text of 1 to 16 bytes, given as two words that hold its first eight bytes and the rest, each from its
// lowest byte up, so that a caller which has the words already reads no byte again. What lies in either word past the
// text is shifted out unread.
inline int32_t HashTextWords(uint64_t first, uint64_t rest, size_t length) {
  using namespace text_hash;
  if (length <= 8) return StepsOfWord(first << 8 * (8 - length));
  return StepsOfWord(first) * kPowersOf31[length - 8] + StepsOfWord(rest << 8 * (16 - length));
}

}  // namespace duzevu
