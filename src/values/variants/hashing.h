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

// What eight steps of `hash * 31 + byte` add to a hash of 0, the bytes, the first lowest, taken as signed and with
// their ASCII small letters made capitals. Each byte is widened to a signed 16-bit lane and joined with its neighbour
// by one multiply-and-add; the pairs, between 31 * -128 - 128 and 31 * 127 + 127, still fit 16 bits for a second,
// which makes the fours in 32.
inline uint32_t StepsOfWord(uint64_t word) {
  __m128i bytes = _mm_cvtsi64_si128(static_cast<int64_t>(word));
  // A byte from 0x80 up is negative here, and no letter.
  __m128i small =
      _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('z' + 1)));
  bytes = _mm_sub_epi8(bytes, _mm_and_si128(small, _mm_set1_epi8('a' - 'A')));
  __m128i lanes = _mm_srai_epi16(_mm_unpacklo_epi8(bytes, bytes), 8);
  __m128i pairs = _mm_madd_epi16(lanes, _mm_set1_epi32(31 | 1 << 16));
  __m128i fours = _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), _mm_set1_epi32(31 * 31 | 1 << 16));
  auto both = static_cast<uint64_t>(_mm_cvtsi128_si64(fours));
  return static_cast<uint32_t>(both) * kPowersOf31[4] + static_cast<uint32_t>(both >> 32);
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
