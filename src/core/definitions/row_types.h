// The vocabulary of a class table's rows (links, types and parameters), and the compile-time check that a function's
// real prototype is what its row says. A mismatch would be a silent wrong register.

#pragma once

#include <tuple>
#include <type_traits>

#include "base/code.h"
#include "core/definitions/definition.h"
#include "duzevu/arrays.h"

// A function with its link name: its own, or an alias.
#define LINK(function) LINK_AS(#function, function)
#define LINK_AS(name, function) ::duzevu::Link(name, function)

namespace duzevu {

template <class Prototype>
struct Link : MethodImplementation {
  Link(const char* name, Prototype* function) : MethodImplementation{AsCode(function), name} {}
};

// ---- Types. A row names one as stringType and its like, as a definition function, or through ArrayOf. ----

struct AnyObject;  // stands for a pointer to any instance record

// A type record with the C type in which its values travel.
template <class C>
struct RowType {
  using CType = C;
  const PropertyType* record;
};

template <class C>
RowType<C> TypeOf(const NamedType<C>& type) {
  return {&type};
}
// A row needs only the class's name, so naming a class as a type leaves its members unwritten.
inline RowType<AnyObject*> TypeOf(DefinitionFunction definition) { return {NamedDefinition(definition)}; }
template <class C>
RowType<C> TypeOf(RowType<C> type) {
  return type;
}

template <class Type>
using CTypeOf = typename decltype(TypeOf(std::declval<const Type&>()))::CType;

template <class Type>
RowType<RuntimeArray*> ArrayOf(const Type& element, int32_t dimensions = 1) {
  return {ArrayType(TypeOf(element).record, dimensions)};
}

// ---- Parameters ----

template <class C>
struct RowParameter : Parameter {};

template <class C>
struct Reference;  // stands for a pointer to a C

template <class Type>
RowParameter<CTypeOf<Type>> Param(const char* name, const Type& type) {
  return {{.name = string::Lasting(name), .parameterType = TypeOf(type).record}};
}

template <class Type>
RowParameter<Reference<CTypeOf<Type>>*> ByRef(const char* name, const Type& type) {
  return {{.name = string::Lasting(name), .parameterType = TypeOf(type).record, .byRef = true}};
}

template <class Type>
RowParameter<RuntimeArray*> ParamArray(const char* name, const Type& element) {
  return {{.name = string::Lasting(name), .parameterType = TypeOf(element).record, .paramArray = true}};
}

// The default is 0, False or Nil unless given.
template <class Type>
RowParameter<CTypeOf<Type>> Optional(const char* name, const Type& type, int32_t value = 0) {
  return {
      {.name = string::Lasting(name), .parameterType = TypeOf(type).record, .hasDefault = true, .defaultValue = value}};
}

inline RowParameter<stringStorage*> Optional(const char* name, const NamedType<stringStorage*>& type,
                                             const char* text) {
  return {{.name = string::Lasting(name),
           .parameterType = &type,
           .hasDefault = true,
           .defaultText = string::Lasting(text)}};
}

// ---- The check ----

template <class Instance>
struct Self;  // stands for the object that a member is called on

// Whether a function's `Actual` type is how a row's `Wanted` type travels. Integers need the same width, not sign.
template <class Actual, class Wanted>
constexpr bool kTravelsAs = [] {
  if constexpr (std::is_integral_v<Actual> && std::is_integral_v<Wanted>) {
    return sizeof(Actual) == sizeof(Wanted) && !std::is_same_v<Actual, bool>;
  } else {
    return std::is_same_v<Actual, Wanted>;
  }
}();
template <class Actual>
constexpr bool kTravelsAs<Actual*, void*> = !std::is_same_v<Actual, stringStorage>;
template <class Actual>
constexpr bool kTravelsAs<Actual*, AnyObject*> = std::is_class_v<Actual> && !std::is_same_v<Actual, stringStorage>;
template <class Actual, class Instance>
constexpr bool kTravelsAs<Actual*, Self<Instance>*> = std::is_base_of_v<Actual, Instance>;
template <class Actual, class C>
constexpr bool kTravelsAs<Actual*, Reference<C>*> = kTravelsAs<Actual, C>;

template <class Actual, class Wanted>
struct Prototypes;

template <class Result, class... Arguments, class WantedResult, class... Wanted>
struct Prototypes<Result(Arguments...), WantedResult(Wanted...)> {
  // The function takes the first arguments of the row, and may ignore the rest.
  static constexpr bool kAgreeAtStart = [] {
    if constexpr (sizeof...(Arguments) > sizeof...(Wanted)) {
      return false;
    } else {
      return []<size_t... i>(std::index_sequence<i...>) {
        return (kTravelsAs<Result, WantedResult> && ... &&
                kTravelsAs<Arguments, std::tuple_element_t<i, std::tuple<Wanted...>>>);
      }
      (std::index_sequence_for<Arguments...>());
    }
  }();
  static constexpr size_t kTaken = sizeof...(Arguments);
  static constexpr bool kAgree = kAgreeAtStart && kTaken == sizeof...(Wanted);
};

}  // namespace duzevu
