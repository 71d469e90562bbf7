#include "class_of_definition.h"

#include <algorithm>

#include "core/definitions/registry.h"
#include "host/class_builder.h"

namespace duzevu {
namespace {

std::string Bytes(const string& text) { return std::string(text.Bytes()); }

void AddMethod(host::ClassBuilder& builder, const ObjectMethod& method, const ObjectDefinition* owner) {
  uint32_t flags = owner->objectSize == 0 ? kMethodShared : 0;
  if (method.kind & PropertyMethod::kAssigns) flags |= kMethodAssigns;
  if (std::ranges::any_of(method.parameters, &Parameter::paramArray)) flags |= kMethodParamArray;
  if (method.function.toc || owner->isInterface) {
    builder.Method(Bytes(method.BuildLinkName(nullptr, false)), method.function.toc, flags);
  }
  if (method.setter.toc && method.returnType)
    builder.Method(Bytes(method.BuildLinkName(nullptr, true)), method.setter.toc, flags | kMethodAssigns);
  if (method.name.Matches("Destructor")) builder.Destructor(method.function.toc);
}

}  // namespace

RuntimeClass* ClassOfDefinition(ObjectDefinition* definition) {
  if (RuntimeClass* existing = LookupObjectDefinition(definition)) return existing;
  host::ClassBuilder builder(Bytes(definition->className),
                             definition->super ? ClassOfDefinition(definition->super) : nullptr);
  builder.InstanceSize(definition->objectSize);
  builder.Constructor(definition->initializer.toc).Finalizer(definition->finalizer.toc);
  if (definition->isInterface) builder.AsInterface();
  for (const ObjectMethod& method : definition->methods) AddMethod(builder, method, definition);
  for (const InstanceVariable& it : definition->properties) {
    builder.Property(Bytes(it.name), Bytes(it.type->BuildLinkNameTypeCode()), it.getter.toc, it.setter.toc,
                     it.argument);
  }
  int32_t eventIndex = definition->super ? ClassOfDefinition(definition->super)->events.count : 0;
  for (ObjectHook& hook : definition->hooks) {
    hook.index = eventIndex++;
    builder.Event(Bytes(hook.name));
  }
  for (const ObjectHookInstance& it : definition->hookInstances) builder.Handles(Bytes(it.name), it.handler);
  for (const ObjectDefinitionInterface& node : definition->interfaces) {
    builder.Implements(ClassOfDefinition(node.definition));
  }
  return builder.Build();
}

}  // namespace duzevu
