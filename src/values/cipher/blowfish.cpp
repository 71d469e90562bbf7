/*
 * Runs the 16 rounds of Blowfish over blocks of 8 bytes, for the class _Blowfish.
 * BlowfishInitialize has to come first: it derives the table of words from the key and sets keyed,
 * without which the ciphering calls raise. Pairs of integers and whole memory blocks both go
 * through Transform and are overwritten in place.
 */
#include "values/cipher/blowfish.h"

#include <algorithm>

#include "core/definitions/class_table.h"
#include "core/exceptions/exception_classes.h"
#include "values/memory/memory_block.h"

namespace duzevu {
namespace {

constexpr int kRounds = 16, kSubkeys = kRounds + 2;
constexpr int kBoxes = 4, kBoxSize = 256;
constexpr int32_t kHalfSize = 4, kBlockSize = 8;
static_assert(std::size(kPiWords) == kSubkeys + kBoxes * kBoxSize);

enum Direction { kEncipher, kDecipher };

struct Block {
  uint32_t left, right;
};

// The bytes of x, highest first, each pick a word from their own box, and the boxes follow the
// subkeys in the table. For x = 0x01020304 the words are 19, 276, 533 and 790. The sums wrap at 32
// bits, as the cipher requires.
uint32_t Feistel(const BlowfishObject* cipher, uint32_t x) {
  auto box = [&](int number) { return cipher->words[kSubkeys + number * kBoxSize + (x >> (24 - 8 * number) & 0xFF)]; };
  return ((box(0) + box(1)) ^ box(2)) + box(3);
}

template <Direction direction>
Block Transform(const BlowfishObject* cipher, Block block) {
  // Deciphering is the same computation with the subkeys taken from 17 down to 0.
  auto subkey = [&](int i) { return cipher->words[direction == kEncipher ? i : kSubkeys - 1 - i]; };
  for (int round = 0; round < kRounds; ++round) {
    uint32_t left = block.left ^ subkey(round);
    block = {block.right ^ Feistel(cipher, left), left};
  }
  // Each round ends by swapping the halves. The last swap is undone here, while the two remaining
  // subkeys are mixed in.
  return {block.right ^ subkey(kRounds + 1), block.left ^ subkey(kRounds)};
}

// False after raising.
bool CheckKeyed(const BlowfishObject* cipher) {
  if (!cipher->keyed) RaiseExceptionClass(UnsupportedFormatExceptionClass());
  return cipher->keyed;
}

template <Direction direction>
void TransformHalves(const BlowfishObject* cipher, int32_t* xl, int32_t* xr) {
  if (!CheckKeyed(cipher)) return;
  Block result = Transform<direction>(cipher, {static_cast<uint32_t>(*xl), static_cast<uint32_t>(*xr)});
  *xl = result.left;
  *xr = result.right;
}

template <Direction direction>
void TransformMemory(const BlowfishObject* cipher, MemoryBlockObject* memory, const char* oddSizeMessage) {
  if (!memory || memory->size == 0 || !CheckKeyed(cipher)) return;
  // Checked before the first block is touched, so a refused memory block stays as it was. The loop
  // below also needs it: with an odd size it would step past the end without meeting it.
  if (memory->size % kBlockSize != 0) {
    return RaiseExceptionClassWMessage(UnsupportedFormatExceptionClass(), oddSizeMessage);
  }
  for (char* place = memory->data; place != memory->data + memory->size; place += kBlockSize) {
    Block result =
        Transform<direction>(cipher, {memory->Load<uint32_t>(place), memory->Load<uint32_t>(place + kHalfSize)});
    memory->Store<uint32_t>(place, result.left);
    memory->Store<uint32_t>(place + kHalfSize, result.right);
  }
}

}  // namespace

ObjectDefinition* BlowfishClass() {
  return DefineClass<BlowfishObject>("_Blowfish", [](auto& table) {
    auto xl = ByRef("xl", integerType), xr = ByRef("xr", integerType);
    auto block = Param("block", MemoryBlockClass);
    table.Sub("Constructor", LINK(BlowfishInitialize), Param("init", stringType));
    table.Sub("Encipher", LINK(BlowfishEncipher), xl, xr);
    table.Sub("Encipher", LINK(BlowfishEncipherByBlock), block);
    table.Sub("Decipher", LINK(BlowfishDecipher), xl, xr);
    table.Sub("Decipher", LINK(BlowfishDecipherByBlock), block);
  });
}

}  // namespace duzevu

using namespace duzevu;

void BlowfishInitialize(BlowfishObject* self, stringStorage* init) {
  std::string_view key = BytesOf(init);
  // The key ends at the first NUL, so a string that starts with one counts as empty.
  key = key.substr(0, key.find('\0'));
  if (!Verify(!key.empty(), "initStr", "Cannot initialize blowfish with an empty string")) return;

  std::ranges::copy(kPiWords, self->words.begin());
  // Repeats the key over the 72 bytes of subkeys, highest byte first: with "abcde" the first word
  // is mixed with "abcd" and the second with "eabc". Key bytes after the 72nd are not used.
  for (size_t i = 0; i < kSubkeys * kHalfSize; ++i) {
    // Where char is signed, a byte from 0x80 up would otherwise spread ones over the higher bits.
    uint32_t byte = static_cast<uint8_t>(key[i % key.size()]);
    self->words[i / kHalfSize] ^= byte << (24 - 8 * (i % kHalfSize));
  }
  Block block = {};
  for (size_t i = 0; i < self->words.size(); i += 2) {
    // Each result is the next input, and Transform already reads the words replaced so far, so the
    // order cannot change.
    block = Transform<kEncipher>(self, block);
    self->words[i] = block.left;
    self->words[i + 1] = block.right;
  }
  self->keyed = true;
}

void BlowfishEncipher(BlowfishObject* self, int32_t* xl, int32_t* xr) { TransformHalves<kEncipher>(self, xl, xr); }

void BlowfishDecipher(BlowfishObject* self, int32_t* xl, int32_t* xr) { TransformHalves<kDecipher>(self, xl, xr); }

void BlowfishEncipherByBlock(BlowfishObject* self, MemoryBlockObject* block) {
  TransformMemory<kEncipher>(self, block, "The data being encrypted must be in multiples of 8 bytes");
}

void BlowfishDecipherByBlock(BlowfishObject* self, MemoryBlockObject* block) {
  TransformMemory<kDecipher>(self, block, "The data being decrypted must be in multiples of 8 bytes");
}
