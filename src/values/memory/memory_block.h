// The record of MemoryBlock and the bounds-checked reads and writes that all its typed accessors share. A block may
// own its bytes or wrap a program's pointer, and may hold either byte order.

#pragma once

#include <string_view>

#include "base/byte_order.h"
#include "core/objects/ref.h"
#include "duzevu/memory_blocks.h"
#include "text/string.h"

namespace duzevu {

struct MemoryBlockObject : RuntimeObject {
  static constexpr int32_t kSizeUnknown = -1;
  static constexpr int64_t kMaxSize = INT32_MAX;

  // Empty for a wrapped block.
  std::string_view Bytes() const { return {data, static_cast<size_t>(size)}; }

  // Makes the block own `newSize` bytes: those it owned, then zeros. False, and no change, when they cannot be had.
  bool TryResize(int64_t newSize);

  // The place of `width` bytes; null after raising OutOfBoundsException.
  char* Reach(int64_t offset, int64_t width) const;

  // A number in the block's byte order.
  template <class T>
  T Load(const char* place) const {
    return littleEndian ? LoadLittleEndian<T>(place) : LoadBigEndian<T>(place);
  }
  template <class T>
  void Store(char* place, std::type_identity_t<T> value) {
    littleEndian ? StoreLittleEndian<T>(place, value) : StoreBigEndian<T>(place, value);
  }

  int32_t size;  // 0 for a wrapped block
  char* data;    // null when an owned block is empty
  bool owned;
  uint8_t littleEndian;
};

ObjectDefinition* MemoryBlockClass();

// A new block that owns a copy of the bytes; Nil when memory cannot be had.
Ref<MemoryBlockObject> NewMemoryBlock(std::string_view bytes);

// The bytes as text; empty after raising OutOfMemoryException for more than a text can hold.
string TextOfBytes(std::string_view bytes, TextEncoding encoding = kEncodingUnknown);

}  // namespace duzevu
