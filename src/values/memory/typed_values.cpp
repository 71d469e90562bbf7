// The numbers, pointers, colours and texts inside a MemoryBlock.

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "duzevu/colors.h"
#include "duzevu/exceptions.h"
#include "values/memory/memory_block.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

// The length of a PString is kept in a single byte, which can count no further.
constexpr size_t kLongestPString = 255;
constexpr int64_t kWideUnit = sizeof(uint32_t);
constexpr int32_t kColorMask = 0xFFFFFF;

// The usual case, tested at once: a block of the library's own, in the machine's byte order, with room at the offset.
// A negative offset, taken as unsigned, lies beyond the largest block.
template <class Stored>
bool IsPlainReach(const MemoryBlockObject* block, int32_t offset) {
  // Summed in 64 bits so that it cannot wrap: four bytes at offset 7 need 11, too many for a block
  // of 10. A wrapped block has size 0 and never passes.
  bool within = uint64_t{static_cast<uint32_t>(offset)} + sizeof(Stored) <= static_cast<uint64_t>(block->size);
  bool native = (block->littleEndian != 0) == (std::endian::native == std::endian::little);
  return block->owned && native && within;
}

template <class Stored>
Stored Get(const MemoryBlockObject* block, int32_t offset) {
  // Copied out rather than read through a cast pointer, because an offset need not be aligned for
  // the type. The slower path handles the other byte order and wrapped blocks, and gives zero
  // after Reach has raised.
  Stored value;
  if (IsPlainReach<Stored>(block, offset)) [[likely]]
    return std::memcpy(&value, block->data + offset, sizeof value), value;
  const char* place = block->Reach(offset, sizeof(Stored));
  return place ? block->Load<Stored>(place) : Stored();
}

template <class Stored>
void Set(MemoryBlockObject* block, int32_t offset, std::type_identity_t<Stored> value) {
  // The value has already been converted to the stored type by the parameter, so it keeps only the
  // bits that fit: 300 stored as a byte becomes 44.
  if (IsPlainReach<Stored>(block, offset)) [[likely]]
    std::memcpy(block->data + offset, &value, sizeof value);
  else if (char* place = block->Reach(offset, sizeof(Stored)))
    block->Store<Stored>(place, value);
}

stringStorage* GetText(const MemoryBlockObject* block, int64_t offset, int64_t length, TextEncoding encoding) {
  // Reach refuses a negative length, so the cast to size_t below never turns one into a huge
  // count.
  const char* place = block->Reach(offset, length);
  return place ? TextOfBytes({place, static_cast<size_t>(length)}, encoding).ExtractStringStorage() : nullptr;
}

// Fills `length` bytes with the text and then zeros.
void SetText(MemoryBlockObject* block, int64_t offset, int64_t length, std::string_view text) {
  // The copy returns how many bytes it took, and the fill starts there: "abc" in 5 bytes is
  // followed by two zeros, while a longer text is cut and nothing is filled.
  if (char* place = block->Reach(offset, length)) std::fill(place + text.copy(place, length), place + length, 0);
}

int32_t GetColor24(const MemoryBlockObject* block, int32_t offset) {
  // Read as unsigned bytes, since a component of 128 or more would be negative as a signed char.
  auto* bytes = reinterpret_cast<const uint8_t*>(block->Reach(offset, 3));
  if (!bytes) return 0;
  // Little-endian puts blue first: the bytes 10, 20, 30 have red 30 in that order and red 10 in
  // the other.
  return block->littleEndian ? RuntimeRGB(bytes[2], bytes[1], bytes[0]) : RuntimeRGB(bytes[0], bytes[1], bytes[2]);
}

void SetColor24(MemoryBlockObject* block, int32_t offset, int32_t color) {
  char* bytes = block->Reach(offset, 3);
  if (!bytes) return;
  // Red and blue trade places with the byte order, matching GetColor24; green stays in the middle.
  bytes[block->littleEndian ? 2 : 0] = readColorRed(color);
  bytes[1] = readColorGreen(color);
  bytes[block->littleEndian ? 0 : 2] = readColorBlue(color);
}

