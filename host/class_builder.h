// Making a run-time class the way a compiled program does: RuntimeNewClass, then filling the record.

#pragma once

#include <vector>

#include "base/code.h"
#include "duzevu/objects.h"
#include "text/string.h"

namespace duzevu::host {

// The run-time class of a definition, made with all its rows when there is none yet.
RuntimeClass* ClassOf(ObjectDefinition* definition);

// Takes a function of any prototype, or null.
struct Code {
  template <class Prototype>
  Code(Prototype* function) : address(AsCode(function)) {}
  Code(std::nullptr_t) {}
  RuntimeCode address = nullptr;
};

class ClassBuilder {
 public:
  explicit ClassBuilder(string name, RuntimeClass* superclass = nullptr);

  // The instance record; by default the superclass's.
  template <class T>
  ClassBuilder& Instance() {
    return InstanceSize(sizeof(T));
  }
  ClassBuilder& InstanceSize(uint32_t size);
  ClassBuilder& AsInterface();

  ClassBuilder& Constructor(Code hook);
  ClassBuilder& Destructor(Code hook);
  ClassBuilder& Finalizer(Code hook);

  // The signature is "Name%result%parameters" in type codes, such as "Area%f8%i4&s". A method with an inherited
  // signature replaces the inherited row.
  ClassBuilder& Method(const string& signature, Code code, uint32_t flags = 0);
  // The same, with the row's name already at hand: the row shares it instead of cutting a copy from the signature.
  ClassBuilder& Method(const string& signature, string name, Code code, uint32_t flags);
  // Room for that many method and property rows, so that adding them moves none.
  ClassBuilder& Reserve(size_t methods, size_t properties);
  ClassBuilder& Property(const string& name, const string& typeCode, Code getter, Code setter, intptr_t argument = 0);
  ClassBuilder& Event(const string& name);
  // Implements an inherited event for every instance.
  ClassBuilder& Handles(const string& event, Code handler);
  // The interface's table is filled from the methods, by signature or else by name.
  ClassBuilder& Implements(RuntimeClass* interface);

  RuntimeClass* Build() const;

 private:
  struct MethodRow {
    string signature;
    string name;  // empty when the row takes it from the signature
    RuntimeCode code;
    uint32_t flags;
    int32_t index;
  };
  struct PropertyRow {
    string name, typeCode;
    RuntimeCode getter, setter;
    intptr_t argument;
  };

  void FillMethods(RuntimeClass* out) const;
  void FillEvents(RuntimeClass* out) const;
  void FillProperties(RuntimeClass* out) const;
  void FillInterfaces(RuntimeClass* out) const;

  string name_;
  RuntimeClass* superclass_;
  RuntimeClass inherited_ = {};
  RuntimeClass own_ = {};  // the size, the hooks and the method count
  std::vector<MethodRow> methods_;
  std::vector<PropertyRow> properties_;
  std::vector<string> events_;
  std::vector<std::pair<string, RuntimeCode>> handlers_;
  std::vector<RuntimeClass*> interfaces_;
};

}  // namespace duzevu::host
