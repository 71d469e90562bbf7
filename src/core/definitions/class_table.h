// How a built-in class is written: a definition function around a table with one line a member.
//
//   struct ThreadObject : RuntimeObject { int32_t priority; };
//   Event<void()> sRun;
//
//   ObjectDefinition* ThreadClass() {
//     return DefineClass<ThreadObject>("Thread", [](auto& table) {
//       table.Initializer(LINK(ThreadInitializer));
//       table.Event(sRun, "Run");
//       table.Sub("Sleep", LINK(ThreadSleep), Param("milliseconds", integerType), Optional("wakeEarly", booleanType));
//       table.Function("Owner", FolderItemClass, LINK(ThreadOwner)).Flags(0x804);
//       table.Property("State", integerType, LINK(ThreadGetState));
//       table.Field("Priority", integerType, &ThreadObject::priority);
//     });
//   }
//
// A row whose function has another prototype than the row describes does not compile. Classes may name each other, and
// themselves, as types.
//
// The members are written when something first asks for them: the definition function, a look-up by name, the name
// table, a walk over every class, or one of the class's events. Registering a class, or naming it as a type, takes only
// its name, superclass, size and kind. So the lambda captures nothing, and describes members and nothing else; what
// must happen at start-up belongs elsewhere, or the class is described when it is registered.
//
// An instance starts as zeroed memory and no C++ constructor runs on it, since a program's constructor may have set
// fields before the library's runs. So its fields are those for which zero is valid (numbers, `string`, Ref,
// std::unique_ptr), and anything richer lies behind a std::unique_ptr. The class's finalizer does what must come before
// the members go (closing a file, leaving a list) and ends with DestroyMembersLast, so that the members own the rest.
// Compiled code names the finalizer and calls it as a C function, so it stays one. A record that compiled code or
// plug-ins see (include/duzevu/) keeps plain C fields, which its finalizer releases by hand.

#pragma once

#include <bit>
#include <memory>
#include <type_traits>

#include "base/errors.h"
#include "base/immortal.h"
#include "core/definitions/event.h"
#include "core/definitions/row_types.h"
#include "core/objects/objects.h"
#include "duzevu/accessors.h"

namespace duzevu {

template <class Field, class Instance>
intptr_t OffsetOf(Field Instance::*field) {
  return std::bit_cast<intptr_t>(field);  // which is all that a pointer to a data member holds
}

template <class Instance>
void DestroyMembers(RuntimeObject* object) {
  std::destroy_at(static_cast<Instance*>(object));
}

// Ends the finalizer of a class whose record has C++ members: they are destroyed once every level's finalizer has run,
// and as the most derived record, so a subclass's members go with its superclass's. The definition notes the same
// function as its memberDestructor, so that a test can tell a finalizer that forgets this, or names a superclass's
// record, from one that does it.
template <class Instance>
void DestroyMembersLast(Instance* self) {
  static_assert(std::is_base_of_v<RuntimeObject, Instance> && !std::is_trivially_destructible_v<Instance>);
  DestroyAfterFinalizers(self, DestroyMembers<Instance>);
}

// A row as its statement writes it. Methods and properties are made in their place in the definition, where the rest
// of the statement may still set their flags and argument; an event is kept here, and numbered at the end of the
// statement.
template <class Row>
class PendingRow {
 public:
  PendingRow(ObjectDefinition* definition, Row& row) : definition_(definition), row_(row) {}
  PendingRow(ObjectDefinition* definition, Row&& row) : definition_(definition), row_(std::move(row)) {}
  PendingRow(const PendingRow&) = delete;
  ~PendingRow();

  PendingRow& Flags(uint32_t flags) { return row_.flags = flags, *this; }
  PendingRow& Mask(uint32_t mask) { return row_.mask = mask, *this; }
  // What a property's accessors receive: a selector, or the OffsetOf a field.
  PendingRow& Argument(intptr_t argument) { return row_.argument = argument, *this; }
  // The function can be called on its first parameter.
  PendingRow& Extends() { return row_.kind |= PropertyMethod::kExtends, *this; }
  // The last parameter is written to the right of "=".
  PendingRow& Assigns() { return row_.kind |= PropertyMethod::kAssigns, *this; }

