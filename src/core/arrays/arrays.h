// One-dimensional arrays for the library's own code. Everything goes through the array's slots, so an index out of
// range raises, and a cast wrapper works as well as a plain array.

#pragma once

#include <type_traits>

#include "base/code.h"
#include "core/objects/ref.h"
#include "duzevu/arrays.h"
#include "text/string.h"

namespace duzevu {

// The class of every array object.
extern RuntimeClass gArrayClass;

inline bool IsArray(RuntimeObject* object) { return object && object->classPtr == &gArrayClass; }

// CreateArray of one dimension, without the variadic arguments.
RuntimeArray* CreateVector(ArrayElementType type, int32_t upperBound);

// `count` zeroed elements; Nil after raising OutOfMemoryException.
inline Ref<RuntimeArray> NewArray(ArrayElementType type, int32_t count = 0) {
  return Adopt(CreateVector(type, count - 1));
}

inline int32_t ElementCount(RuntimeArray* array) { return array->ops->UBound(array, 1) + 1; }

inline void ResizeArray(RuntimeArray* array, int32_t count) {
  CodeAs<void(RuntimeArray*, int32_t)>(array->ops->Redim)(array, count - 1);
}

// T is `string`, a Ref, or the slot type that duzevu/arrays.h gives for the array's element type.
template <class T>
T GetElement(RuntimeArray* array, int32_t index) {
  if constexpr (std::is_scalar_v<T>) {
    return CodeAs<T(RuntimeArray*, int32_t)>(array->ops->Get)(array, index);
  } else if constexpr (std::is_same_v<T, string>) {
    return string::Adopt(GetElement<stringStorage*>(array, index));
  } else {
    return Adopt(GetElement<decltype(T().get())>(array, index));
  }
}

// The value in the form in which a slot takes it.
template <class T>
auto SlotValue(const T& value) {
  static_assert(!std::is_array_v<T>, "make a string of the literal first");
  if constexpr (std::is_scalar_v<T>) {
    return +value;  // widens what is narrower than an Integer
  } else {
    return value.get();
  }
}

template <class T>
void SetElement(RuntimeArray* array, int32_t index, const T& value) {
  CodeAs<void(RuntimeArray*, decltype(SlotValue(value)), int32_t)>(array->ops->Set)(array, SlotValue(value), index);
}

template <class T>
void InsertElement(RuntimeArray* array, int32_t index, const T& value) {
  CodeAs<void(RuntimeArray*, int32_t, decltype(SlotValue(value)))>(array->ops->Insert)(array, index, SlotValue(value));
}

template <class T>
void AppendElement(RuntimeArray* array, const T& value) {
  InsertElement(array, ElementCount(array), value);
}

// AppendElement of a text to a String array of one dimension, for code that must not raise, such as a raise naming the
// frames of its stack. False, with the array as it was, when the array cannot grow.
bool AppendTextWithoutRaising(RuntimeArray* array, const string& text);

}  // namespace duzevu
