// Making arrays, and the entry points that work on any kind of array.

#include "core/arrays/arrays.h"

#include <algorithm>

#include "base/errors.h"
#include "core/arrays/operations.h"
#include "core/arrays/storage.h"
#include "core/objects/objects.h"
#include "duzevu/exceptions.h"

namespace duzevu {
namespace {

void ArrayFinalizer(RuntimeObject* object) {
  Require(object, "array");
  auto* array = static_cast<RuntimeArray*>(object);
  if (array->ops->ReleaseStorage) array->ops->ReleaseStorage(array);
}

template <class Kind>
[[gnu::always_inline]] inline Kind* NewArrayObject(const RuntimeArrayOps* ops, int32_t dimensions = 1) {
  Require(dimensions >= 1, "dimensions >= 1");
  auto* out = static_cast<Kind*>(AllocateObject(sizeof(Kind) + (dimensions - 1) * sizeof(int32_t)));
  Require(out, "out");
  out->ops = ops;
  RegisterNewInstanceWithProbe(out, &gArrayClass);
  return out;
}

// Gives a new array its bounds and its buffer. When that raises, the array is released and the result is Nil.
template <class Kind>
RuntimeArray* AllocateArrayStorage(Kind* array, int32_t dimensions, va_list bounds) {
  auto owner = Adopt(array);
  array->shape.dimensions = dimensions;
  ArrayStorage storage(array);
  std::ranges::fill(storage.UpperBounds(), -1);
  return storage.Reshape(bounds) ? owner.Detach() : nullptr;
}

// A new array of one dimension needs no reshape. When that raises, the array is released and the result is Nil.
[[gnu::always_inline]] inline RuntimeArray* NewVector(const RuntimeArrayOps* ops, int32_t upperBound) {
  auto array = Adopt(NewArrayObject<RuntimePlainArray>(ops));
  return StartVector(array.get(), upperBound) ? array.Detach() : nullptr;
}

}  // namespace

RuntimeClass gArrayClass = {.name = string("Array").ExtractStringStorage(), .finalizer = ArrayFinalizer};

namespace {
// An array of texts or numbers leaves without the steps that code run on the way out needs.
[[maybe_unused]] const bool kQuietArrays =
    (SetQuietFinalizer({&gArrayClass, ArrayFinalizer, ReleaseArrayWithoutCode}), true);
}  // namespace

RuntimeArray* CreateVector(ArrayElementType type, int32_t upperBound) {
  const RuntimeArrayOps* ops = PlainArrayOps(type, 1);
  Require(ops, "0");
  return NewVector(ops, upperBound);
}

}  // namespace duzevu

using namespace duzevu;

RuntimeArray* CreateArray(int32_t dimensions, int32_t elementType, ...) {
  const RuntimeArrayOps* ops = PlainArrayOps(elementType, dimensions);
  Require(ops, "0");
  va_list bounds;
  va_start(bounds, elementType);
  RuntimeArray* result =
      dimensions == 1 ? NewVector(ops, va_arg(bounds, int32_t))
                      : AllocateArrayStorage(NewArrayObject<RuntimePlainArray>(ops, dimensions), dimensions, bounds);
  va_end(bounds);
  return result;
}

RuntimeArray* RuntimeCreateStructureArray(stringStorage* structureName, int32_t dimensions, int32_t elementSize, ...) {
  Require(elementSize >= 0, "elementSize >= 0");
  auto* array = NewArrayObject<RuntimeStructureArray>(&kStructureArrayOps, dimensions);
  array->structureName = string(structureName).ExtractStringStorage();
  array->elementSize = elementSize;
  va_list bounds;
  va_start(bounds, elementSize);
  RuntimeArray* result = AllocateArrayStorage(array, dimensions, bounds);
  va_end(bounds);
  return result;
}

RuntimeArray* RuntimeCreateArrayCastWrapper(RuntimeArray* array, RuntimeClass* targetClass) {
  if (!array || !targetClass || array->ops == &kCastWrapperOps || array->ops->ElementType(array) != kArrayObject) {
    return Retained(array);
  }
  auto* wrapper = NewArrayObject<ArrayCastWrapper>(&kCastWrapperOps);
  wrapper->data = array->data;
  wrapper->wrappedArray = Retained(array);
  wrapper->targetClass = targetClass;
  return wrapper;
}

int32_t RuntimeUBound(RuntimeArray* array) { return RuntimeUBound2Param(array, 1); }

int32_t RuntimeUBound2Param(RuntimeArray* array, int32_t dimension) {
  if (!array) {
    RaiseNilObjectException();
    return -1;  // so that a loop over the array does not run
  }
  Require(array->ops->UBound, "fp");
  return array->ops->UBound(array, dimension);
}

void RuntimeLockArray(RuntimeArray* array) { RuntimeLockObject(array); }

void RuntimeUnlockArray(RuntimeArray* array) { RuntimeUnlockObject(array); }

void RuntimeLockUnlockArrays(RuntimeArray* newArray, RuntimeArray* oldArray) {
  RuntimeLockUnlockObjects(newArray, oldArray);
}
