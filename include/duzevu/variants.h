// Variants. A variant is any object reference: Nil, an object, an array, or a box that holds one plain value.

#ifndef DUZEVU_VARIANTS_H
#define DUZEVU_VARIANTS_H

#include "duzevu/arrays.h"
#include "duzevu/dates.h"

// What VarType gives. An array has the code of its elements plus kTypeArray.
typedef enum VariantType {
  kTypeNil = 0,
  kTypeInteger = 2,  // also UInt32
  kTypeLong = 3,     // Int64 and UInt64
  kTypeSingle = 4,
  kTypeDouble = 5,
  kTypeCurrency = 6,
  kTypeDate = 7,
  kTypeString = 8,
  kTypeObject = 9,
  kTypeBoolean = 11,
  kTypeColor = 16,
  kTypeCString = 18,
  kTypeWString = 19,
  kTypePString = 20,
  kTypeCFStringRef = 21,
  kTypeWindowPtr = 22,
  kTypeOSType = 23,
  kTypePtr = 26,
  kTypeStructure = 36,
  kTypeArray = 0x1000
} VariantType;

// ---- Boxing and unboxing ----

// The plain values, each with its C type.
#define DUZEVU_VARIANT_VALUES(X) \
  X(Int32, int32_t)              \
  X(UInt32, uint32_t)            \
  X(Int64, int64_t)              \
  X(UInt64, uint64_t)            \
  X(Single, float)               \
  X(Double, double)              \
  X(Boolean, uint8_t)            \
  X(Color, int32_t)              \
  X(String, stringStorage*)      \
  X(Currency, int64_t)           \
  X(Ptr, void*)                  \
  X(CString, const char*)        \
  X(WString, const wchar_t*)     \
  X(PString, const uint8_t*)     \
  X(CFStringRef, CFStringRef)    \
  X(WindowPtr, void*)            \
  X(OSType, uint32_t)

// Int32ToVariant and its like make a new box. The box of a pointer or a CFStringRef neither copies nor locks its
// target.
//
// VariantToInt32 and its like call the Operator_Convert of the variant's class that returns exactly that type. Nil
// gives zero, a Date without such a method gives its TotalSeconds or its SQL text, and anything else raises
// TypeMismatchException. A CFStringRef is locked once for the caller; the other pointers into a String's box live as
// long as the box.
#define DUZEVU_DECLARE_BOXING(Kind, Type)                \
  DUZEVU_API RuntimeObject* Kind##ToVariant(Type value); \
  DUZEVU_API Type VariantTo##Kind(RuntimeObject* variant);
DUZEVU_VARIANT_VALUES(DUZEVU_DECLARE_BOXING)

// Objects and Dates are variants as they are.
DUZEVU_API RuntimeObject* ObjectToVariant(RuntimeObject* object);
DUZEVU_API RuntimeObject* VariantToObject(RuntimeObject* variant);
DUZEVU_API RuntimeObject* DateToVariant(DateObject* date);
// Also makes a Date of SQL text, of a Double, or of an Integer, Boolean or Color read as unsigned seconds.
DUZEVU_API DateObject* VariantToDate(RuntimeObject* variant);

// A Structure is boxed as its name and its bytes; a plug-in's has no name.
DUZEVU_API RuntimeObject* StructureToVariant(stringStorage* name, stringStorage* bytes);
DUZEVU_API RuntimeObject* PluginStructureToVariant(const void* structure, int32_t length);
// Fills the destination with the variant's text, then zeros. False when there is no such text or it is empty.
DUZEVU_API uint8_t PluginStructureFromVariant(RuntimeObject* variant, void* destination, int32_t length);

// ---- The checks of an assignment, which raise TypeMismatchException ----

// The variant as an array of those elements. The element type is an ArrayElementType, of which those with one
// VariantType match, or a cast wrapper's RuntimeClass.
DUZEVU_API RuntimeArray* VariantArrayAssignmentWithTypeCheck(intptr_t elementType, RuntimeObject* variant);
DUZEVU_API RuntimeArray* VariantStructureArrayAssignmentWithTypeCheck(stringStorage* structureName,
                                                                      RuntimeObject* variant);
// Raises unless the variant boxes a Structure of that name.
DUZEVU_API void VariantStructureTypeCheck(RuntimeObject* variant, stringStorage* structureName);
// Raises it.
DUZEVU_API void RaiseTypeMismatch(void);

// ---- What a variant holds ----

