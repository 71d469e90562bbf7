// Classes for services that this system lacks: OLEObject and OLEParameter (COM automation), RegistryItem and the
// QuickTime checks. Programs that use them build and run; OLE members raise OLEException "OLE not supported on this
// platform." with ErrorNumber 1, RegistryItem's constructors raise RegistryAccessErrorException, and everything else
// gives an empty value.

#ifndef DUZEVU_UNSUPPORTED_CLASSES_H
#define DUZEVU_UNSUPPORTED_CLASSES_H

#include "duzevu/arrays.h"
#include "duzevu/objects.h"

DUZEVU_OPAQUE(OLEObjectData);
DUZEVU_OPAQUE(OLEParameterData);
DUZEVU_OPAQUE(RegistryItemData);
DUZEVU_OPAQUE(QuicktimeInstallStatusObject);

// ---- OLEObject ----

// Raises the OLEException that all OLE members raise.
DUZEVU_API void RaiseOLENotSupported(void);
// The constructors raise nothing and leave the object empty; the destructor drops its value.
DUZEVU_API void OLEObjectConstructor(OLEObjectData* self);
DUZEVU_API void OLEObjectDestructor(OLEObjectData* self);
DUZEVU_API void OLEObjectProgramIDConstructor(OLEObjectData* self, stringStorage* programID);
DUZEVU_API void OLEObjectNewInstanceConstructor(OLEObjectData* self, stringStorage* programID, uint8_t newInstance);
// These raise.
DUZEVU_API RuntimeObject* OLEObjectInvoke(OLEObjectData* self, stringStorage* name);
DUZEVU_API void OLEObjectInvokeNoReturnValue(OLEObjectData* self, stringStorage* name);
DUZEVU_API RuntimeObject* OLEObjectInvokeWithParams(OLEObjectData* self, stringStorage* name, RuntimeArray* parameters);
DUZEVU_API void OLEObjectInvokeWithParamsNoReturnValue(OLEObjectData* self, stringStorage* name,
                                                       RuntimeArray* parameters);
DUZEVU_API RuntimeObject* OLEObjectPropertyGetter(OLEObjectData* self, stringStorage* name);
DUZEVU_API void OLEObjectPropertySetter(OLEObjectData* self, stringStorage* name, RuntimeObject* value);
DUZEVU_API void OLEObjectPropertySetterWithValue(OLEObjectData* self, stringStorage* name, uint8_t byValue,
                                                 RuntimeObject* value);
DUZEVU_API void OLEObjectPropertySetterWithParameters(OLEObjectData* self, stringStorage* name,
                                                      RuntimeArray* parameters, RuntimeObject* value);
DUZEVU_API RuntimeObject* OLEObjectPropertyArrayGetter(OLEObjectData* self, stringStorage* name);
DUZEVU_API RuntimeObject* OLEObjectPropertyArrayWithParametersGetter(OLEObjectData* self, stringStorage* name,
                                                                     RuntimeArray* parameters);
DUZEVU_API RuntimeObject* OLEObjectOperatorLookup(OLEObjectData* self, stringStorage* memberName,
                                                  RuntimeArray* parameters);
DUZEVU_API void OLEObjectNoReturnOperatorLookup(OLEObjectData* self, stringStorage* memberName,
                                                RuntimeArray* parameters);
DUZEVU_API void OLEObjectOperatorLookupSetterWithParameters(OLEObjectData* self, stringStorage* memberName,
                                                            RuntimeArray* parameters, RuntimeObject* value);
