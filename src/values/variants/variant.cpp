// The class Variant, what a variant holds, and the language's functions that turn any variant into text.

#include "values/variants/variant.h"

#include "core/arrays/arrays.h"
#include "core/definitions/class_table.h"
#include "text/number_format.h"
#include "text/number_parsing.h"
#include "text/radix.h"
#include "values/dates/date.h"
#include "values/variants/class_traits.h"
#include "values/variants/conversions.h"
#include "values/variants/hashing.h"

namespace duzevu {
namespace {

using VariantTable = ClassTable<RuntimeObject>;

// None of these rows has a parameter, as each one converts the variant it is called on. The second
// argument is the result type that the program sees, so it has to match what the linked function
// returns.
void AddValueRows(VariantTable& table) {
  table.Function("Int32Value", integerType, LINK(VariantToInt32));
  table.Function("UInt32Value", uint32Type, LINK(VariantToUInt32));
  table.Function("Int64Value", int64Type, LINK(VariantToInt64));
  table.Function("UInt64Value", uint64Type, LINK(VariantToUInt64));
  // A second name for the conversion of Int32Value, so both give 32 bits.
  table.Function("IntegerValue", integerType, LINK(VariantToInt32));
  table.Function("ColorValue", colourType, LINK(VariantToColor));
  table.Function("SingleValue", singleType, LINK(VariantToSingle));
  table.Function("DoubleValue", doubleType, LINK(VariantToDouble));
  table.Function("ObjectValue", ObjectClass, LINK(VariantToObject));
  table.Function("StringValue", stringType, LINK(VariantToString));
  table.Function("BooleanValue", booleanType, LINK(VariantToBoolean));
  table.Function("DateValue", DateClass, LINK(VariantToDate));
  table.Function("CurrencyValue", currencyType, LINK(VariantToCurrency));
  table.Function("PtrValue", externalPtrType, LINK(VariantToPtr));
  table.Function("CStringValue", externalCStringType, LINK(VariantToCString));
  table.Function("WStringValue", externalWStringType, LINK(VariantToWString));
  table.Function("PStringValue", externalPStringType, LINK(VariantToPString));
  table.Function("CFStringRefValue", externalCFStringType, LINK(VariantToCFStringRef));
  table.Function("WindowPtrValue", externalWindowPtrType, LINK(VariantToWindowPtr));
  table.Function("OSTypeValue", externalOSTypeType, LINK(VariantToOSType));
}

// The Right rows serve the operand order in which this variant stands on the right. Multiply, And
// and Or link one function for both orders; the other operators link a separate function, since 5
// - 2 and 2 - 5 differ.
void AddOperatorRows(VariantTable& table) {
  auto other = Param("variant", VariantClass);
  // The only row here that gives an Integer, the outcome of the comparison, and not a new Variant.
  table.Function("Operator_Compare", integerType, LINK(VariantCompare), other);
  table.Function("Operator_Add", VariantClass, LINK(VariantAdd), other);
  table.Function("Operator_Subtract", VariantClass, LINK(VariantSubtract), other);
  table.Function("Operator_Multiply", VariantClass, LINK(VariantMultiply), other);
  table.Function("Operator_Divide", VariantClass, LINK(VariantDivide), other);
  table.Function("Operator_IntegerDivide", VariantClass, LINK(VariantIntegerDivide), other);
  table.Function("Operator_Modulo", VariantClass, LINK(VariantModulo), other);
  table.Function("Operator_Negate", VariantClass, LINK(VariantNegate));
  table.Function("Operator_Power", VariantClass, LINK(VariantPower), other);
  table.Function("Operator_AddRight", VariantClass, LINK(VariantAddRight), other);
  table.Function("Operator_SubtractRight", VariantClass, LINK(VariantSubtractRight), other);
  table.Function("Operator_MultiplyRight", VariantClass, LINK(VariantMultiply), other);
  table.Function("Operator_DivideRight", VariantClass, LINK(VariantDivideRight), other);
  table.Function("Operator_IntegerDivideRight", VariantClass, LINK(VariantIntegerDivideRight), other);
  table.Function("Operator_ModuloRight", VariantClass, LINK(VariantModuloRight), other);
  table.Function("Operator_PowerRight", VariantClass, LINK(VariantPowerRight), other);
  table.Function("Operator_And", VariantClass, LINK(VariantAnd), other);
  table.Function("Operator_AndRight", VariantClass, LINK(VariantAnd), other);
  table.Function("Operator_Or", VariantClass, LINK(VariantOr), other);
  table.Function("Operator_OrRight", VariantClass, LINK(VariantOr), other);
  table.Function("Operator_Not", VariantClass, LINK(VariantNot));
}

// VariantClass turns these pairs into constants of the class. kTypeArray has no name here: the
// Type of an array of strings is kTypeString with kTypeArray set, which is not equal to
// TypeString.
constexpr std::pair<const char*, VariantType> kTypeConstants[] = {
    {"TypeNil", kTypeNil},
    {"TypeInteger", kTypeInteger},
    {"TypeLong", kTypeLong},
    {"TypeSingle", kTypeSingle},
    {"TypeDouble", kTypeDouble},
    {"TypeCurrency", kTypeCurrency},
    {"TypeDate", kTypeDate},
    {"TypeString", kTypeString},
    {"TypeObject", kTypeObject},
    {"TypeBoolean", kTypeBoolean},
    {"TypeColor", kTypeColor},
    {"TypeCString", kTypeCString},
    {"TypeWString", kTypeWString},
    {"TypePString", kTypePString},
    {"TypeCFStringRef", kTypeCFStringRef},
    {"TypeWindowPtr", kTypeWindowPtr},
    {"TypeOSType", kTypeOSType},
    {"TypePtr", kTypePtr},
    {"TypeStructure", kTypeStructure},
};

// Currency counts as fractional too, so runCStr formats it by way of a double.
bool IsFractionalType(int32_t type) { return type == kTypeSingle || type == kTypeDouble || type == kTypeCurrency; }

}  // namespace

// The rows name VariantClass as a function and do not call it, which lets the class appear in its
// own rows while it is still being defined.
ObjectDefinition* VariantClass() {
  return DefineClass<RuntimeObject>("Variant", [](VariantTable& table) {
    table.Property("Type", integerType, LINK(VarType));
    table.Property("IsNumeric", booleanType, LINK(RuntimeIsNumeric));
    table.Property("IsNull", booleanType, LINK(IsNull));
    table.Property("Hash", integerType, LINK(VariantHash));
    table.Function("Equals", booleanType, LINK(VariantEqual), Param("variant", VariantClass));
    AddValueRows(table);
    AddOperatorRows(table);
    for (auto [name, type] : kTypeConstants) table.Constant(name, type);
  });
}

}  // namespace duzevu

