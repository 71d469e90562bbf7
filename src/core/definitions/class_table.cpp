#include "core/definitions/class_table.h"

#include "core/definitions/global_functions.h"

namespace duzevu {

template <>
MethodRow::~PendingRow() {
  if (definition_) {
    FillMethods(definition_, {&row_, 1});
  } else {
    AddIntrinsicFunction(std::move(row_));
  }
}

template <>
PropertyRow::~PendingRow() {
  definition_->properties.splice(definition_->properties.end(), FillInstances({&row_, 1}));
}

template <>
EventRow::~PendingRow() {
  FillHooks(definition_, {&row_, 1});
}

MethodRow TableBase::AddMethod(const char* name, const PropertyType* result, MethodImplementation function,
                               MethodImplementation setter, std::initializer_list<const Parameter*> parameters) {
  PropertyMethod row{name, result, {}, function, setter};
  row.parameters.reserve(parameters.size());
  for (const Parameter* parameter : parameters) row.parameters.push_back(*parameter);
  return {definition_, std::move(row)};
}

PropertyRow TableBase::AddProperty(const char* name, const PropertyType* type, MethodImplementation getter,
                                   MethodImplementation setter, intptr_t argument) {
  return {definition_, {name, type, getter, setter, argument}};
}

bool BeginDefinition(ObjectDefinition* definition, const char* name, DefinitionFunction super, size_t objectSize) {
  // The superclass may name this class as a type, and so fill it before returning.
  definition->super = super ? super() : nullptr;
  if (!definition->className.IsEmpty()) return false;
  Require(!super || objectSize >= definition->super->objectSize, "defn->objectSize >= defn->super->objectSize");
  definition->className = name;
  definition->objectSize = objectSize;
  definition->isBuiltIn = true;
  return true;
}

}  // namespace duzevu
