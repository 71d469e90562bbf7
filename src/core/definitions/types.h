// The types of members and parameters. Type records are compared by address.

#pragma once

#include <cstdint>

#include "text/joined_text.h"
#include "text/string.h"

namespace duzevu {

struct PropertyType {
  enum Kind : int32_t { kNamed, kArray, kUnnamedObject, kClass };  // a kClass record is an ObjectDefinition

  // "Integer", "FolderItem", "String()".
  string GetName() const;
  // The type's code in signatures and property rows: "i4", "o<FolderItem>", "a1s". A type without one is reported.
  string BuildLinkNameTypeCode() const;
  void AppendLinkNameTypeCode(JoinedText& text) const;

  Kind kind;
  const char* name = nullptr;                 // of a named type
  const PropertyType* elementType = nullptr;  // of an array
  int32_t dimensions = 0;                     // of an array
};

// The one record for arrays of that element type and shape.
const PropertyType* ArrayType(const PropertyType* elementType, int32_t dimensions = 1);

// A named type that also tells the compiler in which C type its values travel.
template <class C>
struct NamedType : PropertyType {
  constexpr explicit NamedType(const char* typeName) : PropertyType{kNamed, typeName} {}
};

inline constexpr NamedType<stringStorage*> stringType("String");
inline constexpr NamedType<uint8_t> booleanType("Boolean");
inline constexpr NamedType<int32_t> integerType("Integer");
inline constexpr NamedType<int8_t> int8Type("Int8");
inline constexpr NamedType<uint8_t> uint8Type("UInt8");
inline constexpr NamedType<int16_t> int16Type("Int16");
inline constexpr NamedType<uint16_t> uint16Type("UInt16");
inline constexpr NamedType<uint32_t> uint32Type("UInt32");
inline constexpr NamedType<int64_t> int64Type("Int64");
inline constexpr NamedType<uint64_t> uint64Type("UInt64");
inline constexpr NamedType<float> singleType("Single");
inline constexpr NamedType<double> doubleType("Double");
inline constexpr NamedType<int64_t> currencyType("Currency");
inline constexpr NamedType<int32_t> colourType("Color");
inline constexpr NamedType<void*> classType("Class");
inline constexpr NamedType<void*> formType("Form");
inline constexpr NamedType<int16_t> externalShortType("Short");
inline constexpr NamedType<uint32_t> externalOSTypeType("OSType");
inline constexpr NamedType<void*> externalPtrType("Ptr");
inline constexpr NamedType<void*> externalCStringType("CString");
inline constexpr NamedType<void*> externalPStringType("PString");
inline constexpr NamedType<void*> externalWStringType("WString");
inline constexpr NamedType<void*> externalCFStringType("CFStringRef");
inline constexpr NamedType<void*> externalWindowPtrType("WindowPtr");

}  // namespace duzevu