 private:
  ObjectDefinition* definition_;
  std::conditional_t<std::is_same_v<Row, ObjectHookTemplate>, Row, Row&> row_;
};

using MethodRow = PendingRow<PropertyMethod>;
using PropertyRow = PendingRow<ObjectInstanceTemplate>;
using EventRow = PendingRow<ObjectHookTemplate>;
template <>
MethodRow::~PendingRow();
template <>
PropertyRow::~PendingRow();
template <>
EventRow::~PendingRow();

// What classes, modules and interfaces have alike.
class TableBase {
 public:
  explicit TableBase(ObjectDefinition* definition) : definition_(definition) {}
  ObjectDefinition* Definition() const { return definition_; }

  void Constant(const char* name, int32_t value) { FillConstants(definition_, {{{name, value}}}); }

 protected:
  // The name is a view so that a literal's length is known where its row is written.
  MethodRow AddMethod(std::string_view name, const PropertyType* result, MethodImplementation function,
                      MethodImplementation setter, std::initializer_list<const Parameter*> parameters);
  PropertyRow AddProperty(std::string_view name, const PropertyType* type, MethodImplementation getter,
                          MethodImplementation setter, intptr_t argument = 0);

  ObjectDefinition* definition_;
};

// Methods and properties whose functions take `Receiver...` first: the object for a class, nothing for a module.
template <class... Receiver>
class MemberTable : public TableBase {
 public:
  using TableBase::TableBase;

  // A method without a result.
  template <class F, class... C>
  MethodRow Sub(const char* name, Link<F> function, const RowParameter<C>&... parameters) {
    CheckMethod<F, void, C...>();
    return AddMethod(name, nullptr, function, {}, {&parameters...});
  }

  template <class Type, class F, class... C>
  MethodRow Function(const char* name, const Type& result, Link<F> function, const RowParameter<C>&... parameters) {
    CheckMethod<F, CTypeOf<Type>, C...>();
    return AddMethod(name, TypeOf(result).record, function, {}, {&parameters...});
  }

  // A function that can also be assigned to, as in `block.Byte(3) = 7`. The setter takes the value last.
  template <class Type, class F, class S, class... C>
  MethodRow Function(const char* name, const Type& result, Link<F> function, Link<S> setter,
                     const RowParameter<C>&... parameters) {
    CheckMethod<F, CTypeOf<Type>, C...>();
    CheckMethod<S, void, C..., CTypeOf<Type>>();
    return AddMethod(name, TypeOf(result).record, function, setter, {&parameters...});
  }

  // One that can only be assigned to.
  template <class Type, class S, class... C>
  MethodRow Setter(const char* name, const Type& value, Link<S> setter, const RowParameter<C>&... parameters) {
    CheckMethod<S, void, C..., CTypeOf<Type>>();
    return AddMethod(name, TypeOf(value).record, {}, setter, {&parameters...});
  }

  // A read-only property. A getter may leave out the arguments that it has no use for.
  template <class Type, class G>
  PropertyRow Property(const char* name, const Type& type, Link<G> getter) {
    CheckGetter<G, CTypeOf<Type>>();
    return AddProperty(name, TypeOf(type).record, getter, {});
  }

  template <class Type, class G, class S>
  PropertyRow Property(const char* name, const Type& type, Link<G> getter, Link<S> setter) {
    CheckGetter<G, CTypeOf<Type>>();
    static_assert(Prototypes<S, void(Holder, intptr_t, CTypeOf<Type>)>::kAgree,
                  "the setter must be void(object, intptr_t argument, value of the row's type)");
    return AddProperty(name, TypeOf(type).record, getter, setter);
  }

  // A property that a compiler knows by name, and that has no accessors.
  template <class Type>
  PropertyRow BareProperty(const char* name, const Type& type) {
    return AddProperty(name, TypeOf(type).record, {}, {});
  }

 private:
  using Holder = std::tuple_element_t<0, std::tuple<Receiver..., AnyObject*>>;

