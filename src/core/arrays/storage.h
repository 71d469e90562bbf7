// An array's elements as bytes: everything about size and shape, once for all element types.
//
// Releasing an element can run a destructor that uses the array, so an operation always finishes changing the array
// before it releases anything. An operation that raises changes nothing.

#pragma once

#include <cstdarg>
#include <cstddef>
#include <span>
#include <utility>

#include "base/small_blocks.h"
#include "duzevu/arrays.h"
#include "text/string.h"

namespace duzevu {

// Gives a new plain array its one dimension, its bound and its zeroed buffer. False after raising, with the array left
// empty, so that releasing it is safe.
bool StartVector(RuntimePlainArray* array, int32_t upperBound);

// ReleaseAll for a plain array of texts of one dimension, without a view and without a call.
[[gnu::always_inline]] inline void ReleaseTextVector(RuntimePlainArray* array) {
  size_t count = array->shape.upperBounds[0] + 1;
  auto* texts = static_cast<stringStorage**>(std::exchange(array->data, nullptr));
  array->shape.upperBounds[0] = -1;
  array->shape.bufferLength = 0;
  if (!texts) return;
  UnlockStrings({texts, count});
  FreeSmallBlock(texts);
}

// A view of the buffer and the shape of any kind of array; for a cast wrapper, those of the array it wraps.
class ArrayStorage {
 public:
  explicit ArrayStorage(RuntimeArray* array);

  char* Data() const { return static_cast<char*>(array_->data); }
  size_t ElementSize() const { return elementSize_; }
  std::span<int32_t> UpperBounds() const { return {shape_->upperBounds, static_cast<size_t>(shape_->dimensions)}; }
  // Over all dimensions.
  size_t Count() const;

  // The place of the element that has one index a dimension. When `checked`, a bad index raises and gives null.
  char* ElementAt(va_list indices, bool checked) const;

  // Takes one new upper bound a dimension and keeps each element whose indices still exist. False after raising.
  bool Reshape(va_list bounds);
  void ReleaseAll();

  // For one dimension only. OpenGap returns the place for the new element, or null after raising; without `raises`,
  // a buffer that cannot grow gives null and raises nothing.
  void Resize(int32_t upperBound);
  char* OpenGap(int32_t index, bool raises = true);
  void Remove(int32_t index);

 private:
  char* Place(size_t position) const { return Data() + position * elementSize_; }
  bool Reserve(int64_t bytes, bool raises = true);
  void CutTo(int32_t count);
  void Unlock(const void* elements, size_t count) const;

  RuntimeArray* array_;
  ArrayShape* shape_;
  size_t elementSize_;
  void (*unlock_)(void* element);  // null unless the elements are references
};

}  // namespace duzevu
