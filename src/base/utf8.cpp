/*
 * Characters are counted and stepped over by their starting bytes, eight bytes at a time where
 * possible and singly for the rest.
 */
#include "base/utf8.h"

#include "base/byte_order.h"

namespace duzevu {
namespace {

constexpr size_t kWordSize = sizeof(uint64_t);

// How many of the next eight bytes start a character.
int StartsInWord(const char* bytes) {
  constexpr uint64_t kLowBits = 0x0101010101010101;
  auto word = LoadLittleEndian<uint64_t>(bytes);
  // A byte starts a character when bit 7 is clear or bit 6 is set; both are shifted to the byte's
  // lowest bit. C3 gives 1, A9 gives 0.
  uint64_t starts = (~word >> 7 | word >> 6) & kLowBits;
  return starts * kLowBits >> 56;  // the product's top byte is the sum of all eight
}

}  // namespace

size_t CountUTF8(std::string_view bytes) {
  size_t count = !bytes.empty() && IsUTF8Continuation(bytes.front()), offset = 0;
  for (; offset + kWordSize <= bytes.size(); offset += kWordSize) count += StartsInWord(&bytes[offset]);
  for (; offset < bytes.size(); ++offset) count += !IsUTF8Continuation(bytes[offset]);
  return count;
}

size_t AdvanceUTF8(std::string_view bytes, size_t offset, int64_t count) {
  if (count < 1) return offset;
  // A word holds at most eight starts, so with more than eight to go it cannot pass the target.
  for (++offset; count > int64_t{kWordSize} && offset + kWordSize <= bytes.size(); offset += kWordSize) {
    count -= StartsInWord(&bytes[offset]);
  }
  for (; offset < bytes.size(); ++offset) {
    if (!IsUTF8Continuation(bytes[offset]) && --count == 0) return offset;
  }
  return bytes.size();
}

size_t BackupUTF8(std::string_view bytes, size_t offset, int64_t count) {
  while (count > 0 && offset > 0) count -= !IsUTF8Continuation(bytes[--offset]);
  return offset;
}

}  // namespace duzevu