  template <class F, class Result, class... C>
  static constexpr void CheckMethod() {
    using Check = Prototypes<F, Result(Receiver..., C...)>;
    constexpr bool kIgnoresOnlyTheObject = Check::kAgreeAtStart && sizeof...(C) == 0;
    static_assert(Check::kAgree || kIgnoresOnlyTheObject, "the function's prototype differs from its row");
  }

  template <class G, class Result>
  static constexpr void CheckGetter() {
    static_assert(Prototypes<G, Result(Holder, intptr_t)>::kAgreeAtStart,
                  "the getter must take (object, intptr_t argument) and return the row's type");
  }
};

// A module's members are static. Without a definition, the rows become global functions.
using ModuleTable = MemberTable<>;

// A higher layer adds members to a lower layer's class through ClassTable<Instance>(definition).
template <class Instance>
class ClassTable : public MemberTable<Self<Instance>*> {
  static_assert(std::is_base_of_v<RuntimeObject, Instance> && !std::is_polymorphic_v<Instance>,
                "an instance starts with the object header");
  using TableBase::definition_;

 public:
  using MemberTable<Self<Instance>*>::MemberTable;

  template <class F>
  void Initializer(Link<F> function) {
    definition_->initializer = Hook(function);
  }

  template <class F>
  void Finalizer(Link<F> function) {
    definition_->finalizer = Hook(function);
  }

  // Events come before methods and properties, whose types may be subclasses that number their events after these.
  template <class Prototype>
  EventRow Event(duzevu::Event<Prototype>& event, const char* name, const char* parameters = "",
                 const char* result = "") {
    Require(definition_->methods.empty() && definition_->properties.empty(), "events come first in a class table");
    return {definition_, ObjectHookTemplate{name, parameters, result, &event.hook}};
  }

  // The class's own handler of an inherited event.
  template <class Prototype>
  void Handles(const char* event, Prototype* handler) {
    FillHookInstances(definition_, {{{event, AsCode(handler)}}});
  }

  void Implements(DefinitionFunction interface) { definition_->addInterface(interface()); }

  // A property that is a plain field, through the accessors of duzevu/accessors.h.
  template <class Type, class Value, class Owner>
  PropertyRow Field(const char* name, const Type& type, Value Owner::*field) {
    auto [getter, setter] = FieldAccessors<CTypeOf<Type>>(field);
    return this->AddProperty(name, TypeOf(type).record, getter, setter, OffsetOf(field));
  }

  template <class Type, class Value, class Owner>
  PropertyRow ReadOnlyField(const char* name, const Type& type, Value Owner::*field) {
    return this->AddProperty(name, TypeOf(type).record, FieldAccessors<CTypeOf<Type>>(field).first, {},
                             OffsetOf(field));
  }

 private:
  template <class F>
  static MethodImplementation Hook(Link<F> function) {
    static_assert(Prototypes<F, void(Self<Instance>*)>::kAgreeAtStart, "a hook takes the object and returns nothing");
    return function;
  }

  template <class C, class Value, class Owner>
  static std::pair<MethodImplementation, MethodImplementation> FieldAccessors(Value Owner::*) {
    static_assert(std::is_base_of_v<Owner, Instance>);
    constexpr size_t kWidth = std::is_integral_v<Value> || std::is_enum_v<Value> ? sizeof(Value) : 0;
    constexpr bool kInteger = kTravelsAs<int32_t, C>;
    if constexpr (std::is_same_v<C, stringStorage*> && std::is_convertible_v<stringStorage*, Value>) {
      return {LINK(stringGetter), LINK(stringSetter)};
    } else if constexpr (std::is_same_v<C, RuntimeArray*> && std::is_same_v<Value, Ref<RuntimeArray>>) {
      return {LINK(arrayGetter), LINK(arraySetter)};
    } else if constexpr (std::is_same_v<C, AnyObject*> && requires(Value ref) { ref.Detach(); }) {
      return {LINK(objGetter), LINK(objSetter)};
    } else if constexpr (std::is_same_v<C, float> && std::is_same_v<Value, C>) {
      return {LINK(singleGetter), LINK(singleSetter)};
    } else if constexpr (std::is_same_v<C, double> && std::is_same_v<Value, C>) {
      return {LINK(doubleGetter), LINK(doubleSetter)};
    } else if constexpr (kTravelsAs<int64_t, C> && kWidth == 8) {
      return {LINK(int64Getter), LINK(int64Setter)};
    } else if constexpr (kInteger && kWidth == 4) {
      return {LINK(intGetter), LINK(intSetter)};
    } else if constexpr (kInteger && std::is_same_v<Value, int16_t>) {
      return {LINK(shortGetter), LINK(shortSetter)};
    } else if constexpr (kInteger && std::is_same_v<Value, uint8_t>) {
      return {LINK(byteGetter), LINK(byteSetter)};
    } else {
      static_assert(std::is_same_v<C, uint8_t> && std::is_same_v<Value, C>, "the field's type differs from its row");
      return {LINK(boolGetter), LINK(boolSetter)};
    }
  }
};

// An interface's methods have no functions.
class InterfaceTable : public TableBase {
 public:
  using TableBase::TableBase;

