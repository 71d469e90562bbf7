// Finding a method or a global function by its declaration.

#include <map>

#include "core/definitions/global_functions.h"
#include "core/definitions/registry.h"
#include "core/objects/classes.h"
#include "duzevu/reflection.h"
#include "plugins/declarations/parser.h"
#include "plugins/reflection/introspection.h"
#include "plugins/registration.h"

namespace duzevu {
namespace {

Immortal<std::map<std::string, std::optional<ParsedDeclaration>, std::less<>>> sParsed;
size_t sClassCountWhenParsed = 0;

// Null when the text does not parse. The result holds until another class is registered, which may change it.
const ParsedDeclaration* ParseLookupDeclaration(const char* text) {
  if (!text) return nullptr;
  size_t classCount = gIntrinsicClassMap->Count() + gLoadedClassMap->Count();
  if (std::exchange(sClassCountWhenParsed, classCount) != classCount) sParsed->clear();
  auto known = sParsed->find(std::string_view(text));
  if (known == sParsed->end()) known = sParsed->emplace(text, ParsePluginDeclaration(text)).first;
  return known->second ? &*known->second : nullptr;
}

bool BothAre(PropertyType::Kind kind, const PropertyType* a, const PropertyType* b) {
  return a && b && a->kind == kind && b->kind == kind;
}

bool SameType(const PropertyType* a, const PropertyType* b) {
  return a == b || (BothAre(PropertyType::kArray, a, b) && a->elementType == b->elementType);
}

bool ResultFits(const PropertyType* target, const PropertyType* candidate) {
  if (!BothAre(PropertyType::kClass, target, candidate)) return SameType(target, candidate);
  return static_cast<const ObjectDefinition*>(candidate)->IsA(static_cast<const ObjectDefinition*>(target));
}

bool SameParameter(const Parameter& a, const Parameter& b) {
  return a.byRef == b.byRef && SameType(a.parameterType, b.parameterType);
}

// Extends, Assigns, defaults and the names of parameters make no difference.
bool SameMethodSignature(const PropertyMethod& target, const PropertyMethod& candidate) {
  return candidate.name.Matches(target.name.Bytes()) && ResultFits(target.returnType, candidate.returnType) &&
         std::ranges::equal(target.parameters, candidate.parameters, SameParameter);
}

// A row has only type codes, so it is compared by way of the declaration that they make.
bool RowMatches(const PropertyMethod& target, const RuntimeMethod& row) {
  if (!row.code || !StringMapKey(row.name).StringsMatch(target.name) || !IsMemberVisible(row)) return false;
  const ParsedDeclaration* candidate = ParseLookupDeclaration(MethodDeclaration(row).c_str());
  return candidate && SameMethodSignature(target, candidate->signature);
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

RuntimeCode ZADALoadObjectMethod(RuntimeObject* object, const char* declaration) {
  const ParsedDeclaration* target = object ? ParseLookupDeclaration(declaration) : nullptr;
  if (!target) return nullptr;
  RuntimeClass* objectClass = target->isSuper ? object->classPtr->superclass : object->classPtr;
  if (!objectClass) return nullptr;
  for (const RuntimeMethod& row : RowsOf(objectClass->methods)) {
    if (RowMatches(target->signature, row)) return row.code;
  }
  return nullptr;
}

RuntimeCode ZADALoadGlobalMethod(void*, const char* declaration) {
  const ParsedDeclaration* target = ParseLookupDeclaration(declaration);
  if (!target) return nullptr;
  for (int32_t index = 0; index < CountIntrinsicFunctions(); ++index) {
    const PropertyMethod& row = *GetIntrinsicFunction(index);
    if (SameMethodSignature(target->signature, row)) return row.function.toc;
  }
  return nullptr;
}
