/*
 * Turns member records into text: the prototypes and declarations that a reader sees, and the link
 * names that identify an implementation. Declaration and DefaultText spell one parameter, and
 * BuildPrototypeParams joins them into a list. BuildLinkName goes its own way and takes compact
 * type codes from the parameter and return types. The last functions answer questions about a
 * variable from its type record or, for one without a type, from its source text.
 */
#include "core/definitions/members.h"

#include <algorithm>
#include <cstdio>

#include "base/errors.h"
#include "text/joined_text.h"
#include "text/reports.h"

namespace duzevu {
namespace {

bool IsArrayType(const PropertyType* type) { return type && type->kind == PropertyType::kArray; }

// The type decides how the default reads: a colour of 255 gives "=&h000000FF", an Integer of 1
// gives "=1". The longest number has ten digits, so with "=" and the terminator it fits the 16
// bytes.
string DefaultText(const Parameter& parameter) {
  const PropertyType* type = parameter.parameterType;
  if (type == &stringType) return "=\"" + parameter.defaultText + "\"";
  if (type == &booleanType) return parameter.defaultValue ? "=True" : "=False";
  if (type->kind == PropertyType::kClass && parameter.defaultValue == 0) return "=Nil";
  char text[16];
  std::snprintf(text, sizeof text, type == &colourType ? "=&h%08X" : "=%u", parameter.defaultValue);
  return text;
}

string Declaration(const Parameter& parameter) {
  const PropertyType* type = parameter.parameterType;
  string text = string(parameter.paramArray ? "ParamArray " : "") + (parameter.byRef ? "ByRef " : "") + parameter.name;
  if (!type) return text;
  text += IsArrayType(type) ? "() As " + type->elementType->GetName() : " As " + type->GetName();
  return parameter.hasDefault ? text + DefaultText(parameter) : text;
}

}  // namespace

string ObjectMethod::BuildPrototypeReturn() const { return returnType ? returnType->GetName() : prototypeReturn; }

string ObjectMethod::BuildPrototypeParams() const {
  // Without parameter records the stored text stands in, and neither Extends nor Assigns is put
  // before it.
  if (parameters.empty()) return prototypeParams;
  string text = kind & kExtends ? "Extends " : "";
  for (const Parameter& parameter : parameters) {
    bool isLast = &parameter == &parameters.back();
    text = text + (isLast && (kind & kAssigns) ? "Assigns " : "") + Declaration(parameter) + (isLast ? "" : ", ");
  }
  return text;
}

// The parts are name, return code, owner code and parameter codes, with "%" after the first two. A
// setter starts with "=", leaves the return code empty and puts that type last, as the assigned
// value: Find on Table, taking a String and returning a Boolean, gives "Find%b%o<Table>s", and its
// setter "=Find%%o<Table>sb".
string ObjectMethod::BuildLinkName(const PropertyType* owner, bool isSetter) const {
  JoinedText text;
  auto appendCode = [&text](const PropertyType* type) {
    if (type) type->AppendLinkNameTypeCode(text);
  };
  if (isSetter) text.Append("=");
  text.Append(linkNameOverride.IsEmpty() ? name : linkNameOverride);
  text.Append("%");
  appendCode(isSetter ? nullptr : returnType);
  text.Append("%");
  appendCode(owner);
  for (const Parameter& parameter : parameters) {
    if (parameter.parameterType) {
      if (parameter.byRef) text.Append("&");
      appendCode(parameter.parameterType);
    } else {
      Report("param->parameterType", (name + " has a null parameter type ptr"));
    }
  }
  appendCode(isSetter ? returnType : nullptr);
  return text.Take();
}

bool ObjectMethod::ContainsOnlyDefaultParameters() const {
  return std::ranges::all_of(parameters, &Parameter::hasDefault);
}

string InstanceVariable::BuildDeclaration() const {
  Require(IsUserVariable() || type, "varType");
  // The private flag 0x21 contains the protected bit 0x01, so only the remaining bit 0x20 tells
  // the two apart, and it is tested first.
  bool isPrivate = memberFlags & (kMemberPrivate & ~kMemberProtected);
  const char* scope = isPrivate ? "Private " : memberFlags & kMemberProtected ? "Protected " : "";
  return scope + (IsUserVariable() ? declaration : name + " As " + type->GetName());
}

bool InstanceVariable::IsArray() const {
  if (type) return IsArrayType(type);
  std::string_view text = declaration.Bytes();
  // A parenthesis counts only before the first comment mark. A missing mark is found at npos, the
  // largest value, so "a(3) As Integer" passes, and text without a parenthesis fails.
  return text.find('(') < std::min(text.find("//"), text.find('\''));
}

bool InstanceVariable::IsVisibleInIDE() const {
  if (IsArrayType(type)) return false;
  return IsUserVariable() ? memberFlags & kMemberShownInIDE : !(accessFlags & (kReadOnly | kHiddenInIDE));
}

}  // namespace duzevu
