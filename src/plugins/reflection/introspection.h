// Reading the rows of a run-time class back as declarations in the language's own syntax.

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "duzevu/objects.h"

namespace duzevu {

// Takes one whole type code from the front of `codes`, and names it: "Int32", "Rect", "Double(,)". The name is empty
// for a code that has none.
std::string PluginTypeName(std::string_view& codes);

struct ArrayTypeCode {
  int32_t dimensions;
  std::string elementName;
};

// The same for the code of an array. Any other is left where it is, and gives nothing.
std::optional<ArrayTypeCode> ParseArrayTypeCode(std::string_view& codes);

// Null when the class has no such row.
const RuntimeMethod* GetClassMethodRow(RuntimeClass* objectClass, int32_t index);

// "Function Item(param0 As Int32, Assigns ByRef param1 As String) As Int32".
std::string MethodDeclaration(const RuntimeMethod& row);

// Fills those results that are not null. False, and nothing is filled, for a null row and one without name or code.
bool GetMethodInfo(const RuntimeMethod* row, RuntimeCode* code, stringStorage** declaration);

// Whether it lacks the attribute "Hidden".
bool IsMemberVisible(const RuntimeMember& member);

}  // namespace duzevu
