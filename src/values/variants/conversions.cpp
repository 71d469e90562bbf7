// A conversion knows no box class. It asks the variant's class for an Operator_Convert, so boxes and a program's own
// classes convert alike.

#include "values/variants/conversions.h"

#include "base/errors.h"
#include "base/real_to_integer.h"
#include "core/arrays/arrays.h"
#include "core/exceptions/exception_classes.h"
#include "duzevu/external_strings.h"
#include "duzevu/variant_boxes.h"
#include "values/dates/date.h"
#include "values/variants/class_traits.h"
#include "values/variants/number_boxes.h"

namespace duzevu {
namespace {

// Handles a Date whose class fills no converter slot, by way of its total seconds or, for text, by
// its formatted form. Targets without a branch, such as Currency and Ptr, give false and leave
// `*out` alone. The choice is made with `if constexpr` because `out` has another type for each
// target, and a discarded branch need not compile.
template <ConversionTarget target, class T>
bool ConvertDate(DateObject* date, [[maybe_unused]] T* out) {
  [[maybe_unused]] double seconds = dateTotalSecondsGetter(date, 0);
  // clang-format off
  if constexpr (target == kToInt32 || target == kToColor) *out = Trunc32(seconds);
  else if constexpr (target == kToUInt32) *out = Saturate32Unsigned(seconds);
  else if constexpr (target == kToInt64) *out = Trunc64(seconds);
  else if constexpr (target == kToUInt64) *out = Trunc64Unsigned(seconds);
  else if constexpr (target == kToSingle || target == kToDouble) *out = seconds;
  else if constexpr (target == kToBoolean) *out = seconds != 0;
  else if constexpr (target == kToString) *out = KXDateToDBDate(date);
  else return false;
  // clang-format on
  return true;
}

template <ConversionTarget target, class C>
bool Convert(RuntimeObject* object, Held<C>* out) {
  if (!Verify(out, "out") || !object) return false;
  const ClassTraits& traits = TraitsOf(object);
  RuntimeCode converter = traits.converters[target];
  // An empty slot means failure for everything but a Date. The type test has to come before the
  // cast, which checks nothing itself.
  if (!converter) return traits.type == kTypeDate && ConvertDate<target>(static_cast<DateObject*>(object), out);
  // Hold takes over a returned text before the exception test, so the text is released on failure
  // too. `*out` is assigned after that test and keeps its old value when the converter raises. The
  // test sees any pending exception, so callers must come here with none.
  Held<C> value = Hold(CodeAs<C(RuntimeObject*)>(converter)(object));
  if (ExceptionPending()) return false;
  *out = std::move(value);
  return true;
}

// Nil after raising.
Ref<DateObject> DateOf(RuntimeObject* variant) {
  switch (VarType(variant)) {
    case kTypeNil: RaiseNilObjectException(); return nullptr;
    case kTypeDate: return Ref(static_cast<DateObject*>(variant));
    case kTypeInteger:
    case kTypeBoolean:
    // The number is passed on as uint32_t: 60 means 60 seconds, and -1 becomes 4294967295. A
    // failed read has already raised, and WithValue then gives a null Ref.
    case kTypeColor: return WithValue(variant, ConvertObjectToInt32, [](uint32_t seconds) { return NewDate(seconds); });
    case kTypeDouble: return WithValue(variant, ConvertObjectToDouble, [](double seconds) { return NewDate(seconds); });
    case kTypeString: return WithValue(variant, ConvertObjectToString, dbDateToKXDate);
    default: RaiseTypeMismatch(); return nullptr;
  }
}

// `wanted` carries either an element type code or the address of a class. The range test keeps a
// wide address from being cut to 32 bits and mistaken for a code. Codes are compared after
// mapping, so two element types with the same variant type match.
bool HasElementType(RuntimeArray* array, intptr_t wanted) {
  ArrayElementType type = array->ops->ElementType(array);
  if (std::in_range<int32_t>(wanted) && MapArrayElementTypeToVarType(wanted) == MapArrayElementTypeToVarType(type)) {
    return true;
  }
  bool isCastWrapper = type == kArrayObject && array->ops->ElementClass;
  // The class must be the very same one; an array of a subclass is refused.
  return isCastWrapper && reinterpret_cast<intptr_t>(array->ops->ElementClass(array)) == wanted;
}

// ElementClass yields a structure's name for this element type but a class for object arrays, so
// the type must be tested before the result is read as text.
bool HoldsStructures(RuntimeArray* array, const string& name) {
  if (array->ops->ElementType(array) != kArrayStructure) return false;
  return string::Adopt(static_cast<stringStorage*>(array->ops->ElementClass(array))).Compare(name) == 0;
}

template <class Fits>
RuntimeArray* CheckedArray(RuntimeObject* variant, Fits fits) {
  // `fits` receives a cast pointer and may run only once IsArray has agreed. The caller gets a
  // reference of its own.
  if (IsArray(variant) && fits(static_cast<RuntimeArray*>(variant))) {
    return Retained(static_cast<RuntimeArray*>(variant));
  }
  RaiseTypeMismatch();
  return nullptr;
}

}  // namespace

#define DEFINE_CONVERSION(Target, Type)                                  \
  bool ConvertObjectTo##Target(RuntimeObject* object, Held<Type>* out) { \
    return Convert<kTo##Target, Type>(object, out);                      \
  }
