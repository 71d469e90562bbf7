// Variants for tests: boxing by the C++ type, and showing one as its kind and its text.

#pragma once

#include "support/testing.h"
#include "values/variants/variant.h"

namespace duzevu {

inline Ref<> V(int32_t value) { return Adopt(Int32ToVariant(value)); }
inline Ref<> V(uint32_t value) { return Adopt(UInt32ToVariant(value)); }
inline Ref<> V(int64_t value) { return Adopt(Int64ToVariant(value)); }
inline Ref<> V(uint64_t value) { return Adopt(UInt64ToVariant(value)); }
inline Ref<> V(float value) { return Adopt(SingleToVariant(value)); }
inline Ref<> V(double value) { return Adopt(DoubleToVariant(value)); }
inline Ref<> V(bool value) { return Adopt(BooleanToVariant(value)); }
inline Ref<> V(const string& text) { return Adopt(StringToVariant(text.get())); }
inline Ref<> V(const char* utf8) { return V(Text(utf8)); }

inline Ref<> StructureVariant(const string& name, const string& bytes) {
  return Adopt(StructureToVariant(name.get(), bytes.get()));
}

// "Int32 5" or "String abc" for a box, "Nil", or the name of any other class.
inline std::string Shown(const Ref<>& variant) {
  if (!variant) return "Nil";
  std::string name = host::ClassNameOf(variant.get());
  if (!name.starts_with("_Variant")) return name;
  return name.substr("_Variant"sv.size()) + " " + TakeText(VariantToString(variant.get()));
}

}  // namespace duzevu