// The top five bits of each component, red highest.
uint16_t ToColor16(int32_t color) {
  // The low three bits of a component are lost. Red 255, green 128 and blue 7 give 31 << 10 | 16
  // << 5 | 0 = 32256.
  return readColorRed(color) >> 3 << 10 | readColorGreen(color) >> 3 << 5 | readColorBlue(color) >> 3;
}

int32_t FromColor16(uint16_t packed) {
  // The lost bits come back as zeros, so 255 that was packed as 31 returns as 248.
  auto component = [packed](int shift) { return (packed >> shift & 0x1F) << 3; };
  return RuntimeRGB(component(10), component(5), component(0));
}

}  // namespace

char* MemoryBlockObject::Reach(int64_t offset, int64_t width) const {
  // A block of the library's own is the usual case, and the one whose bounds are known.
  if (owned) [[likely]] {
    // A width of 0 is allowed right at the end of the block, but an empty owned block has no
    // memory and is refused even then.
    if (data && width >= 0 && offset >= 0 && offset + width <= size) [[likely]]
      return data + offset;
  } else if (data && width >= 0) {
    // The extent of wrapped memory is unknown, so the offset is used as given, and a negative one
    // reaches before the pointer.
    return data + offset;
  }
  RaiseOutOfBoundsException();
  return nullptr;
}

}  // namespace duzevu

using namespace duzevu;

// Value is the type that callers exchange and Stored the one that lies in the block, so the width,
// the sign and the rounding of a number follow from Stored.
#define NUMBER(Name, Value, Stored)                                                                    \
  Value memoryGet##Name(MemoryBlockObject* self, int32_t offset) { return Get<Stored>(self, offset); } \
  void memorySet##Name(MemoryBlockObject* self, int32_t offset, Value value) { Set<Stored>(self, offset, value); }

// Takes and returns an int32_t but stores one unsigned byte: -1 is written as FF hex and read back
// as 255.
NUMBER(Byte, int32_t, uint8_t)
NUMBER(Short, int32_t, int16_t)
NUMBER(Long, int32_t, int32_t)
NUMBER(Int8, int8_t, int8_t)
NUMBER(UInt8, uint8_t, uint8_t)
NUMBER(Int16, int16_t, int16_t)
NUMBER(UInt16, uint16_t, uint16_t)
NUMBER(UInt32, uint32_t, uint32_t)
NUMBER(Int64, int64_t, int64_t)
NUMBER(UInt64, uint64_t, uint64_t)
NUMBER(Currency, int64_t, int64_t)
NUMBER(Single, double, float)
NUMBER(Double, double, double)

int32_t memoryGetUShort(MemoryBlockObject* self, int32_t offset) { return Get<uint16_t>(self, offset); }

// Any byte other than zero counts as true, though the setter writes only 1 or 0.
uint8_t memoryGetBoolean(MemoryBlockObject* self, int32_t offset) { return Get<uint8_t>(self, offset) != 0; }

void memorySetBoolean(MemoryBlockObject* self, int32_t offset, uint8_t value) {
  Set<uint8_t>(self, offset, value != 0);
}

MemoryBlockObject* memoryGetPtr(MemoryBlockObject* self, int32_t offset) {
  auto address = Get<uintptr_t>(self, offset);
  // A stored zero gives Nil, as does an offset out of bounds after its exception. Otherwise the
  // new block wraps the address and does not own what is there.
  return address ? PtrToMemoryBlock(reinterpret_cast<void*>(address)) : nullptr;
}

void memorySetPtr(MemoryBlockObject* self, int32_t offset, MemoryBlockObject* value) {
  // Only the address is stored, which does not keep the other block alive. Nil is stored as zero.
  Set<uintptr_t>(self, offset, reinterpret_cast<uintptr_t>(memoryBlockGetPtr(value)));
}

