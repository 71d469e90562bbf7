// Finding a method or a global function by its declaration.

#include <map>
#include <memory>

#include "core/definitions/global_functions.h"
#include "core/definitions/registry.h"
#include "core/objects/classes.h"
#include "duzevu/reflection.h"
#include "plugins/declarations/parser.h"
#include "plugins/reflection/introspection.h"
#include "plugins/registration.h"

namespace duzevu {
namespace {

// Declarations that were asked for, parsed; null for one that does not parse. Plug-ins ask for the same few again and
// again, but a text made up anew for each call must not make the cache grow for ever, so a full cache starts afresh.
// Callers share what they were given, which outlives a fresh start.
using Parsed = std::shared_ptr<const ParsedDeclaration>;
constexpr size_t kMostParsed = 1024;
Immortal<std::map<std::string, Parsed, std::less<>>> sParsed;
size_t sClassCountWhenParsed = 0;

// Null when the text does not parse. A registered class may change what a text means, so it starts the cache afresh.
Parsed ParseLookupDeclaration(const char* text) {
  if (!text) return nullptr;
  size_t classCount = CountIntrinsicClasses() + gLoadedClassMap->Count();
  if (std::exchange(sClassCountWhenParsed, classCount) != classCount) sParsed->clear();
  if (auto known = sParsed->find(std::string_view(text)); known != sParsed->end()) return known->second;
  if (sParsed->size() >= kMostParsed) sParsed->clear();
  std::optional<ParsedDeclaration> parsed = ParsePluginDeclaration(text);
  Parsed shared = parsed ? std::make_shared<const ParsedDeclaration>(std::move(*parsed)) : nullptr;
  sParsed->emplace(text, shared);
  return shared;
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
  Parsed candidate = ParseLookupDeclaration(MethodDeclaration(row).c_str());
  return candidate && SameMethodSignature(target, candidate->signature);
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

RuntimeCode ZADALoadObjectMethod(RuntimeObject* object, const char* declaration) {
  Parsed target = object ? ParseLookupDeclaration(declaration) : nullptr;
  if (!target) return nullptr;
  RuntimeClass* objectClass = target->isSuper ? object->classPtr->superclass : object->classPtr;
  if (!objectClass) return nullptr;
  for (const RuntimeMethod& row : RowsOf(objectClass->methods)) {
    if (RowMatches(target->signature, row)) return row.code;
  }
  return nullptr;
}

RuntimeCode ZADALoadGlobalMethod(void*, const char* declaration) {
  Parsed target = ParseLookupDeclaration(declaration);
  if (!target) return nullptr;
  for (int32_t index = 0; index < CountIntrinsicFunctions(); ++index) {
    const PropertyMethod& row = *GetIntrinsicFunction(index);
    if (SameMethodSignature(target->signature, row)) return row.function.toc;
  }
  return nullptr;
}