// The header declares from this same list, so a new entry there needs a matching `kTo` constant to
// build.
DUZEVU_VARIANT_VALUES(DEFINE_CONVERSION)

bool ConvertObjectToDate(RuntimeObject* variant, Ref<DateObject>* out) {
  Ref<DateObject> date = DateOf(variant);
  if (!date) return false;
  *out = std::move(date);
  return true;
}

}  // namespace duzevu

using namespace duzevu;

namespace {

// The library's own number boxes are read as numbers by their own rules, without looking for their class's conversion.
template <ConversionTarget target, class Type, Conversion<Held<Type>>& convert>
[[gnu::always_inline]] inline Type Unbox(RuntimeObject* variant) {
  if constexpr (target == kToInt32 || target == kToInt64 || target == kToDouble) {
    // NumberBoxOf reads the object's class, so Nil must be sorted out first.
    if (NumberBox kind = variant ? NumberBoxOf(variant) : NumberBox::kNone; kind != NumberBox::kNone) {
      return ReadNumberBox(kind, variant, [](const auto& number) -> Type {
        if constexpr (target == kToInt32)
          return number.ToInt32();
        else if constexpr (target == kToInt64)
          return number.ToInt64();
        else
          return number.ToDouble();
      });
    }
  }
  // Nil comes back from here as the type's zero value, with nothing raised. A failed conversion
  // also returns an empty value, but with an exception pending.
  return WithValue(variant, convert, [](Held<Type> value) { return Exported(std::move(value)); });
}

}  // namespace

#define DEFINE_UNBOXING(Target, Type) \
  Type VariantTo##Target(RuntimeObject* variant) { return Unbox<kTo##Target, Type, ConvertObjectTo##Target>(variant); }
DUZEVU_VARIANT_VALUES(DEFINE_UNBOXING)

RuntimeObject* VariantToObject(RuntimeObject* variant) { return Retained(variant); }

// Nil is answered before DateOf, which would raise for it. Detach passes the reference on to the
// caller.
DateObject* VariantToDate(RuntimeObject* variant) { return variant ? DateOf(variant).Detach() : nullptr; }

// Nil, an empty text and a failed conversion all give false and leave `destination` unwritten. No
// type mismatch is raised here, since ConvertObjectToString is called directly and not through
// ReadVariant.
uint8_t PluginStructureFromVariant(RuntimeObject* variant, void* destination, int32_t length) {
  string bytes;
  if (!ConvertObjectToString(variant, &bytes) || bytes.IsEmpty()) return false;
  RuntimeSetStructureString(destination, 0, length, bytes.get());
  return true;
}

RuntimeArray* VariantArrayAssignmentWithTypeCheck(intptr_t elementType, RuntimeObject* variant) {
  return CheckedArray(variant, [&](RuntimeArray* array) { return HasElementType(array, elementType); });
}

RuntimeArray* VariantStructureArrayAssignmentWithTypeCheck(stringStorage* structureName, RuntimeObject* variant) {
  return CheckedArray(variant, [&](RuntimeArray* array) { return HoldsStructures(array, structureName); });
}

void VariantStructureTypeCheck(RuntimeObject* variant, stringStorage* structureName) {
  // The type test comes first because StructureObjectName is meant for structures. Nil fails it
  // and so raises a type mismatch, not a NilObjectException.
  if (VarType(variant) != kTypeStructure || string::Adopt(StructureObjectName(variant)).Compare(structureName) != 0) {
    RaiseTypeMismatch();
  }
}

void RaiseTypeMismatch() { RaiseExceptionClass(TypeMismatchExceptionClass()); }