  template <class... C>
  MethodRow Sub(const char* name, const RowParameter<C>&... parameters) {
    return AddMethod(name, nullptr, {}, {}, {&parameters...});
  }

  template <class Type, class... C>
  MethodRow Function(const char* name, const Type& result, const RowParameter<C>&... parameters) {
    return AddMethod(name, TypeOf(result).record, {}, {}, {&parameters...});
  }
};

// What a built-in definition is before its members are written.
struct DefinitionHeading {
  const char* name;
  DefinitionFunction super;
  size_t objectSize;
  const char* recordName = nullptr;
  RuntimeObjectHook memberDestructor = nullptr;
  bool isInterface = false;
};

// Names a built-in definition on the first call, then writes its members unless only its name was asked for.
void FillDefinition(ObjectDefinition* definition, const DefinitionHeading& heading, void (*members)(ObjectDefinition*));

template <class Table, class Describe>
void WriteMembers(ObjectDefinition* definition) {
  Table table(definition);
  Describe{}(table);
}

// Every lambda has a type of its own, and so a definition of its own. It captures nothing, since the members may be
// written long after the definition function first ran.
template <class Table, class Describe>
ObjectDefinition* Define(const DefinitionHeading& heading, Describe) {
  static_assert(std::is_class_v<Describe> && std::is_empty_v<Describe> && std::is_default_constructible_v<Describe>,
                "describe the members in a lambda that captures nothing");
  static Immortal<ObjectDefinition> definition;
  if (!definition->isFilled) [[unlikely]] {
    FillDefinition(definition.get(), heading, WriteMembers<Table, Describe>);
  }
  return definition.get();
}

// The name of the public C record that the instances are, or null for a record of the library's own.
template <class Instance>
constexpr const char* PublicRecordName() {
  if constexpr (std::is_same_v<Instance, RuntimeObject>) {
    return "RuntimeObject";
  } else if constexpr (requires { typename Instance::PublicRecord; }) {
    if constexpr (std::is_same_v<Instance, typename Instance::PublicRecord>) return Instance::kRecordName;
  }
  return nullptr;
}

template <class Instance, class Describe>
ObjectDefinition* DefineClass(const char* name, DefinitionFunction super, Describe describe) {
  RuntimeObjectHook memberDestructor = nullptr;
  if constexpr (!std::is_trivially_destructible_v<Instance>) memberDestructor = DestroyMembers<Instance>;
  return Define<ClassTable<Instance>>({name, super, sizeof(Instance), PublicRecordName<Instance>(), memberDestructor},
                                      describe);
}

template <class Instance, class Describe>
ObjectDefinition* DefineClass(const char* name, Describe describe) {
  return DefineClass<Instance>(name, nullptr, describe);
}

template <class Describe>
ObjectDefinition* DefineModule(const char* name, Describe describe) {
  return Define<ModuleTable>({name, nullptr, 0}, describe);
}

template <class Describe>
ObjectDefinition* DefineInterface(const char* name, DefinitionFunction super, Describe describe) {
  return Define<InterfaceTable>({name, super, sizeof(RuntimeObject), nullptr, nullptr, true}, describe);
}

template <class Describe>
ObjectDefinition* DefineInterface(const char* name, Describe describe) {
  return DefineInterface(name, nullptr, describe);
}

}  // namespace duzevu
