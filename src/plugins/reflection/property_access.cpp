// Reading and writing properties by name. Each reader and writer tries up to three ways: the property, a method that
// stands in for it, and for a reader a conversion of the object itself.

#include <initializer_list>
#include <string>

#include "base/code.h"
#include "base/real_to_integer.h"
#include "core/exceptions/raise.h"
#include "core/objects/classes.h"
#include "duzevu/external_strings.h"
#include "duzevu/reflection.h"
#include "plugins/reflection/property_lookup.h"
#include "text/byte_compare.h"
#include "values/variants/conversions.h"

namespace duzevu {
namespace {

using enum ValueKind;
using Names = std::initializer_list<const char*>;

// ---- Which properties a call reaches ----

// A call for numbers reaches every number and one more kind at most; any other call reaches exactly one kind.
struct Reach {
  bool numbers;
  ValueKind kind;

  bool Includes(ValueKind declared) const { return (numbers && declared <= kDouble) || declared == kind; }
};

constexpr Reach Only(ValueKind kind) { return {false, kind}; }
constexpr Reach NumbersAnd(ValueKind kind) { return {true, kind}; }
constexpr Reach kNumbers = NumbersAnd(kInt32);

// Calls visit with a zero of the C type in which the kind travels: for a number by its kind, else T itself.
template <class T, class Visit>
void WithDeclaredType(ValueKind kind, Visit visit) {
  if constexpr (std::is_arithmetic_v<T>) {
    switch (kind) {
      case kInt8: return visit(int8_t{});
      case kUInt8:
      case kBoolean: return visit(uint8_t{});
      case kInt16: return visit(int16_t{});
      case kUInt16: return visit(uint16_t{});
      case kInt32: return visit(int32_t{});
      case kUInt32:
      case kOSType: return visit(uint32_t{});
      case kInt64: return visit(int64_t{});
      case kUInt64: return visit(uint64_t{});
      case kSingle: return visit(float{});
      default: return visit(double{});
    }
  } else {
    visit(T{});
  }
}

// A cast that is also defined for a real beyond the integer's range.
template <class To, class From>
To Converted(From value) {
  if constexpr (!std::is_floating_point_v<From> || std::is_floating_point_v<To>) {
    return static_cast<To>(value);
  } else if constexpr (std::is_same_v<To, uint64_t>) {
    return Trunc64Unsigned(value);
  } else if constexpr (std::is_same_v<To, int64_t> || std::is_same_v<To, uint32_t>) {
    return Trunc64(value);
  } else {
    return Trunc32(value);
  }
}

// The first method that is declared as the name, `before`, one of the types, and `after`.
RuntimeCode FindStandIn(RuntimeObject* object, const char* name, const char* before, Names types, const char* after) {
  for (const char* type : types) {
    std::string declaration = std::string(name) + before + type + after;
    if (RuntimeCode method = ZADALoadObjectMethod(object, declaration.c_str())) return method;
  }
  return nullptr;
}

// ---- Reading ----

// A name under which a reader gives the object itself, converted.
template <class T>
struct ValueName {
  std::string_view name;
  bool (*convert)(RuntimeObject* object, T* value);
};

template <class T>
struct Reader {
  Reach reach;
  Names methodTypes;
  std::initializer_list<ValueName<T>> valueNames;
};

template <class Value>
Value ValueOfConversion(Conversion<Value>*);

// One of the variants' conversions, with its result narrowed to the reader's type.
template <auto conversion, class T>
bool By(RuntimeObject* object, T* out) {
  decltype(ValueOfConversion(conversion)) value = {};
  if (!conversion(object, &value)) return false;
  *out = Exported(std::move(value));
  return true;
}

bool AsDate(RuntimeObject* object, RuntimeObject** out) {
  Ref<DateObject> date;
  if (!ConvertObjectToDate(object, &date)) return false;
  *out = AsObject(date.Detach());  // the plug-in's value, with the reference that it releases
  return true;
}

bool TypeOf(RuntimeObject* object, int32_t* out) {
  *out = VarType(object);
  return true;
}

bool Itself(RuntimeObject* object, RuntimeObject** out) {
  *out = Retained(object);
  return true;
}

// Stores what was read, unless the call that read it raised: then the caller is told that nothing was read, and owns
// nothing.
template <class T>
bool Deliver(T value, T* out) {
  if (!ExceptionPending()) {
    *out = value;
    return true;
  }
  if constexpr (std::is_same_v<T, stringStorage*>) RuntimeUnlockString(value);
  if constexpr (std::is_same_v<T, RuntimeObject*>) RuntimeUnlockObject(value);
  if constexpr (std::is_same_v<T, CFStringRef>) UnlockCFString(value);
  return false;
}

template <class T>
[[gnu::noinline]] bool ReadWithoutProperty(const Reader<T>& reader, RuntimeObject* object, const char* name, T* out) {
  if (RuntimeCode method = FindStandIn(object, name, "() as ", reader.methodTypes, "")) {
    return Deliver(CodeAs<T(RuntimeObject*)>(method)(object), out);
  }
  for (const ValueName<T>& valueName : reader.valueNames) {
    T value{};
    if (EqualIgnoringASCIICase(name, valueName.name)) return valueName.convert(object, &value) && Deliver(value, out);
  }
  return false;
}

template <class T>
bool Read(const Reader<T>& reader, RuntimeObject* object, const char* name, T* out) {
  if (!out || !name) return false;
  const PropertyInfo* property = FindPluginProperty(object, name);
  if (!property || !property->getter) return ReadWithoutProperty(reader, object, name, out);
  if (!reader.reach.Includes(property->kind)) return false;
  T value{};
  WithDeclaredType<T>(property->kind, [&]<class Declared>(Declared) {
    value = Converted<T>(CodeAs<Declared(RuntimeObject*, intptr_t)>(property->getter)(object, property->parameter));
  });
  return Deliver(value, out);
}

// ---- Writing ----

template <class T>
bool Write(Reach reach, Names methodTypes, RuntimeObject* object, const char* name, T value) {
  if (!name) return false;
  if (const PropertyInfo* property = FindPluginProperty(object, name); property && property->setter) {
    if (!reach.Includes(property->kind)) return false;
    WithDeclaredType<T>(property->kind, [&]<class Declared>(Declared) {
      auto* setter = CodeAs<void(RuntimeObject*, intptr_t, Declared)>(property->setter);
      setter(object, property->parameter, Converted<Declared>(value));
    });
    return !ExceptionPending();
  }
  RuntimeCode method = FindStandIn(object, name, "(assigns foo as ", methodTypes, ")");
  if (method) CodeAs<void(RuntimeObject*, T)>(method)(object, value);
  return method && !ExceptionPending();
}

bool IsOfTypeNamed(RuntimeObject* value, const string& typeName) {
  if (!value || typeName.Matches("Object") || typeName.Matches("Variant")) return true;
  for (RuntimeClass* level = value->classPtr; level; level = level->superclass) {
    if (typeName.Compare(level->name) == 0) return true;
  }
  for (const RuntimeInterface& entry : InterfacesOf(value->classPtr)) {
    if (entry.interfaceClass && typeName.Compare(entry.interfaceClass->name) == 0) return true;
  }
  return false;
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

// The rest of the arguments are a Reader's fields.
#define READER(Suffix, T, ...)                                                          \
  uint8_t ZADAGetPropValue##Suffix(RuntimeObject* object, const char* name, T* value) { \
    static const Reader<T> reader = {__VA_ARGS__};                                      \
    return Read(reader, object, name, value);                                           \
  }

// The rest of the arguments are the types of the methods that may stand in.
#define WRITER(Suffix, T, reach, ...)                                                  \
  uint8_t ZADASetPropValue##Suffix(RuntimeObject* object, const char* name, T value) { \
    return Write(reach, {__VA_ARGS__}, object, name, value);                           \
  }

// clang-format off
READER(Int, int32_t, kNumbers, {"Integer"},
       {{"Value", By<ConvertObjectToInt32>}, {"IntegerValue", By<ConvertObjectToInt32>},
        {"ColorValue", By<ConvertObjectToColor>}, {"OSTypeValue", By<ConvertObjectToOSType>}, {"Type", TypeOf}})
READER(Int8, int8_t, kNumbers, {"Int8"}, {{"Int8Value", By<ConvertObjectToInt32>}})
READER(UInt8, uint8_t, NumbersAnd(kBoolean), {"UInt8", "Byte", "Boolean"},
       {{"UInt8Value", By<ConvertObjectToUInt32>}, {"BooleanValue", By<ConvertObjectToBoolean>}})
READER(Int16, int16_t, kNumbers, {"Int16", "Short"}, {{"Int16Value", By<ConvertObjectToInt32>}})
READER(UInt16, uint16_t, kNumbers, {"UInt16"}, {{"UInt16Value", By<ConvertObjectToUInt32>}})
READER(UInt32, uint32_t, kNumbers, {"UInt32"},
       {{"UInt32Value", By<ConvertObjectToUInt32>}, {"OSTypeValue", By<ConvertObjectToOSType>}})
READER(Int64, int64_t, kNumbers, {"Int64"},
       {{"Int64Value", By<ConvertObjectToInt64>}, {"CurrencyValue", By<ConvertObjectToCurrency>}})
READER(UInt64, uint64_t, kNumbers, {"UInt64"},
       {{"UInt64Value", By<ConvertObjectToUInt64>}, {"CurrencyValue", By<ConvertObjectToCurrency>}})
READER(Single, float, kNumbers, {"Single"},
       {{"Value", By<ConvertObjectToSingle>}, {"SingleValue", By<ConvertObjectToSingle>}})
READER(Double, double, kNumbers, {"Double"},
       {{"Value", By<ConvertObjectToDouble>}, {"DoubleValue", By<ConvertObjectToDouble>}})
READER(OSType, uint32_t, Only(kOSType), {"OSType"},
       {{"Value", By<ConvertObjectToOSType>}, {"OSTypeValue", By<ConvertObjectToOSType>}})
READER(String, stringStorage*, Only(kString), {"String"},
       {{"Value", By<ConvertObjectToString>}, {"StringValue", By<ConvertObjectToString>}})
READER(Ptr, void*, Only(kPtr), {"Ptr"},
       {{"Value", By<ConvertObjectToPtr>}, {"PtrValue", By<ConvertObjectToPtr>}})
READER(CString, const char*, Only(kCString), {"CString"},
       {{"Value", By<ConvertObjectToCString>}, {"CStringValue", By<ConvertObjectToCString>}})
READER(WString, const wchar_t*, Only(kWString), {"WString"},
       {{"Value", By<ConvertObjectToWString>}, {"WStringValue", By<ConvertObjectToWString>}})
READER(PString, const uint8_t*, Only(kPString), {"PString"},
       {{"Value", By<ConvertObjectToPString>}, {"PStringValue", By<ConvertObjectToPString>}})
READER(CFStringRef, CFStringRef, Only(kCFStringRef), {"CFStringRef"},
       {{"Value", By<ConvertObjectToCFStringRef>}, {"CFStringRefValue", By<ConvertObjectToCFStringRef>}})
READER(Object, RuntimeObject*, Only(kObject), {"Object"},
       {{"Value", Itself}, {"ObjectValue", Itself}, {"DateValue", AsDate}})

WRITER(Int, int32_t, NumbersAnd(kOSType), "Integer")
WRITER(Int8, int8_t, NumbersAnd(kOSType), "Int8")
WRITER(UInt8, uint8_t, NumbersAnd(kBoolean), "UInt8", "Byte", "Boolean")
WRITER(Int16, int16_t, NumbersAnd(kOSType), "Int16")
WRITER(UInt16, uint16_t, NumbersAnd(kOSType), "UInt16")
WRITER(UInt32, uint32_t, NumbersAnd(kOSType), "UInt32")
WRITER(Int64, int64_t, NumbersAnd(kOSType), "Int64")
WRITER(UInt64, uint64_t, NumbersAnd(kOSType), "UInt64")
WRITER(Single, float, NumbersAnd(kOSType), "Single")
WRITER(Double, double, NumbersAnd(kOSType), "Double")
WRITER(String, stringStorage*, Only(kString))
WRITER(Ptr, void*, Only(kPtr))
WRITER(CString, const char*, Only(kCString))
WRITER(WString, const wchar_t*, Only(kWString))
WRITER(PString, const uint8_t*, Only(kPString))
WRITER(CFStringRef, CFStringRef, Only(kCFStringRef))
// clang-format on

uint8_t ZADASetPropValueObject(RuntimeObject* object, const char* name, RuntimeObject* value) {
  const PropertyInfo* property = FindPluginProperty(object, name);
  return property && IsOfTypeNamed(value, property->typeName) && Write(Only(kObject), {}, object, name, value);
}
