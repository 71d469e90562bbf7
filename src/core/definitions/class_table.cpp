#include "core/definitions/class_table.h"

#include "core/definitions/global_functions.h"

namespace duzevu {
namespace {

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
  if (definition_) static_cast<MemberTraits&>(static_cast<ObjectMethod&>(row_)) = MemberTraits::FromRow(row_.flags);
}

template <>
PropertyRow::~PendingRow() {
  constexpr uint32_t kRowHasDefault = 0x2000;
  auto& property = static_cast<InstanceVariable&>(row_);
  static_cast<MemberTraits&>(property) = MemberTraits::FromRow(row_.flags);
  if (row_.flags & kRowHasDefault) property.memberFlags |= kMemberHasDefault;
  if (!row_.setter.toc) property.accessFlags = InstanceVariable::kReadOnly;
}

template <>
EventRow::~PendingRow() {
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

bool BeginDefinition(ObjectDefinition* definition, const char* name, DefinitionFunction super, size_t objectSize) {
  // The superclass may name this class as a type, and so fill it before returning.
  definition->super = super ? super() : nullptr;
  if (!definition->className.IsEmpty()) return false;
  Require(!super || objectSize >= definition->super->objectSize, "defn->objectSize >= defn->super->objectSize");
  definition->className = string::Lasting(name);
  definition->objectSize = objectSize;
  definition->isBuiltIn = true;
  return true;
}

}  // namespace duzevu