using namespace duzevu;

// The null test comes first, since both the element type and the traits are read from the object.
int32_t VarType(RuntimeObject* variant) {
  if (!variant) return kTypeNil;
  // An array of Int16 gives kTypeInteger | kTypeArray. As IsArray has already held, the -1 of
  // VariantGetArrayElementType, which would set every bit here, cannot come back.
  return IsArray(variant) ? VariantGetArrayElementType(variant) | kTypeArray : TraitsOf(variant).type;
}

// Only the null pointer is null; a box that holds zero or an empty text is not.
uint8_t IsNull(RuntimeObject* variant) { return !variant; }

uint8_t VariantIsArray(RuntimeObject* variant) { return IsArray(variant); }

// Gives -1 for what is not an array. That test must stay ahead of the cast, which is valid for
// arrays alone.
int32_t VariantGetArrayElementType(RuntimeObject* variant) {
  if (!IsArray(variant)) return -1;
  auto* array = static_cast<RuntimeArray*>(variant);
  return MapArrayElementTypeToVarType(array->ops->ElementType(array));
}

// Width and sign are lost on the way: the integers of up to 32 bits, UInt32 among them, become
// kTypeInteger, and both 64-bit kinds become kTypeLong.
int32_t MapArrayElementTypeToVarType(int32_t elementType) {
  switch (elementType) {
    case kArrayInteger:
    case kArrayUInt8:
    case kArrayInt8:
    case kArrayUInt16:
    case kArrayInt16:
    case kArrayUInt32: return kTypeInteger;
    case kArrayUInt64:
    case kArrayInt64: return kTypeLong;
    case kArraySingle: return kTypeSingle;
    case kArrayDouble: return kTypeDouble;
    case kArrayString: return kTypeString;
    case kArrayObject: return kTypeObject;
    case kArrayStructure: return kTypeStructure;
    case kArrayPtr: return kTypePtr;
    case kArrayColor: return kTypeColor;
    case kArrayCurrency: return kTypeCurrency;
    case kArrayBoolean: return kTypeBoolean;
    // An element type without a case is passed on unchanged, so the result is then an array code
    // and not a mapped one.
    default: return elementType;
  }
}

// Tries the hash of the class first, then the value of a date, and last the pointer itself.
// Objects of a class without a hash are therefore told apart by identity, not by content.
int32_t VariantHash(RuntimeObject* variant) {
  if (!variant) return 0;
  const ClassTraits& traits = TraitsOf(variant);
  if (traits.hash) return CodeAs<int32_t(RuntimeObject*)>(traits.hash)(variant);
  // Two Date objects of the same total seconds hash alike, though their pointers differ.
  if (traits.type == kTypeDate) return HashBits(dateTotalSecondsGetter(static_cast<DateObject*>(variant), 0));
  return HashBits(variant);
}

// Text is judged by what it says and everything else by its type alone, so a Boolean, a date or a
// colour is not numeric.
uint8_t RuntimeIsNumeric(RuntimeObject* variant) {
  int32_t type = VarType(variant);
  if (IsTextType(type)) return WithValue(variant, ConvertObjectToString, IsNumericText);
  return type == kTypeInteger || type == kTypeLong || IsFractionalType(type) || type == kTypeOSType || type == kTypePtr;
}

stringStorage* StringStrVariant(RuntimeObject* variant) { return VariantToString(variant); }

// Single, Double and Currency are brought to a double and written by DoubleToLocalString. Any
// other type gives the same text as StringStrVariant.
stringStorage* runCStr(RuntimeObject* variant) {
  if (!IsFractionalType(VarType(variant))) return VariantToString(variant);
  return Exported(WithValue(variant, ConvertObjectToDouble, DoubleToLocalString));
}

stringStorage* RuntimeHexVariant(RuntimeObject* variant) {
  // An Integer keeps its 32 bits: -1 is passed on as 32 set bits, where the Int64 path below would
  // pass 64.
  if (VarType(variant) == kTypeInteger) return Exported(WithValue(variant, ConvertObjectToInt32, HexToString<int32_t>));
  return Exported(WithValue(variant, ConvertObjectToInt64, HexToString<int64_t>));
}

// There is no 32-bit path as in RuntimeHexVariant: an Integer is widened first, so -1 arrives as
// 64 set bits.
stringStorage* RuntimeOctVariant(RuntimeObject* variant) {
  return Exported(WithValue(variant, ConvertObjectToInt64, OctToString<int64_t>));
}

// Widens to Int64 as RuntimeOctVariant does, whatever the variant holds.
stringStorage* RuntimeBinVariant(RuntimeObject* variant) {
  return Exported(WithValue(variant, ConvertObjectToInt64, BinToString<int64_t>));
}
