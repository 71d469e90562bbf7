// Building the run-time class of a plug-in's definition, for the classes that the compiled program did not make itself.

#include <algorithm>
#include <span>
#include <vector>

#include "base/code.h"
#include "core/definitions/registry.h"
#include "core/objects/classes.h"
#include "text/reports.h"

namespace duzevu {
namespace {

bool HasRow(const InstanceVariable& property) { return property.kind != InstanceVariable::kWithoutRow; }

// The definitions number their table's rows by themselves, after their superclass's; a definition that was changed
// after it was numbered shows up here. Each property gets a row, and those served by accessors alone come last.
int32_t CountOwnPropertyRows(const ObjectDefinition* definition) {
  string message = "Manifest file outdated? " + definition->className;
  int32_t count = definition->super ? definition->super->propertyTableSize_ : 0;
  for (const InstanceVariable& property : definition->properties) {
    if (!HasRow(property)) continue;
    Verify(property.propertyTableIndex_ == count++, "item->mPropertyTableIndex == propertyCount", message);
  }
  Verify(count == definition->propertyTableSize_, "propertyCount == defn->mPropertyTableSize", message);
  return definition->properties.size();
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

// The properties that have a place in the table come first, in its order; those served by accessors alone follow.
void FillPropertyRows(RuntimeClass* out, const ObjectDefinition* definition, int32_t index) {
  for (bool rowed : {true, false}) {
    for (const InstanceVariable& property : definition->properties) {
      if (HasRow(property) != rowed) continue;
      out->properties.rows[index++] = {{property.name.ExtractStringStorage()},
                                       property.type->BuildLinkNameTypeCode().ExtractStringStorage(),
                                       property.argument,
                                       property.getter.toc,
                                       property.setter.toc};
    }
  }
}

struct MethodRow {
  string signature;  // the assigning form has "=" before the name
  RuntimeCode code;
  uint32_t flags;
  int32_t index;
};

// One row for each form of each method, as a compiled program makes them. A row with an inherited signature
// overrides the inherited one; the others follow the inherited rows.
std::vector<MethodRow> OwnMethodRows(const ObjectDefinition* definition, const RuntimeClass& inherited,
                                     int32_t& count) {
  std::vector<MethodRow> rows;
  std::span inheritedRows(inherited.methods.rows, inherited.methods.count);
  count = inherited.methods.count;
  auto add = [&](string signature, RuntimeCode code, uint32_t flags) {
    auto same = std::ranges::find_if(
        inheritedRows, [&](const RuntimeMethod& row) { return signature.Matches(string(row.signature).Bytes()); });
    int32_t index = same == inheritedRows.end() ? count++ : same - inheritedRows.begin();
    rows.push_back({std::move(signature), code, flags, index});
  };
  for (const ObjectMethod& method : definition->methods) {
    uint32_t flags = definition->objectSize == 0 ? kMethodShared : 0;
    if (method.kind & PropertyMethod::kAssigns) flags |= kMethodAssigns;
    if (std::ranges::any_of(method.parameters, &Parameter::paramArray)) flags |= kMethodParamArray;
    if (method.function.toc || definition->isInterface) {
      add(method.BuildLinkName(nullptr, false), method.function.toc, flags);
    }
    // The assigning form takes a value of the result's type, so a Sub has none, whatever its record holds.
    if (method.setter.toc && method.returnType) {
      add(method.BuildLinkName(nullptr, true), method.setter.toc, flags | kMethodAssigns);
    }
  }
  return rows;
}

void FillMethodRows(RuntimeClass* out, const std::vector<MethodRow>& rows) {
  for (const MethodRow& method : rows) {
    RuntimeMethod& row = out->methods.rows[method.index];
    if (!row.name) {
      std::string_view name = method.signature.Bytes();
      name = name.substr(name.starts_with('='), name.find('%') - name.starts_with('='));
      row.name = string(name, method.signature.Encoding()).ExtractStringStorage();
      row.signature = string(method.signature).ExtractStringStorage();
    }
    row.flags = method.flags;
    row.code = method.code;
  }
}

}  // namespace

RuntimeClass* PluginLookupObjectDefinition(ObjectDefinition* definition) {
  if (RuntimeClass* existing = LookupObjectDefinition(definition); existing || !definition) return existing;
  DescribedDefinition(definition);

  RuntimeClass* super = definition->super ? PluginLookupObjectDefinition(definition->super) : nullptr;
  if (!Verify(super || !definition->super, "super")) return nullptr;
  const RuntimeClass inherited = super ? *super : RuntimeClass{};
  definition->RebuildVTable();
  definition->CalculatePropertyTableIndexes();

  int32_t methodCount = 0;
  std::vector<MethodRow> methods = OwnMethodRows(definition, inherited, methodCount);
  RuntimeClass* out = RuntimeNewClass(super, methodCount, inherited.interfaceCount + definition->interfaces.size(),
                                      inherited.events.count + definition->hooks.size(), 0,
                                      inherited.properties.count + CountOwnPropertyRows(definition), 0);
  if (!Verify(out, "out")) return nullptr;
  out->name = definition->className.ExtractStringStorage();
  out->instanceSize = definition->objectSize;
  out->isAnInterface = definition->isInterface;
  out->constructor = CodeAs<void(RuntimeObject*)>(definition->initializer.toc);
  out->finalizer = CodeAs<void(RuntimeObject*)>(definition->finalizer.toc);
  FillMethodRows(out, methods);
  FillEventRows(out, definition, inherited.events.count);
  FillInterfaceEntries(out, definition, inherited.interfaceCount);
  FillPropertyRows(out, definition, inherited.properties.count);
  return out;
}

}  // namespace duzevu
