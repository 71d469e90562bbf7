#include "host/class_builder.h"

#include <algorithm>
#include <unordered_map>

#include "base/immortal.h"
#include "core/definitions/registry.h"
#include "core/objects/classes.h"

namespace duzevu::host {
namespace {

// The method row of that signature, or null.
RuntimeMethod* FindSignature(std::span<RuntimeMethod> rows, const string& signature) {
  auto row = std::ranges::find_if(rows, [&](auto& it) { return signature.Matches(BytesOf(it.signature)); });
  return row == rows.end() ? nullptr : &*row;
}

// The assigning form of a method has "=" before its name.
string NameIn(const string& signature) {
  int start = signature[0] == '=';
  return mid(signature, start, signature.Bytes().find('%') - start);
}

// The method's name, when a run-time row can share it instead of cutting a copy from the signature: it must read
// and be tagged exactly as the text that NameIn cuts.
string SharedName(const ObjectMethod& method, const string& signature) {
  const string& name = method.linkNameOverride.IsEmpty() ? method.name : method.linkNameOverride;
  std::string_view bytes = signature.Bytes().substr(signature[0] == '=');
  bool same = name.Encoding() == signature.Encoding() && bytes.starts_with(name.Bytes()) &&
              bytes.find('%') == name.Bytes().size();
  return same ? name : string();
}

// A named type's record lives for the whole run and its code never changes, so its rows can share one text. A type
// without a code is left out, so that each of its rows still reports it.
string TypeCodeOf(const PropertyType* type) {
  if (type->kind != PropertyType::kNamed) return type->BuildLinkNameTypeCode();
  static Immortal<std::unordered_map<const PropertyType*, string>> codes;
  if (auto found = codes->find(type); found != codes->end()) return found->second;
  string code = type->BuildLinkNameTypeCode();
  if (!code.IsEmpty()) codes->emplace(type, code);
  return code;
}

void AddMethod(ClassBuilder& builder, const ObjectMethod& method, const ObjectDefinition* owner) {
  uint32_t flags = owner->objectSize == 0 ? kMethodShared : 0;
  if (method.kind & PropertyMethod::kAssigns) flags |= kMethodAssigns;
  if (std::ranges::any_of(method.parameters, &Parameter::paramArray)) flags |= kMethodParamArray;
  if (method.function.toc || owner->isInterface) {
    string signature = method.BuildLinkName(nullptr, false);
    builder.Method(signature, SharedName(method, signature), method.function.toc, flags);
  }
  if (method.setter.toc) {
    string signature = method.BuildLinkName(nullptr, true);
    builder.Method(signature, SharedName(method, signature), method.setter.toc, flags | kMethodAssigns);
  }
  if (method.name.Matches("Destructor")) builder.Destructor(method.function.toc);
}

}  // namespace

RuntimeClass* ClassOf(ObjectDefinition* definition) {
  if (RuntimeClass* existing = LookupObjectDefinition(definition)) return existing;
  ClassBuilder builder(definition->className, definition->super ? ClassOf(definition->super) : nullptr);
  builder.InstanceSize(definition->objectSize);
  builder.Constructor(definition->initializer.toc).Finalizer(definition->finalizer.toc);
  if (definition->isInterface) builder.AsInterface();
  size_t methodRows = 0;
  for (const ObjectMethod& method : definition->methods) methodRows += 1 + (method.setter.toc != nullptr);
  builder.Reserve(methodRows, definition->properties.size());
  for (const ObjectMethod& method : definition->methods) AddMethod(builder, method, definition);
  for (const InstanceVariable& it : definition->properties) {
    builder.Property(it.name, TypeCodeOf(it.type), it.getter.toc, it.setter.toc, it.argument);
  }
  int32_t eventIndex = definition->super ? ClassOf(definition->super)->events.count : 0;
  for (ObjectHook& hook : definition->hooks) {
    hook.index = eventIndex++;
    builder.Event(hook.name);
  }
  for (const ObjectHookInstance& instance : definition->hookInstances) builder.Handles(instance.name, instance.handler);
  for (const ObjectDefinitionInterface& node : definition->interfaces) builder.Implements(ClassOf(node.definition));
  return builder.Build();
}

ClassBuilder::ClassBuilder(string name, RuntimeClass* superclass) : name_(std::move(name)), superclass_(superclass) {
  if (superclass) inherited_ = *superclass;
  own_.instanceSize = superclass ? superclass->instanceSize : sizeof(RuntimeObject);
  own_.methods.count = inherited_.methods.count;
}

ClassBuilder& ClassBuilder::InstanceSize(uint32_t size) { return own_.instanceSize = size, *this; }

ClassBuilder& ClassBuilder::AsInterface() { return own_.isAnInterface = true, *this; }

ClassBuilder& ClassBuilder::Constructor(Code hook) {
  return own_.constructor = CodeAs<void(RuntimeObject*)>(hook.address), *this;
}

ClassBuilder& ClassBuilder::Destructor(Code hook) {
  return own_.destructor = CodeAs<void(RuntimeObject*)>(hook.address), *this;
}

ClassBuilder& ClassBuilder::Finalizer(Code hook) {
  return own_.finalizer = CodeAs<void(RuntimeObject*)>(hook.address), *this;
}

ClassBuilder& ClassBuilder::Method(const string& signature, Code code, uint32_t flags) {
  return Method(signature, {}, code, flags);
}

ClassBuilder& ClassBuilder::Method(const string& signature, string name, Code code, uint32_t flags) {
  RuntimeMethod* overridden = FindSignature(RowsOf(inherited_.methods), signature);
  int32_t index = overridden ? overridden - inherited_.methods.rows : own_.methods.count++;
  methods_.push_back({signature, std::move(name), code.address, flags, index});
  return *this;
}

ClassBuilder& ClassBuilder::Reserve(size_t methods, size_t properties) {
  methods_.reserve(methods);
  properties_.reserve(properties);
  return *this;
}

ClassBuilder& ClassBuilder::Property(const string& name, const string& typeCode, Code getter, Code setter,
                                     intptr_t argument) {
  return properties_.push_back({name, typeCode, getter.address, setter.address, argument}), *this;
}

ClassBuilder& ClassBuilder::Event(const string& name) { return events_.push_back(name), *this; }

ClassBuilder& ClassBuilder::Handles(const string& event, Code handler) {
  return handlers_.emplace_back(event, handler.address), *this;
}

ClassBuilder& ClassBuilder::Implements(RuntimeClass* interface) { return interfaces_.push_back(interface), *this; }

RuntimeClass* ClassBuilder::Build() const {
  RuntimeClass* out =
      RuntimeNewClass(superclass_, own_.methods.count, inherited_.interfaceCount + interfaces_.size(),
                      inherited_.events.count + events_.size(), 0, inherited_.properties.count + properties_.size(), 0);
  out->name = name_.ExtractStringStorage();
  out->instanceSize = own_.instanceSize;
  out->isAnInterface = own_.isAnInterface;
  out->constructor = own_.constructor;
  out->destructor = own_.destructor;
  out->finalizer = own_.finalizer;
  FillMethods(out);
  FillEvents(out);
  FillProperties(out);
  FillInterfaces(out);
  return out;
}

void ClassBuilder::FillMethods(RuntimeClass* out) const {
  for (const MethodRow& method : methods_) {
    RuntimeMethod& row = out->methods.rows[method.index];
    if (!row.name) {
      row.name = (method.name.IsEmpty() ? NameIn(method.signature) : method.name).ExtractStringStorage();
      row.signature = method.signature.ExtractStringStorage();
    }
    row.flags = method.flags;
    row.code = method.code;
  }
}

void ClassBuilder::FillEvents(RuntimeClass* out) const {
  RuntimeEvent* next = out->events.rows + inherited_.events.count;
  for (const string& name : events_) next++->name = name.ExtractStringStorage();
  for (const auto& [event, handler] : handlers_) {
    RuntimeEvent* row = FindLastRow(RowsOf(out->events).first(inherited_.events.count), event);
    if (Verify(row, "the class inherits an event of that name", event.CString())) row->code = handler;
  }
}

void ClassBuilder::FillProperties(RuntimeClass* out) const {
  RuntimeProperty* next = out->properties.rows + inherited_.properties.count;
  for (const PropertyRow& it : properties_) {
    *next++ = {{it.name.ExtractStringStorage()}, it.typeCode.ExtractStringStorage(), it.argument, it.getter, it.setter};
  }
}

// An inherited interface gets a new table too, so that it leads to this class's overrides.
void ClassBuilder::FillInterfaces(RuntimeClass* out) const {
  RuntimeInterface* next = InterfacesOf(out).data() + inherited_.interfaceCount;
  for (RuntimeClass* interface : interfaces_) next++->interfaceClass = interface;
  for (RuntimeInterface& entry : InterfacesOf(out)) {
    entry.methodCount = entry.interfaceClass->methods.count;
    RuntimeCode* slot = entry.methods = RuntimeNewVtable(entry.methodCount);
    for (RuntimeMethod& wanted : RowsOf(entry.interfaceClass->methods)) {
      RuntimeMethod* method = FindSignature(RowsOf(out->methods), wanted.signature);
      if (!method) method = FindLastRow(RowsOf(out->methods), wanted.name);
      *slot++ = method ? method->code : nullptr;
    }
  }
}

}  // namespace duzevu::host
