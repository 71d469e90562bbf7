#include "plugins/reflection/introspection.h"

#include <algorithm>
#include <span>
#include <vector>

#include "base/errors.h"
#include "duzevu/reflection.h"
#include "text/number_parsing.h"
#include "text/string.h"

namespace duzevu {
namespace {

constexpr std::pair<std::string_view, std::string_view> kTypeNames[] = {
    {"b", "Boolean"}, {"c", "Color"},  {"e", "Currency"}, {"f4", "Single"}, {"f8", "Double"}, {"i1", "Int8"},
    {"i2", "Int16"},  {"i4", "Int32"}, {"i8", "Int64"},   {"u1", "UInt8"},  {"u2", "UInt16"}, {"u4", "UInt32"},
    {"u8", "UInt64"}, {"p", "Ptr"},    {"s", "String"},   {"v", "Variant"}};

// The letters that a size follows, and those that "<" and a name may follow.
constexpr std::string_view kSizedCodes = "fiu", kNamedCodes = "iuot?";

std::string_view Take(std::string_view& text, size_t count) {
  std::string_view front = text.substr(0, count);
  text.remove_prefix(front.size());
  return front;
}

// The text before the separator, which is taken too; without one, all of it.
std::string_view TakeField(std::string_view& text, char separator) {
  std::string_view field = Take(text, text.find(separator));
  Take(text, 1);
  return field;
}

bool Skip(std::string_view& text, char character) { return text.starts_with(character) && !Take(text, 1).empty(); }

bool StartsWithAnyOf(std::string_view text, std::string_view characters) { return text.find_first_of(characters) == 0; }

std::string Brackets(const ArrayTypeCode& array) { return '(' + std::string(array.dimensions - 1, ',') + ')'; }

// "Count As Int32", "Grid(,) As Double".
std::string DeclareVariable(const std::string& name, std::string_view& codes) {
  auto array = ParseArrayTypeCode(codes);
  return array ? name + Brackets(*array) + " As " + array->elementName : name + " As " + PluginTypeName(codes);
}

std::string DeclareParameters(std::string_view codes, uint32_t flags) {
  std::vector<std::string> parameters;
  while (!codes.empty()) {
    std::string name = (Skip(codes, '&') ? "ByRef param" : "param") + std::to_string(parameters.size());
    parameters.push_back(DeclareVariable(name, codes));
  }
  size_t unmarked = parameters.size();
  if (flags & kMethodAssigns) {
    Require(unmarked > 0, "-1 != lastParamDeclStart");
    parameters[--unmarked].insert(0, "Assigns ");
  }
  if (flags & kMethodParamArray) {
    Require(unmarked > 0, flags & kMethodAssigns ? "secondLastParamDeclStart >= 0" : "lastParamDeclStart >= 0");
    parameters[--unmarked].insert(0, "ParamArray ");
  }
  std::string list;
  for (const std::string& parameter : parameters) list += (list.empty() ? "" : ", ") + parameter;
  return list;
}

std::string UTF8Of(stringStorage* text) { return std::string(string(text).GetUTF8String().Bytes()); }

// The slot is a plug-in's, and holds a reference on its text.
void Assign(stringStorage** slot, const std::string& declaration) {
  RuntimeUnlockString(std::exchange(*slot, string(declaration, kEncodingUTF8).ExtractStringStorage()));
}

}  // namespace

std::string PluginTypeName(std::string_view& codes) {
  if (auto array = ParseArrayTypeCode(codes)) return array->elementName + Brackets(*array);
  std::string_view code = Take(codes, StartsWithAnyOf(codes, kSizedCodes) ? 2 : 1);
  if (StartsWithAnyOf(code, kNamedCodes) && Skip(codes, '<')) return std::string(TakeField(codes, '>'));
  auto known = std::ranges::find_if(kTypeNames, [&](const auto& type) { return type.first == code; });
  return std::string(known == std::end(kTypeNames) ? "" : known->second);
}

std::optional<ArrayTypeCode> ParseArrayTypeCode(std::string_view& codes) {
  if (!Skip(codes, 'a') && !Skip(codes, 'A')) return std::nullopt;
  int32_t dimensions = uatol(Take(codes, codes.find_first_not_of("0123456789")));
  Require(dimensions > 0, "dimensions > 0");
  return ArrayTypeCode{dimensions, PluginTypeName(codes)};
}

const RuntimeMethod* GetClassMethodRow(RuntimeClass* objectClass, int32_t index) {
  return index >= 0 && index < ZADACountClassMethods(objectClass) ? &objectClass->methods.rows[index] : nullptr;
}

std::string MethodDeclaration(const RuntimeMethod& row) {
  std::string signature = UTF8Of(row.signature);
  std::string_view fields = signature;
  TakeField(fields, '%');
  std::string_view result = TakeField(fields, '%');
  std::string text = row.flags & kMethodShared ? "Shared " : "";
  text += (result.empty() ? "Sub " : "Function ") + UTF8Of(row.name);
  text += '(' + DeclareParameters(TakeField(fields, '%'), row.flags) + ')';
  return result.empty() ? text : text + " As " + PluginTypeName(result);
}

bool GetMethodInfo(const RuntimeMethod* row, RuntimeCode* code, stringStorage** declaration) {
  if (!row || !row->name || !row->code) return false;
  if (code) *code = row->code;
  if (declaration) Assign(declaration, MethodDeclaration(*row));
  return true;
}

bool IsMemberVisible(const RuntimeMember& member) {
  return std::ranges::none_of(std::span(member.attributes, member.attributeCount),
                              [](const RuntimeAttribute& it) { return string(it.name).Matches("Hidden"); });
}

}  // namespace duzevu

using namespace duzevu;

int32_t ZADACountClassMethods(RuntimeClass* objectClass) { return objectClass ? objectClass->methods.count : 0; }

int32_t ZADACountClassProperties(RuntimeClass* objectClass) { return objectClass ? objectClass->properties.count : 0; }

uint8_t ZADAGetClassMethod(RuntimeClass* objectClass, int32_t index, RuntimeCode* code, stringStorage** declaration) {
  return GetMethodInfo(GetClassMethodRow(objectClass, index), code, declaration);
}

uint8_t ZADAGetClassProperty(RuntimeClass* objectClass, int32_t index, RuntimeCode* getter, RuntimeCode* setter,
                             intptr_t* parameter, stringStorage** declaration) {
  if (index < 0 || index >= ZADACountClassProperties(objectClass)) return false;
  const RuntimeProperty& row = objectClass->properties.rows[index];
  if (getter) *getter = row.getter;
  if (setter) *setter = row.setter;
  if (parameter) *parameter = row.argument;
  if (declaration) {
    std::string typeCode = UTF8Of(row.typeCode);
    std::string_view codes = typeCode;
    Assign(declaration, DeclareVariable(UTF8Of(row.name), codes));
  }
  return true;
}
