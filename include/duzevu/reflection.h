// How a plug-in looks into classes, finds methods, and reads and writes the properties of any object. Names ignore
// case, and a search passes over members with the attribute "Hidden".

#ifndef DUZEVU_REFLECTION_H
#define DUZEVU_REFLECTION_H

#include "duzevu/objects.h"

// ---- The rows of a class, inherited ones first ----

// 0 for a nil class.
DUZEVU_API int32_t ZADACountClassMethods(RuntimeClass* objectClass);
DUZEVU_API int32_t ZADACountClassProperties(RuntimeClass* objectClass);

// Without such a row these give False and fill nothing. Any result may be declined with a null pointer. A declaration,
// such as "Function Area(param0 As Double) As Double" or "Grid(,) As Int32", replaces the text that its slot held.
DUZEVU_API uint8_t ZADAGetClassMethod(RuntimeClass* objectClass, int32_t index, RuntimeCode* code,
                                      stringStorage** declaration);
DUZEVU_API uint8_t ZADAGetClassProperty(RuntimeClass* objectClass, int32_t index, RuntimeCode* getter,
                                        RuntimeCode* setter, intptr_t* parameter, stringStorage** declaration);

// ---- Methods by declaration. The name, the types and ByRef must agree; the result may be of a subclass. ----

// "Super.Name(...)" looks in the superclass. Null when there is no such method.
DUZEVU_API RuntimeCode ZADALoadObjectMethod(RuntimeObject* object, const char* declaration);
// Among the built-in global functions.
DUZEVU_API RuntimeCode ZADALoadGlobalMethod(void* unused, const char* declaration);

// ---- Properties by name. The result tells whether a value was read or written. ----
//
// Numbers convert as C casts do, and Currency moves as its raw integer. Only the UInt8 calls, also known by the names
// "ZADAGetPropValueBool" and "ZADASetPropValueBoolean", reach a Boolean. A property of any other type gives False.
//
// Without a property, a reader calls the method "Name() As Type". Failing that it converts the object itself, when the
// name is "Value" or the type's own, such as "Int64Value"; and the Integer "Type" is the object's VarType.

// Each reads into `*value`. As with VariantToCFStringRef and its like (variants.h), a CFStringRef is locked once for
// the caller, and a CString, WString or PString points into text that the object holds.
DUZEVU_API uint8_t ZADAGetPropValueInt(RuntimeObject* object, const char* name, int32_t* value);
DUZEVU_API uint8_t ZADAGetPropValueInt8(RuntimeObject* object, const char* name, int8_t* value);
DUZEVU_API uint8_t ZADAGetPropValueUInt8(RuntimeObject* object, const char* name, uint8_t* value);
DUZEVU_API uint8_t ZADAGetPropValueInt16(RuntimeObject* object, const char* name, int16_t* value);
DUZEVU_API uint8_t ZADAGetPropValueUInt16(RuntimeObject* object, const char* name, uint16_t* value);
DUZEVU_API uint8_t ZADAGetPropValueUInt32(RuntimeObject* object, const char* name, uint32_t* value);
DUZEVU_API uint8_t ZADAGetPropValueInt64(RuntimeObject* object, const char* name, int64_t* value);
DUZEVU_API uint8_t ZADAGetPropValueUInt64(RuntimeObject* object, const char* name, uint64_t* value);
DUZEVU_API uint8_t ZADAGetPropValueSingle(RuntimeObject* object, const char* name, float* value);
DUZEVU_API uint8_t ZADAGetPropValueDouble(RuntimeObject* object, const char* name, double* value);
DUZEVU_API uint8_t ZADAGetPropValueOSType(RuntimeObject* object, const char* name, uint32_t* value);
DUZEVU_API uint8_t ZADAGetPropValuePtr(RuntimeObject* object, const char* name, void** value);
DUZEVU_API uint8_t ZADAGetPropValueCString(RuntimeObject* object, const char* name, const char** value);
DUZEVU_API uint8_t ZADAGetPropValueWString(RuntimeObject* object, const char* name, const wchar_t** value);
DUZEVU_API uint8_t ZADAGetPropValuePString(RuntimeObject* object, const char* name, const uint8_t** value);
DUZEVU_API uint8_t ZADAGetPropValueCFStringRef(RuntimeObject* object, const char* name, CFStringRef* value);
// The caller owns the reference, and what `*value` held before is not released.
DUZEVU_API uint8_t ZADAGetPropValueString(RuntimeObject* object, const char* name, stringStorage** value);
DUZEVU_API uint8_t ZADAGetPropValueObject(RuntimeObject* object, const char* name, RuntimeObject** value);

// Without a property that can be set, a number goes to the method "Name(Assigns value As Type)".
DUZEVU_API uint8_t ZADASetPropValueInt(RuntimeObject* object, const char* name, int32_t value);
DUZEVU_API uint8_t ZADASetPropValueInt8(RuntimeObject* object, const char* name, int8_t value);
DUZEVU_API uint8_t ZADASetPropValueUInt8(RuntimeObject* object, const char* name, uint8_t value);
DUZEVU_API uint8_t ZADASetPropValueInt16(RuntimeObject* object, const char* name, int16_t value);
DUZEVU_API uint8_t ZADASetPropValueUInt16(RuntimeObject* object, const char* name, uint16_t value);
DUZEVU_API uint8_t ZADASetPropValueUInt32(RuntimeObject* object, const char* name, uint32_t value);
DUZEVU_API uint8_t ZADASetPropValueInt64(RuntimeObject* object, const char* name, int64_t value);
DUZEVU_API uint8_t ZADASetPropValueUInt64(RuntimeObject* object, const char* name, uint64_t value);
DUZEVU_API uint8_t ZADASetPropValueSingle(RuntimeObject* object, const char* name, float value);
DUZEVU_API uint8_t ZADASetPropValueDouble(RuntimeObject* object, const char* name, double value);

// The other kinds reach only a property of exactly their type.
DUZEVU_API uint8_t ZADASetPropValueString(RuntimeObject* object, const char* name, stringStorage* value);
DUZEVU_API uint8_t ZADASetPropValuePtr(RuntimeObject* object, const char* name, void* value);
DUZEVU_API uint8_t ZADASetPropValueCString(RuntimeObject* object, const char* name, const char* value);
DUZEVU_API uint8_t ZADASetPropValueWString(RuntimeObject* object, const char* name, const wchar_t* value);
DUZEVU_API uint8_t ZADASetPropValuePString(RuntimeObject* object, const char* name, const uint8_t* value);
DUZEVU_API uint8_t ZADASetPropValueCFStringRef(RuntimeObject* object, const char* name, CFStringRef value);
// The value must be Nil or of the property's class or interface. Object and Variant take any.
DUZEVU_API uint8_t ZADASetPropValueObject(RuntimeObject* object, const char* name, RuntimeObject* value);

#endif
