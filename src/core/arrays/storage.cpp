#include "core/arrays/storage.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/code.h"
#include "base/errors.h"
#include "base/memory.h"
#include "base/small_blocks.h"
#include "core/arrays/operations.h"
#include "core/exceptions/exception_classes.h"
#include "text/string.h"

namespace duzevu {
namespace {

constexpr int32_t kFirstIncrement = 16;
constexpr int32_t kLastIncrement = 0x20000;
constexpr int64_t kMaxBytes = INT32_MAX;

using Bounds = std::span<const int32_t>;

// Any count too great for a buffer comes out as kMaxBytes + 1.
int64_t CountOf(Bounds bounds) {
  int64_t count = 1;
  for (int32_t bound : bounds) count = std::min(count * (int64_t{bound} + 1), kMaxBytes + 1);
  return count;
}

size_t ArrayElementOffset(Bounds indices, Bounds bounds) {
  size_t offset = 0;
  for (size_t k = indices.size(); k-- > 0;) offset = offset * (size_t{1} + bounds[k]) + indices[k];
  return offset;
}

bool ArrayIndexInBounds(Bounds indices, Bounds bounds) {
  return std::ranges::equal(indices, bounds, std::less_equal());
}

// Moves to the start of the next run along the first dimension; false after the last.
bool NextRow(std::span<int32_t> indices, Bounds bounds) {
  for (size_t k = 1; k < indices.size(); ++k) {
    if (indices[k]++ < bounds[k]) return true;
    indices[k] = 0;
  }
  return false;
}

bool RaiseOutOfMemory() {
  RaiseExceptionClass(OutOfMemoryExceptionClass());
  return false;
}

// A buffer of a few elements, which arrays such as Split's are made and freed with by the million, is a small block;
// a larger one is malloc's, which grows it in place and hands out zeroed pages cheaply. The way back takes either.
void* NewBuffer(size_t bytes) {
  if (bytes > small_blocks::kLargest) return TryAllocateZeroed(bytes);
  void* buffer = AllocateSmallBlock(bytes);
  if (buffer) std::memset(buffer, 0, bytes);
  return buffer;
}

struct FreeBuffer {
  void operator()(void* buffer) const { FreeSmallBlock(buffer); }
};
using Buffer = std::unique_ptr<void, FreeBuffer>;

}  // namespace

bool StartVector(RuntimePlainArray* array, int32_t upperBound) {
  array->shape = {.dimensions = 1, .upperBounds = {-1}};
  if (upperBound < -1) {
    RaiseOutOfBoundsException();
    return false;
  }
  int64_t count = int64_t{upperBound} + 1, bytes = count * array->ops->ElementSize(array);
  if (bytes > kMaxBytes) return RaiseOutOfMemory();
  if (count && !(array->data = NewBuffer(bytes))) return RaiseOutOfMemory();
  array->shape = {.dimensions = 1,
                  .bufferLength = static_cast<int32_t>(bytes),
                  .growIncrement = kFirstIncrement,
                  .upperBounds = {upperBound}};
  return true;
}

ArrayStorage::ArrayStorage(RuntimeArray* array) {
  Require(array, "array");
  array_ = array->ops == &kCastWrapperOps ? static_cast<ArrayCastWrapper*>(array)->wrappedArray : array;
  shape_ = array_->ops == &kStructureArrayOps ? &static_cast<RuntimeStructureArray*>(array_)->shape
                                              : &static_cast<RuntimePlainArray*>(array_)->shape;
  elementSize_ = array_->ops->ElementSize(array_);
  unlock_ = CodeAs<void(void*)>(array_->ops->UnlockElement);
}

size_t ArrayStorage::Count() const { return CountOf(UpperBounds()); }

char* ArrayStorage::ElementAt(va_list indices, bool checked) const {
  size_t position = 0, stride = 1;
  for (int32_t bound : UpperBounds()) {
    int32_t index = va_arg(indices, int32_t);
    if (checked && (index < 0 || index > bound)) {
      RaiseOutOfBoundsException();
      return nullptr;
    }
    position += index * stride;
    stride *= size_t{1} + bound;
  }
  return Place(position);
}

bool ArrayStorage::Reshape(va_list arguments) {
  // The bounds of all but the rarest arrays fit on the stack.
  int32_t few[8] = {};
  std::vector<int32_t> many(UpperBounds().size() > std::size(few) ? UpperBounds().size() : 0);
  std::span bounds(many.empty() ? few : many.data(), UpperBounds().size());
  for (int32_t& bound : bounds) bound = va_arg(arguments, int32_t);
  if (std::ranges::min(bounds) < -1) {
    RaiseOutOfBoundsException();
    return false;
  }
  int64_t count = CountOf(bounds), bytes = count * elementSize_;
  if (count > kMaxBytes || bytes > kMaxBytes) return RaiseOutOfMemory();
  auto* fresh = static_cast<char*>(count ? NewBuffer(bytes) : nullptr);
  if (count && !fresh) return RaiseOutOfMemory();

  // What moves is wiped in the old buffer, which leaves there exactly the references to release.
  size_t oldCount = Count();
  if (count && oldCount) {
    size_t rowBytes = (size_t{1} + std::min(bounds[0], UpperBounds()[0])) * elementSize_;
    std::vector<int32_t> row(bounds.size());
    do {
      if (!ArrayIndexInBounds(row, bounds)) continue;
      char* from = Place(ArrayElementOffset(row, UpperBounds()));
      std::memcpy(fresh + ArrayElementOffset(row, bounds) * elementSize_, from, rowBytes);
      if (unlock_) std::memset(from, 0, rowBytes);
    } while (NextRow(row, UpperBounds()));
  }
  Buffer old(std::exchange(array_->data, fresh));
  std::ranges::copy(bounds, UpperBounds().begin());
  shape_->bufferLength = bytes;
  shape_->growIncrement = kFirstIncrement;
  Unlock(old.get(), oldCount);
  return true;
}

void ArrayStorage::ReleaseAll() {
  size_t count = Count();
  Buffer old(std::exchange(array_->data, nullptr));
  std::ranges::fill(UpperBounds(), -1);
  shape_->bufferLength = 0;
  Unlock(old.get(), count);
}

void ArrayStorage::Resize(int32_t upperBound) {
  Require(shape_->dimensions == 1, "1 == array->dimensions");
  if (upperBound < -1) return RaiseOutOfBoundsException();
  int64_t count = int64_t{upperBound} + 1, oldCount = Count();
  if (count == oldCount) return;

  if (count > oldCount) {
    if (!Reserve(count * elementSize_)) return;
    std::memset(Place(oldCount), 0, (count - oldCount) * elementSize_);
  }
  if (count >= oldCount || !unlock_) return CutTo(count);

  // The references that leave are let go once the array shows its new length. They wait in the smaller part, so that
  // shrinking takes at most half the array's room, and none when it empties: a program short of memory can free it.
  size_t keptBytes = count * elementSize_, droppedBytes = (oldCount - count) * elementSize_;
  if (keptBytes <= droppedBytes) {
    auto* kept = static_cast<char*>(count ? NewBuffer(keptBytes) : nullptr);
    if (count && !kept) return void(RaiseOutOfMemory());
    if (count) std::memcpy(kept, Data(), keptBytes);
    Buffer old(std::exchange(array_->data, kept));
    CutTo(count);
    return Unlock(static_cast<char*>(old.get()) + keptBytes, oldCount - count);
  }
  Buffer dropped(TryAllocate(droppedBytes));
  if (!dropped) return void(RaiseOutOfMemory());
  std::memcpy(dropped.get(), Place(count), droppedBytes);
  CutTo(count);
  Unlock(dropped.get(), oldCount - count);
}

char* ArrayStorage::OpenGap(int32_t index, bool raises) {
  Require(shape_->dimensions == 1, "1 == array->dimensions");
  int64_t count = Count();
  if (index < 0 || index > count) {
    RaiseOutOfBoundsException();
    return nullptr;
  }
  // Elements of no bytes need no room, but their count is held to what an upper bound can say, as Reshape holds it.
  if (count + 1 > kMaxBytes) {
    if (raises) RaiseOutOfMemory();
    return nullptr;
  }
  int64_t needed = (count + 1) * elementSize_;
  if (needed > shape_->bufferLength || !Data()) {
    int64_t grown = shape_->bufferLength + int64_t{shape_->growIncrement} * elementSize_;
    grown = std::max(needed, std::min(grown, kMaxBytes));
    if (!Reserve(grown, raises)) return nullptr;
    shape_->bufferLength = grown;
    shape_->growIncrement = std::min(2 * shape_->growIncrement, kLastIncrement);
  }
  std::memmove(Place(index + 1), Place(index), (count - index) * elementSize_);
  ++UpperBounds()[0];
  return Place(index);
}

void ArrayStorage::Remove(int32_t index) {
  Require(shape_->dimensions == 1, "1 == array->dimensions");
  int32_t last = UpperBounds()[0];
  if (index < 0 || index > last) return RaiseOutOfBoundsException();
  void* removed = unlock_ ? *reinterpret_cast<void**>(Place(index)) : nullptr;
  std::memmove(Place(index), Place(index + 1), (last - index) * elementSize_);
  CutTo(last);
  Unlock(&removed, 1);
}

// `bufferLength` only says what a program may count on; the block beneath it doubles, so that growth stays linear.
bool ArrayStorage::Reserve(int64_t bytes, bool raises) {
  auto refuse = [raises] {
    if (raises) RaiseOutOfMemory();
    return false;
  };
  if (bytes > kMaxBytes) return refuse();
  if (IsPooledBlock(Data())) {
    // Growth leaves the small block for malloc's, at twice the room.
    auto* grown =
        static_cast<char*>(TryAllocate(std::max(bytes, std::min(2 * int64_t{shape_->bufferLength}, kMaxBytes))));
    if (!grown) return refuse();
    std::memcpy(grown, Data(), Count() * elementSize_);
    FreePooledBlock(std::exchange(array_->data, grown));
    return true;
  }
  auto capacity = static_cast<int64_t>(malloc_usable_size(Data()));
  if (Data() && bytes <= capacity) return true;
  void* grown = 2 * capacity > bytes ? std::realloc(Data(), std::min(2 * capacity, kMaxBytes)) : nullptr;
  if (!grown) grown = TryReallocate(Data(), bytes);
  if (!grown) return refuse();
  array_->data = grown;
  return true;
}

// Makes the array show exactly `count` elements, and gives the block back once most of it is idle.
void ArrayStorage::CutTo(int32_t count) {
  constexpr size_t kWorthShrinking = 4096;
  size_t bytes = count * elementSize_;
  UpperBounds()[0] = count - 1;
  shape_->bufferLength = bytes;
  shape_->growIncrement = kFirstIncrement;
  if (count == 0) {
    FreeSmallBlock(std::exchange(array_->data, nullptr));
  } else if (!IsPooledBlock(Data()) && malloc_usable_size(Data()) > 4 * bytes + kWorthShrinking) {
    if (void* shrunk = TryReallocate(Data(), 2 * bytes)) array_->data = shrunk;
  }
}

void ArrayStorage::Unlock(const void* elements, size_t count) const {
  if (!unlock_) return;
  // Texts, the commonest elements with a count, are let go without a call through a pointer for each.
  if (array_->ops->UnlockElement == AsCode(RuntimeUnlockString))
    return UnlockStrings({static_cast<stringStorage* const*>(elements), count});
  for (void* element : std::span(static_cast<void* const*>(elements), count)) unlock_(element);
}

}  // namespace duzevu
