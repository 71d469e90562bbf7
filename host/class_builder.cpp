#include "host/class_builder.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "duzevu/external_strings.h"

namespace duzevu::host {
namespace {

// Names and signatures are ASCII, and match ignoring case.
bool Same(stringStorage* text, std::string_view name) {
  const char* have = StringToCString(text);
  return std::strlen(have) == name.size() && strncasecmp(have, name.data(), name.size()) == 0;
}

stringStorage* NewText(const char* text) { return StringFromCString(text); }

// A part of a text, such as the name in a signature, made from a length byte and the bytes where it is that short.
stringStorage* NewPart(std::string_view part) {
  uint8_t counted[256];
  if (part.size() >= sizeof counted) return StringFromCString(std::string(part).c_str());
  counted[0] = part.size();
  std::memcpy(counted + 1, part.data(), part.size());
  return StringFromPString(counted);
}

template <class Table>
auto RowsOf(const Table& table) {
  return std::span(table.rows, table.count);
}

// The interface entries follow the class record in its heap block.
std::span<RuntimeInterface> InterfacesOf(RuntimeClass* objectClass) {
  return {reinterpret_cast<RuntimeInterface*>(objectClass + 1), static_cast<size_t>(objectClass->interfaceCount)};
}

// The row of that signature, or null.
RuntimeMethod* FindSignature(std::span<RuntimeMethod> rows, std::string_view signature) {
  for (RuntimeMethod& row : rows) {
    if (Same(row.signature, signature)) return &row;
  }
  return nullptr;
}

// The last row of that name, so that a subclass's member hides an inherited one; null when there is none.
template <class Row>
Row* FindLastRow(std::span<Row> rows, std::string_view name) {
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if (Same(row->name, name)) return &*row;
  }
  return nullptr;
}

// The assigning form of a method has "=" before its name.
std::string_view NameIn(std::string_view signature) {
  size_t start = signature[0] == '=';
  return signature.substr(start, signature.find('%') - start);
}

}  // namespace

ClassBuilder::ClassBuilder(std::string name, RuntimeClass* superclass)
    : name_(std::move(name)), superclass_(superclass) {
  if (superclass) inherited_ = *superclass;
  own_.instanceSize = superclass ? superclass->instanceSize : sizeof(RuntimeObject);
  own_.methods.count = inherited_.methods.count;
}

ClassBuilder& ClassBuilder::InstanceSize(uint32_t size) { return own_.instanceSize = size, *this; }

ClassBuilder& ClassBuilder::AsInterface() { return own_.isAnInterface = true, *this; }

ClassBuilder& ClassBuilder::Constructor(Code hook) {
  return own_.constructor = reinterpret_cast<RuntimeObjectHook>(hook.address), *this;
}

ClassBuilder& ClassBuilder::Destructor(Code hook) {
  return own_.destructor = reinterpret_cast<RuntimeObjectHook>(hook.address), *this;
}

ClassBuilder& ClassBuilder::Finalizer(Code hook) {
  return own_.finalizer = reinterpret_cast<RuntimeObjectHook>(hook.address), *this;
}

LastingText ClassBuilder::Keep(std::string text) { return {kept_.emplace_front(std::move(text)).c_str()}; }

ClassBuilder& ClassBuilder::Method(std::string signature, Code code, uint32_t flags) {
  return Method(Keep(std::move(signature)), code, flags);
}

ClassBuilder& ClassBuilder::Method(LastingText signature, Code code, uint32_t flags) {
  RuntimeMethod* overridden = FindSignature(RowsOf(inherited_.methods), signature.text);
  int32_t index = overridden ? overridden - inherited_.methods.rows : own_.methods.count++;
  methods_.push_back({signature.text, code.address, flags, index});
  return *this;
}

ClassBuilder& ClassBuilder::Reserve(size_t methods, size_t properties) {
  methods_.reserve(methods);
  properties_.reserve(properties);
  return *this;
}

ClassBuilder& ClassBuilder::Property(std::string name, std::string typeCode, Code getter, Code setter,
                                     intptr_t argument) {
  return Property(Keep(std::move(name)), Keep(std::move(typeCode)), getter, setter, argument);
}

ClassBuilder& ClassBuilder::Property(LastingText name, LastingText typeCode, Code getter, Code setter,
                                     intptr_t argument) {
  return properties_.push_back({name.text, typeCode.text, getter.address, setter.address, argument}), *this;
}

ClassBuilder& ClassBuilder::Event(std::string name) { return Event(Keep(std::move(name))); }

ClassBuilder& ClassBuilder::Event(LastingText name) { return events_.push_back(name.text), *this; }

ClassBuilder& ClassBuilder::Handles(std::string event, Code handler) {
  return Handles(Keep(std::move(event)), handler);
}

ClassBuilder& ClassBuilder::Handles(LastingText event, Code handler) {
  return handlers_.emplace_back(event.text, handler.address), *this;
}

ClassBuilder& ClassBuilder::Implements(RuntimeClass* interface) { return interfaces_.push_back(interface), *this; }

RuntimeClass* ClassBuilder::Build() const {
  RuntimeClass* out =
      RuntimeNewClass(superclass_, own_.methods.count, inherited_.interfaceCount + interfaces_.size(),
                      inherited_.events.count + events_.size(), 0, inherited_.properties.count + properties_.size(), 0);
  out->name = NewText(name_.c_str());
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
      row.name = NewPart(NameIn(method.signature));
      row.signature = NewText(method.signature);
    }
    row.flags = method.flags;
    row.code = method.code;
  }
}

void ClassBuilder::FillEvents(RuntimeClass* out) const {
  RuntimeEvent* next = out->events.rows + inherited_.events.count;
  for (const char* name : events_) next++->name = NewText(name);
  for (const auto& [event, handler] : handlers_) {
    RuntimeEvent* row = FindLastRow(RowsOf(out->events).first(inherited_.events.count), event);
    if (!row) {
      std::fprintf(stderr, "%s handles %s, which it does not inherit\n", name_.c_str(), event);
      abort();
    }
    row->code = handler;
  }
}

void ClassBuilder::FillProperties(RuntimeClass* out) const {
  RuntimeProperty* next = out->properties.rows + inherited_.properties.count;
  for (const PropertyRow& it : properties_) {
    RuntimeProperty& row = *next++;
    row.name = NewText(it.name);
    row.typeCode = NewText(it.typeCode);
    row.argument = it.argument;
    row.getter = it.getter;
    row.setter = it.setter;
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
      RuntimeMethod* method = FindSignature(RowsOf(out->methods), StringToCString(wanted.signature));
      if (!method) method = FindLastRow(RowsOf(out->methods), StringToCString(wanted.name));
      *slot++ = method ? method->code : nullptr;
    }
  }
}

}  // namespace duzevu::host