// The VariantType, with kTypeArray added for an array; IsNull is true only for Nil.
DUZEVU_API int32_t VarType(RuntimeObject* variant);
DUZEVU_API uint8_t IsNull(RuntimeObject* variant);
DUZEVU_API uint8_t VariantIsArray(RuntimeObject* variant);
// The VariantType of an array's elements; -1 for anything else.
DUZEVU_API int32_t VariantGetArrayElementType(RuntimeObject* variant);
// A number that is no ArrayElementType comes back unchanged.
DUZEVU_API int32_t MapArrayElementTypeToVarType(int32_t elementType);
// The class's Operator_Hash; without one a Date hashes by its TotalSeconds and an object by its address.
DUZEVU_API int32_t VariantHash(RuntimeObject* variant);
// True for a number, OSType or Ptr, and for text that is a number in the user's locale.
DUZEVU_API uint8_t RuntimeIsNumeric(RuntimeObject* variant);

// ---- As text ----

// Str; and CStr, which gives a real number seven digits and the locale's decimal separator.
DUZEVU_API stringStorage* StringStrVariant(RuntimeObject* variant);
DUZEVU_API stringStorage* runCStr(RuntimeObject* variant);
// The bits of the value as an Int64, except that Hex shows an Integer's 32.
DUZEVU_API stringStorage* RuntimeHexVariant(RuntimeObject* variant);
DUZEVU_API stringStorage* RuntimeOctVariant(RuntimeObject* variant);
DUZEVU_API stringStorage* RuntimeBinVariant(RuntimeObject* variant);

// ---- Operators. Both operands are first converted to their common type. ----

// kTypeNil when either is Nil, and -1 when there is none.
DUZEVU_API int32_t VariantCommonType(RuntimeObject* a, RuntimeObject* b);

// -1, 0 or 1. Nil comes last and False after True, NaN equals every number, objects and arrays go by their addresses,
// and kinds without a common type by their hashes. Structures raise TypeMismatchException.
DUZEVU_API int32_t VariantCompare(RuntimeObject* a, RuntimeObject* b);
// False when the comparison raises.
DUZEVU_API uint8_t VariantEqual(RuntimeObject* a, RuntimeObject* b);

// A Nil operand raises NilObjectException. Integers wrap, and adding to text joins.
DUZEVU_API RuntimeObject* VariantAdd(RuntimeObject* a, RuntimeObject* b);
DUZEVU_API RuntimeObject* VariantSubtract(RuntimeObject* a, RuntimeObject* b);
DUZEVU_API RuntimeObject* VariantMultiply(RuntimeObject* a, RuntimeObject* b);
DUZEVU_API RuntimeObject* VariantDivide(RuntimeObject* a, RuntimeObject* b);
DUZEVU_API RuntimeObject* VariantIntegerDivide(RuntimeObject* a, RuntimeObject* b);
DUZEVU_API RuntimeObject* VariantModulo(RuntimeObject* a, RuntimeObject* b);
DUZEVU_API RuntimeObject* VariantPower(RuntimeObject* a, RuntimeObject* b);

// The same with the operands exchanged.
DUZEVU_API RuntimeObject* VariantAddRight(RuntimeObject* b, RuntimeObject* a);
DUZEVU_API RuntimeObject* VariantSubtractRight(RuntimeObject* b, RuntimeObject* a);
DUZEVU_API RuntimeObject* VariantDivideRight(RuntimeObject* b, RuntimeObject* a);
DUZEVU_API RuntimeObject* VariantIntegerDivideRight(RuntimeObject* b, RuntimeObject* a);
DUZEVU_API RuntimeObject* VariantModuloRight(RuntimeObject* b, RuntimeObject* a);
DUZEVU_API RuntimeObject* VariantPowerRight(RuntimeObject* b, RuntimeObject* a);

// Nil counts as the Double 0.
DUZEVU_API RuntimeObject* VariantNegate(RuntimeObject* a);

// Bitwise for Integers and Longs. Anything else counts as a Boolean, and `b` is not read when `a` settles the result.
DUZEVU_API RuntimeObject* VariantAnd(RuntimeObject* a, RuntimeObject* b);
DUZEVU_API RuntimeObject* VariantOr(RuntimeObject* a, RuntimeObject* b);
DUZEVU_API RuntimeObject* VariantXOr(RuntimeObject* a, RuntimeObject* b);
DUZEVU_API RuntimeObject* VariantNot(RuntimeObject* a);

#endif
