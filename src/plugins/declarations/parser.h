// The declarations in which plug-ins describe methods and events:
//
//   declaration = [Sub | Function] [Super "."] name ["(" [parameter {"," parameter}] ")"] [As type ["("]]
//   parameter   = [ByRef | ByVal | Extends | Assigns] name ["(" ")"] As type ["=" ["-"] token]
//
// Whatever follows is not looked at. A type is a scalar, a built-in class or a plug-in's class.

#pragma once

#include <optional>
#include <string_view>

#include "core/definitions/members.h"

namespace duzevu {

inline constexpr size_t kMaxDeclaredParameters = 32;

struct ParsedDeclaration {
  PropertyMethod signature;  // without code, and without the values of defaults
  string parameterText;      // as written, without the brackets
  string returnTypeText;     // as written, with "()" for an array
  bool isSuper = false;
};

// Nothing for a null text, and for one that does not parse.
std::optional<ParsedDeclaration> ParsePluginDeclaration(const char* text);

// The scalar type whose name is no keyword, such as "UInt16" or "Ptr"; else null.
const PropertyType* ParseIntegerTypeName(std::string_view name);

}  // namespace duzevu
