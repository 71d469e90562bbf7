// Reading a variant as a plain value, with a result that tells whether that worked.

#pragma once

#include <optional>

#include "core/exceptions/raise.h"
#include "duzevu/variants.h"
#include "text/string.h"

namespace duzevu {

// How C++ holds a value of a C type.
template <class C>
using Held = std::conditional_t<std::is_same_v<C, stringStorage*>, string, C>;

// From the result of an exported function to its held form, and back.
template <class C>
C Hold(C value) {
  return value;
}
inline string Hold(stringStorage* text) { return string::Adopt(text); }

template <class T>
T Exported(T value) {
  return value;
}
inline stringStorage* Exported(string text) { return std::move(text).ExtractStringStorage(); }

// ConvertObjectToInt32 and its like raise nothing themselves. They give false and leave `*out` alone for Nil, for a
// class without that conversion, and when the program's Operator_Convert raises.
#define DUZEVU_DECLARE_CONVERSION(Target, Type) bool ConvertObjectTo##Target(RuntimeObject* object, Held<Type>* out);
DUZEVU_VARIANT_VALUES(DUZEVU_DECLARE_CONVERSION)

// This one raises when it gives false: NilObjectException for Nil, else as VariantToDate.
bool ConvertObjectToDate(RuntimeObject* variant, Ref<DateObject>* out);

template <class T>
using Conversion = bool(RuntimeObject*, T*);

// VariantToInt32 and its like, but nothing after raising: ReadVariant(variant, ConvertObjectToInt32).
template <class T>
std::optional<T> ReadVariant(RuntimeObject* variant, Conversion<T>& convert) {
  T value{};
  if (!variant || convert(variant, &value)) return value;
  if (!ExceptionPending()) RaiseTypeMismatch();
  return std::nullopt;
}

// use(value), or an empty result after raising.
template <class T, class Use>
std::invoke_result_t<Use, T> WithValue(RuntimeObject* variant, Conversion<T>& convert, Use use) {
  if (auto value = ReadVariant(variant, convert)) return use(std::move(*value));
  return {};
}

// The same for two variants. The second is not read when the first raises.
template <class T, class Use>
auto WithValues(RuntimeObject* a, RuntimeObject* b, Conversion<T>& convert, Use use) {
  return WithValue(a, convert, [&](T x) { return WithValue(b, convert, [&](T y) { return use(x, y); }); });
}

}  // namespace duzevu
