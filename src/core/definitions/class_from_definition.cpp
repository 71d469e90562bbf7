// Building the run-time class of a plug-in's definition, for the classes that the compiled program did not make itself.

#include <algorithm>

#include "base/code.h"
#include "core/definitions/registry.h"
#include "core/objects/classes.h"

namespace duzevu {
namespace {

bool HasRow(const InstanceVariable& property) { return property.kind != InstanceVariable::kWithoutRow; }

// The definitions number the rows by themselves; a superclass that the program made differently shows up here.
int32_t CountPropertyRows(const ObjectDefinition* definition, int32_t inherited) {
  string message = "Manifest file outdated? " + definition->className;
  int32_t count = inherited;
  for (const InstanceVariable& property : definition->properties) {
    if (!HasRow(property)) continue;
    Verify(property.mPropertyTableIndex == count++, "item->mPropertyTableIndex == propertyCount", message.CString());
  }
  Verify(count == definition->mPropertyTableSize, "propertyCount == defn->mPropertyTableSize", message.CString());
  return count;
}

void FillEventRows(RuntimeClass* out, ObjectDefinition* definition, int32_t index) {
  for (ObjectHook& hook : definition->hooks) {
    hook.index = index++;
    out->events.rows[hook.index].name = hook.name.ExtractStringStorage();
  }
  for (ObjectHookInstance& instance : definition->hookInstances) {
    for (ObjectDefinition* level = definition->super; level; level = level->super) {
      for (const ObjectHook& hook : level->hooks) {
        if (hook.name.Compare(instance.name) != 0 || hook.index >= out->events.count) continue;
        instance.index = hook.index;
        out->events.rows[hook.index].code = instance.handler;
      }
    }
  }
}

void FillInterfaceEntries(RuntimeClass* out, const ObjectDefinition* definition, int32_t index) {
  for (const ObjectDefinitionInterface& node : definition->interfaces) {
    RuntimeCode* methods = RuntimeNewVtable(node.slots.size());
    if (methods) std::ranges::copy(node.slots, methods);
    InterfacesOf(out)[index++] = {PluginLookupObjectDefinition(node.definition),
                                  methods ? static_cast<int32_t>(node.slots.size()) : 0, methods};
  }
}

void FillPropertyRows(RuntimeClass* out, const ObjectDefinition* definition, int32_t index) {
  for (const InstanceVariable& property : definition->properties) {
    if (!HasRow(property)) continue;
    out->properties.rows[index++] = {{property.name.ExtractStringStorage()},
                                     property.type->BuildLinkNameTypeCode().ExtractStringStorage(),
                                     property.argument,
                                     property.getter.toc,
                                     property.setter.toc};
  }
}

}  // namespace

RuntimeClass* PluginLookupObjectDefinition(ObjectDefinition* definition) {
  if (RuntimeClass* existing = LookupObjectDefinition(definition); existing || !definition) return existing;

  RuntimeClass* super = definition->super ? PluginLookupObjectDefinition(definition->super) : nullptr;
  if (!Verify(super || !definition->super, "super")) return nullptr;
  const RuntimeClass inherited = super ? *super : RuntimeClass{};
  definition->RebuildVTable();
  definition->CalculatePropertyTableIndexes();

  RuntimeClass* out =
      RuntimeNewClass(super, inherited.methods.count, inherited.interfaceCount + definition->interfaces.size(),
                      inherited.events.count + definition->hooks.size(), 0,
                      CountPropertyRows(definition, inherited.properties.count), 0);
  if (!Verify(out, "out")) return nullptr;
  out->name = definition->className.ExtractStringStorage();
  out->instanceSize = definition->objectSize;
  out->isAnInterface = definition->isInterface;
  out->constructor = CodeAs<void(RuntimeObject*)>(definition->initializer.toc);
  out->finalizer = CodeAs<void(RuntimeObject*)>(definition->finalizer.toc);
  FillEventRows(out, definition, inherited.events.count);
  FillInterfaceEntries(out, definition, inherited.interfaceCount);
  FillPropertyRows(out, definition, inherited.properties.count);
  return out;
}

}  // namespace duzevu
