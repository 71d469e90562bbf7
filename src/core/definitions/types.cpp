/*
 * Gives each type record its two spellings, the name in source and the short code in link names,
 * and makes the records of array types. Both spellings recurse through an array's element type, so
 * arrays of arrays work. ArrayType keeps one record for each pair of element type and dimensions.
 */
#include "core/definitions/types.h"

#include <map>
#include <string>

#include "base/errors.h"
#include "base/immortal.h"
#include "core/definitions/definition.h"
#include "text/byte_compare.h"
#include "text/reports.h"

namespace duzevu {
namespace {

struct TypeCode {
  std::string_view name;
  const char* code;
};

// Several names share a code: Integer and Int32 both give "i4", so link names do not tell them
// apart.
constexpr TypeCode kTypeCodes[] = {
    {"String", "s"},
    {"Integer", "i4"},
    {"Boolean", "b"},
    {"Single", "f4"},
    {"Double", "f8"},
    {"Color", "c"},
    {"Ptr", "p"},
    {"CString", "z"},
    {"PString", "l"},
    {"WindowPtr", "w"},
    {"Class", "x"},
    {"Int32", "i4"},
    {"UInt32", "u4"},
    {"Int64", "i8"},
    {"UInt64", "u8"},
    {"Int16", "i2"},
    {"UInt16", "u2"},
    {"Int8", "i1"},
    {"UInt8", "u1"},
    {"Byte", "u1"},
    {"Short", "i2"},
    {"Currency", "e"},
    {"WString", "?<WString>"},
    {"CFStringRef", "?<CFStringRef>"},
    {"OSType", "?<OSType>"},
};

}  // namespace

string PropertyType::GetName() const {
  switch (kind) {
    case kNamed: return name;
    // The cast relies on every record of this kind being the base of an ObjectDefinition.
    case kClass: return static_cast<const ObjectDefinition*>(this)->className;
    // The number of dimensions does not show: a two-dimensional Integer array is "Integer()" here,
    // while its link name code is "a2i4".
    case kArray: Require(elementType, "atype->elementType"); return elementType->GetName() + "()";
    default: return {};
  }
}

string PropertyType::BuildLinkNameTypeCode() const {
  JoinedText text;
  AppendLinkNameTypeCode(text);
  return text.Take();
}

void PropertyType::AppendLinkNameTypeCode(JoinedText& text) const {
  switch (kind) {
    case kArray:
      text.Append("a");
      text.Append(std::to_string(dimensions));
      return elementType->AppendLinkNameTypeCode(text);
    // GetName gives an empty text for an unnamed object, so its code is "o<>"; a class Table gives
    // "o<Table>".
    case kUnnamedObject:
    case kClass:
      text.Append("o<");
      text.Append(GetName());
      return text.Append(">");
    case kNamed: {
      // The table's names differ even ignoring case, so an exact match, which nearly every type is, finds the row
      // that ignoring case would.
      std::string_view wanted = name;
      for (const TypeCode& type : kTypeCodes) {
        if (type.name == wanted) return text.Append(type.code);
      }
      for (const TypeCode& type : kTypeCodes) {
        if (type.name.size() == wanted.size() && EqualIgnoringASCIICase(type.name, wanted))
          return text.Append(type.code);
      }
      // An unknown name is reported and adds no code, so the link name being built goes on without
      // this type.
      Report("0", ("Unknown type name: " + GetName()));
      return;
    }
  }
}

// Asking twice for the same element type and dimensions gives the same address, so array types can
// be compared by pointer. Map nodes do not move when others are added, so the address stays valid.
const PropertyType* ArrayType(const PropertyType* elementType, int32_t dimensions) {
  static Immortal<std::map<std::pair<const PropertyType*, int32_t>, PropertyType>> types;
  PropertyType type{PropertyType::kArray, nullptr, elementType, dimensions};
  return &types->try_emplace({elementType, dimensions}, type).first->second;
}

}  // namespace duzevu
