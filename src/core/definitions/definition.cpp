/*
 * Prepares what building a run-time class needs from a definition: ancestry, property row numbers
 * and interface slots, all of which follow the super chain. The Fill functions append rows to the
 * member lists. Property and event numbers carry on from the superclass, whose members must
 * therefore be there first.
 */
#include "core/definitions/definition.h"

#include "base/errors.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "text/reports.h"

namespace duzevu {
namespace {

// The nearest class wins, so an override hides the inherited method. Names alone are compared; of
// several overloads the first in the list is taken.
const ObjectMethod* FindMethod(const ObjectDefinition* definition, const string& name) {
  for (; definition; definition = definition->super) {
    for (const ObjectMethod& method : definition->methods) {
      if (method.name.Compare(name) == 0) return &method;
    }
  }
  return nullptr;
}

}  // namespace

ObjectDefinition::~ObjectDefinition() { ForgetDefinition(this); }

bool ObjectDefinition::IsA(const ObjectDefinition* other) const {
  return this == other || (super && super->IsA(other));
}

void ObjectDefinition::CalculatePropertyTableIndexes() {
  if (super) super->CalculatePropertyTableIndexes();
  // Counting restarts from the superclass, so repeated calls give the same numbers. After 2
  // inherited rows, three properties of which the second has no row get 2, none and 3, and the
  // size becomes 4.
  propertyTableSize_ = super ? super->propertyTableSize_ : 0;
  for (InstanceVariable& property : properties) {
    if (property.kind != InstanceVariable::kWithoutRow) property.propertyTableIndex_ = propertyTableSize_++;
  }
}

bool ObjectDefinition::RebuildVTable() {
  if (isInterface || std::exchange(hasVTable, true)) return true;
  bool complete = true;
  for (ObjectDefinitionInterface& node : interfaces) {
    node.slots.clear();
    for (const ObjectMethod& wanted : node.definition->methods) {
      const ObjectMethod* method = FindMethod(this, wanted.name);
      // Slots follow the order of the interface's methods; a missing one leaves a null so that
      // those after it keep their places.
      node.slots.push_back(method ? method->function.toc : nullptr);
      complete &= Verify(method, "", (className + " does not implement " + wanted.name));
    }
  }
  // The superclass's gaps are reported but do not change this result.
  if (!isBuiltIn && super) super->RebuildVTable();
  return complete;
}

void FillHooks(ObjectDefinition* definition, std::span<const ObjectHookTemplate> rows) {
  int32_t index = 0;
  // The definition's own hooks count too: with 3 inherited and 1 of its own, the next event gets
  // 4.
  for (ObjectDefinition* level = definition; level; level = level->super) index += level->hooks.size();
  for (const ObjectHookTemplate& row : rows) {
    MemberTraits traits{MemberTraits::FromRow(row.flags).flagBytes, kMemberPrivate};
    definition->hooks.push_back({traits, row.name, row.parameters, row.returnType, index++, row.mask});
    *row.hook = &definition->hooks.back();
  }
}

void FillHookInstances(ObjectDefinition* definition, std::span<const ObjectHookInstanceTemplate> rows) {
  for (const ObjectHookInstanceTemplate& row : rows) definition->hookInstances.push_front({row});
}

void FillConstants(ObjectDefinition* definition, std::span<const ObjectConstantTemplate> rows) {
  definition->constants.insert(definition->constants.end(), rows.begin(), rows.end());
}

ObjectDefinition* ObjectClass() {
  return DefineClass<RuntimeObject>("Object", [](auto&) {});
}

}  // namespace duzevu