int32_t memoryGetColor(MemoryBlockObject* self, int32_t offset, int32_t bits) {
  switch (bits) {
    // The fourth byte is not part of the colour and is masked off, whatever was stored there.
    case 32: return Get<int32_t>(self, offset) & kColorMask;
    case 24: return GetColor24(self, offset);
    case 16: return FromColor16(Get<uint16_t>(self, offset));
    // Another depth reads as 0, yet its bytes must still be within the block: a depth of 8 checks
    // one byte. The setter ignores such depths without a check.
    default: self->Reach(offset, std::max(bits / 8, 0)); return 0;
  }
}

void memorySetColor(MemoryBlockObject* self, int32_t offset, int32_t bits, int32_t color) {
  switch (bits) {
    case 32: return Set<int32_t>(self, offset, color);
    case 24: return SetColor24(self, offset, color);
    case 16: return Set<uint16_t>(self, offset, ToColor16(color));
  }
}

stringStorage* memoryGetString(MemoryBlockObject* self, int32_t offset, int32_t length, TextEncodingObject* encoding) {
  return GetText(self, offset, length, GetEncodingFromTEObject(encoding));
}

void memorySetString(MemoryBlockObject* self, int32_t offset, int32_t length, stringStorage* value) {
  SetText(self, offset, length, BytesOf(value));
}

stringStorage* memoryGetPString(MemoryBlockObject* self, int32_t offset) {
  const char* length = self->Reach(offset, 1);
  // The length byte is read as unsigned, or 200 would become negative. The offset is widened
  // before 1 is added so that the largest one cannot overflow.
  return length ? GetText(self, offset + int64_t{1}, static_cast<uint8_t>(*length), kEncodingUnknown) : nullptr;
}

void memorySetPString(MemoryBlockObject* self, int32_t offset, stringStorage* value) {
  std::string_view text = BytesOf(value).substr(0, kLongestPString);
  // The length byte and the text are checked together, so a text that does not fit leaves the
  // block untouched.
  char* place = self->Reach(offset, 1 + text.size());
  if (place) *place = text.copy(place + 1, text.size());
}

stringStorage* memoryGetCString(MemoryBlockObject* self, int32_t offset) {
  const char* start = self->Reach(offset, 1);
  if (!start) return nullptr;
  // In an owned block the search stops at its last byte; in a wrapped one it runs until a zero is
  // found.
  size_t length = self->owned ? strnlen(start, self->size - offset) : std::strlen(start);
  // Requires the terminator too. With 4 bytes, offset 1 and no zero, the length is 3, so bytes up
  // to 5 are asked for and the exception is raised.
  return self->Reach(offset, length + 1) ? TextOfBytes({start, length}).ExtractStringStorage() : nullptr;
}

void memorySetCString(MemoryBlockObject* self, int32_t offset, stringStorage* value) {
  // The extra byte is what SetText fills with zero, which ends the string.
  SetText(self, offset, BytesOf(value).size() + 1, BytesOf(value));
}

stringStorage* memoryGetWString(MemoryBlockObject* self, int32_t offset) {
  std::wstring characters;
  // The next place follows from the number of characters read so far. Without a zero unit, an
  // owned block runs out here, Reach raises and no text is returned.
  while (const char* place = self->Reach(offset + kWideUnit * std::ssize(characters), kWideUnit)) {
    auto character = self->Load<int32_t>(place);
    if (character == 0)
      return string::ConstructFromWString(characters.data(), characters.size()).ExtractStringStorage();
    characters += character;
  }
  return nullptr;
}

void memorySetWString(MemoryBlockObject* self, int32_t offset, stringStorage* value) {
  string text = string(value).GetUTF16String();
  int64_t count = text.Length() / sizeof(char16_t);
  // Room for the terminator is checked before anything is written: three units need (3 + 1) * 4 =
  // 16 bytes.
  char* place = self->Reach(offset, (count + 1) * kWideUnit);
  if (!place) return;
  for (int64_t i = 0; i < count; ++i) {
    // A UTF-16 unit is widened to four bytes on its own, so a character outside the basic plane
    // takes two of them. The unit is read as little-endian and stored in the block's order.
    self->Store<uint32_t>(place + i * kWideUnit, LoadLittleEndian<char16_t>(text.CString() + i * sizeof(char16_t)));
  }
  self->Store<uint32_t>(place + count * kWideUnit, 0);
}
