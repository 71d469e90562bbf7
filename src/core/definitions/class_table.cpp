/*
 * Turns the rows of a class table's lambda into members of a definition, and decides when that
 * lambda runs. FillDefinition records the heading once and parks the lambda in pendingMembers;
 * DescribedDefinition runs it later, superclass first. Methods and properties enter their lists at
 * once, and the destructor of each PendingRow finishes them from the flags that the rest of the
 * statement set.
 */
#include "core/definitions/class_table.h"

#include "core/definitions/global_functions.h"

namespace duzevu {
namespace {

// How many definition functions are running for a definition's name alone, as a row's type or the class list asks.
// Only the library's threads describe classes, and they run one at a time.
int sNamingOnly = 0;

void FillMethodRow(PropertyMethod& row, std::string_view name, const PropertyType* result,
                   MethodImplementation function, MethodImplementation setter,
                   std::initializer_list<const Parameter*> parameters) {
  row.name = string::Lasting(name);
  row.returnType = result;
  row.function = function;
  row.setter = setter;
  row.parameters.reserve(parameters.size());
  for (const Parameter* parameter : parameters) row.parameters.push_back(*parameter);
}

}  // namespace

template <>
MethodRow::~PendingRow() {
  // The downcast holds for a row in a definition's own methods list, so a global function, whose
  // definition_ is null, is passed over.
  if (definition_) static_cast<MemberTraits&>(static_cast<ObjectMethod&>(row_)) = MemberTraits::FromRow(row_.flags);
}

template <>
PropertyRow::~PendingRow() {
  constexpr uint32_t kRowHasDefault = 0x2000;
  auto& property = static_cast<InstanceVariable&>(row_);
  static_cast<MemberTraits&>(property) = MemberTraits::FromRow(row_.flags);
  if (row_.flags & kRowHasDefault) property.memberFlags |= kMemberHasDefault;
  // This takes in BareProperty rows, which have no accessors at all.
  if (!row_.setter.toc) property.accessFlags = InstanceVariable::kReadOnly;
}

template <>
EventRow::~PendingRow() {
  // FillHooks copies flags and mask, so it has to wait until the statement has set them.
  FillHooks(definition_, {&row_, 1});
}

// Without a definition, the row is a global function, whose link names are registered as it is added.
MethodRow TableBase::AddMethod(std::string_view name, const PropertyType* result, MethodImplementation function,
                               MethodImplementation setter, std::initializer_list<const Parameter*> parameters) {
  if (!definition_) {
    return {nullptr, AddIntrinsicFunction(
                         [&](PropertyMethod& row) { FillMethodRow(row, name, result, function, setter, parameters); })};
  }
  PropertyMethod& row = definition_->methods.emplace_back();
  FillMethodRow(row, name, result, function, setter, parameters);
  return {definition_, row};
}

PropertyRow TableBase::AddProperty(std::string_view name, const PropertyType* type, MethodImplementation getter,
                                   MethodImplementation setter, intptr_t argument) {
  ObjectInstanceTemplate& row = definition_->properties.emplace_back();
  row.name = string::Lasting(name);
  row.type = type;
  row.getter = getter;
  row.setter = setter;
  row.argument = argument;
  return {definition_, row};
}

ObjectDefinition* NamedDefinition(DefinitionFunction function) {
  // A count, not a bool, because calls nest: naming a class also names its superclass (1, 2, back
  // to 1), and the inner return must not let the outer class be described.
  ++sNamingOnly;
  ObjectDefinition* definition = function();
  --sNamingOnly;
  return definition;
}

ObjectDefinition* DescribedDefinition(ObjectDefinition* definition) {
  // Taking the pointer out first makes the lambda run once; a call that comes back here while it
  // runs returns early instead of recursing.
  auto members = std::exchange(definition->pendingMembers, nullptr);
  if (!members) [[likely]] {
    return definition;
  }
  // Events are numbered after the inherited ones, which the superclass writes among its members.
  if (definition->super) DescribedDefinition(definition->super);
  // Definition functions that the lambda calls directly, such as the interface given to
  // Implements, must describe themselves even when this runs inside a naming call.
  int naming = std::exchange(sNamingOnly, 0);
  members(definition);
  sNamingOnly = naming;
  definition->isFilled = true;
  return definition;
}

void FillDefinition(ObjectDefinition* definition, const DefinitionHeading& heading,
                    void (*members)(ObjectDefinition*)) {
  // A class name marks the heading as recorded, so a class that was first only named goes straight
  // to the last step when it is asked for in full.
  if (definition->className.IsEmpty()) {
    definition->super = heading.super ? NamedDefinition(heading.super) : nullptr;
    Require(!heading.super || heading.objectSize >= definition->super->objectSize,
            "defn->objectSize >= defn->super->objectSize");
    definition->className = string::Lasting(heading.name);
    definition->objectSize = heading.objectSize;
    definition->recordName = heading.recordName;
    definition->memberDestructor = heading.memberDestructor;
    definition->isInterface = heading.isInterface;
    definition->isBuiltIn = true;
    definition->pendingMembers = members;
  }
  if (sNamingOnly == 0) DescribedDefinition(definition);
}

}  // namespace duzevu