// The operators work on the object's held value: there is none here, so they act as on Nil.
DUZEVU_API RuntimeObject* OLEObjectOperatorConvert(OLEObjectData* self);
DUZEVU_API int32_t OLEObjectOperatorCompare(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorAdd(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorAddRight(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorSubtract(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorSubtractRight(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorMultiply(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorMultiplyRight(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorDivide(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorDivideRight(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorIntegerDivide(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorIntegerDivideRight(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorModulo(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorModuloRight(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorNegate(OLEObjectData* self);
// Also the Right forms, whose operands need no exchange.
DUZEVU_API RuntimeObject* OLEObjectOperatorAnd(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorOr(OLEObjectData* self, RuntimeObject* other);
DUZEVU_API RuntimeObject* OLEObjectOperatorNot(OLEObjectData* self);
// "".
DUZEVU_API stringStorage* OLEObjectTypeName(OLEObjectData* self);
// There are no COM values: nil, 0 and null.
DUZEVU_API RuntimeObject* COMVARIANTToKXVariant(const void* comVariant);
DUZEVU_API int32_t KXVariantToCOMVARIANT(RuntimeObject* variant, void* comVariant);
DUZEVU_API void* OLEObjectGetHandle(OLEObjectData* self);

// ---- OLEParameter. Assigning Value or ValueArray holds the new one before it lets go of the old. ----

// The held values, which the destructor drops.
DUZEVU_API RuntimeObject* OLEParameterValueGetter(OLEParameterData* self);
DUZEVU_API void OLEParameterValueSetter(OLEParameterData* self, RuntimeObject* value);
DUZEVU_API void OLEParameterValueArraySetter(OLEParameterData* self, RuntimeArray* values);
DUZEVU_API void OLEParameterDestructor(OLEParameterData* self);

// ---- RegistryItem. The constructors raise; the other members find nothing. ----

// The members of a registry key, which never has a value, a child or a parent.
DUZEVU_API void RegistryItemPathCtor(RegistryItemData* self, stringStorage* path, uint8_t create);
DUZEVU_API void RegistryItemCopyCtor(RegistryItemData* self, RegistryItemData* source);
DUZEVU_API void RegistryItemDestructor(RegistryItemData* self);
DUZEVU_API RegistryItemData* RegistryItemAddFolder(RegistryItemData* self, stringStorage* name);
DUZEVU_API void RegistryItemDelete(RegistryItemData* self, stringStorage* name);
DUZEVU_API RuntimeObject* RegistryItemValueGetter(RegistryItemData* self, stringStorage* name);
DUZEVU_API void RegistryItemValueSetter(RegistryItemData* self, stringStorage* name, RuntimeObject* value);
DUZEVU_API RuntimeObject* RegistryItemNumValueGetter(RegistryItemData* self, int32_t index);
DUZEVU_API void RegistryItemNumValueSetter(RegistryItemData* self, int32_t index, RuntimeObject* value);
DUZEVU_API RuntimeObject* RegistryItemDefaultValueGetter(RegistryItemData* self);
DUZEVU_API void RegistryItemDefaultValueSetter(RegistryItemData* self, intptr_t unused, RuntimeObject* value);
DUZEVU_API RegistryItemData* RegistryItemChild(RegistryItemData* self, stringStorage* name);
DUZEVU_API RegistryItemData* RegistryItemItem(RegistryItemData* self, int32_t index);
DUZEVU_API stringStorage* RegistryItemNameGetter(RegistryItemData* self, int32_t index);
DUZEVU_API int32_t RegistryItemKeyTypeGetter(RegistryItemData* self, int32_t index);
DUZEVU_API RegistryItemData* RegistryParentGetter(RegistryItemData* self);
DUZEVU_API int32_t RegistryItemKeyCountGetter(RegistryItemData* self);
DUZEVU_API int32_t RegistryItemFolderCountGetter(RegistryItemData* self);
DUZEVU_API stringStorage* RegistryItemPathGetter(RegistryItemData* self);

// ---- QuickTime, which this system never has ----

// False: nothing loads QuickTime.
DUZEVU_API uint8_t IsQuicktimeLoaded(void);
DUZEVU_API uint8_t IsQT25Installed(void);
DUZEVU_API uint8_t IsQT30Installed(void);
// Whether Gestalt knows QuickTime, and its version then where `version` is not null; the first argument is not used.
DUZEVU_API uint8_t IsQuicktimeInstalled(uint8_t unused, int32_t* version);
// Both False.
DUZEVU_API uint8_t IsQuicktimeExportersAvailable(void);
DUZEVU_API uint8_t QTInstalledGetter(QuicktimeInstallStatusObject* self);

#endif
