// Making a run-time class the way a compiled program does: RuntimeNewClass, then filling the record. It uses the
// installed headers alone.

#pragma once

#include <cstdint>
#include <forward_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "duzevu/objects.h"

namespace duzevu::host {

// Takes a function of any prototype, or null.
struct Code {
  template <class Prototype>
  Code(Prototype* function) : address(reinterpret_cast<RuntimeCode>(function)) {}
  Code(std::nullptr_t) {}
  RuntimeCode address = nullptr;
};

// Text that outlives the builder, such as the class catalogue's: the rows keep the pointer and copy nothing.
struct LastingText {
  const char* text;
};

class ClassBuilder {
 public:
  explicit ClassBuilder(std::string name, RuntimeClass* superclass = nullptr);
  // The rows point into the builder's own texts.
  ClassBuilder(const ClassBuilder&) = delete;
  ClassBuilder(ClassBuilder&&) = default;

  // Starts another class as the constructor does, keeping the room that the rows took, so that a run of classes
  // allocates it once, and the texts that it laid out, so that a text that many of them hold is laid out once.
  ClassBuilder& Restart(std::string name, RuntimeClass* superclass = nullptr);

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
  ClassBuilder& Method(std::string signature, Code code, uint32_t flags = 0);
  ClassBuilder& Method(LastingText signature, Code code, uint32_t flags = 0);
  // With the method's name as a text of its own, such as the catalogue's, which many classes can share.
  ClassBuilder& Method(LastingText name, LastingText signature, Code code, uint32_t flags = 0);
  // Room for that many method and property rows, so that adding them moves none.
  ClassBuilder& Reserve(size_t methods, size_t properties);
  ClassBuilder& Property(std::string name, std::string typeCode, Code getter, Code setter, intptr_t argument = 0);
  ClassBuilder& Property(LastingText name, LastingText typeCode, Code getter, Code setter, intptr_t argument = 0);
  ClassBuilder& Event(std::string name);
  ClassBuilder& Event(LastingText name);
  // Implements an inherited event for every instance.
  ClassBuilder& Handles(std::string event, Code handler);
  ClassBuilder& Handles(LastingText event, Code handler);
  // The interface's table is filled from the methods, by signature or else by name.
  ClassBuilder& Implements(RuntimeClass* interface);

  RuntimeClass* Build() const;

 private:
  // Every text that a row holds ends in a zero byte.
  struct MethodRow {
    std::string_view name, signature;
    RuntimeCode code;
    uint32_t flags;
    int32_t index;
  };
  struct PropertyRow {
    const char *name, *typeCode;
    RuntimeCode getter, setter;
    intptr_t argument;
  };

  // A text that the caller handed over, kept as long as the builder.
  LastingText Keep(std::string text);
  // The row text of those bytes, which stay where they are as long as the builder: the one laid out for them before
  // where the builder still knows it.
  stringStorage* RowText(std::string_view text) const;

  void FillMethods(RuntimeClass* out) const;
  void FillEvents(RuntimeClass* out) const;
  void FillProperties(RuntimeClass* out) const;
  void FillInterfaces(RuntimeClass* out) const;

  std::string name_;
  RuntimeClass* superclass_;
  RuntimeClass inherited_ = {};
  RuntimeClass own_ = {};  // the size, the hooks and the method count
  std::vector<MethodRow> methods_;
  std::vector<PropertyRow> properties_;
  std::vector<const char*> events_;
  std::vector<std::pair<const char*, RuntimeCode>> handlers_;
  std::vector<RuntimeClass*> interfaces_;
  std::forward_list<std::string> kept_;  // where the rows' views of handed-over texts point: its items never move
  // The texts laid out lately, by where their bytes lie. Start-up's classes hold 2,600 texts and 1,350 different ones;
  // this many entries find four repeats in five, at the cost of a page.
  struct LaidOut {
    const char* bytes;
    stringStorage* text;
  };
  static constexpr int kLaidOutBits = 8;
  mutable std::unique_ptr<LaidOut[]> laidOut_;
};

// The run-time class that the host made for a built-in class or interface of the catalogue; null for another name.
RuntimeClass* BuiltInClass(const char* name);

// Makes a run-time class for the class or interface at that index of the catalogue, with `builder` restarted for it,
// as MakeBuiltInClasses makes each: its superclass and interfaces are those that it made.
RuntimeClass* MakeCatalogClass(ClassBuilder& builder, size_t index);

// Makes a run-time class for every class and interface of the catalogue, each after its superclass and its interfaces.
// The program's start-up callback calls it, so that the library finds the exception classes as it defines them.
void MakeBuiltInClasses();

}  // namespace duzevu::host
