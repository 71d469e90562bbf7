// The methods of the eighteen box classes, which a compiled program puts into their run-time classes. Each kind of box
// has <Kind>ObjectHash, and a <Kind>ObjectTo<Target> for each of its targets, such as DoubleObjectToString.

#ifndef DUZEVU_VARIANT_BOXES_H
#define DUZEVU_VARIANT_BOXES_H

#include "duzevu/variants.h"

// clang-format off
// Each list of targets calls X(Kind, Target, the target's C type).
#define DUZEVU_COMMON_TARGETS(X, K) \
  X(K, Int32, int32_t) X(K, UInt32, uint32_t) X(K, Int64, int64_t) X(K, UInt64, uint64_t) X(K, String, stringStorage*)
#define DUZEVU_NUMBER_TARGETS(X, K) \
  DUZEVU_COMMON_TARGETS(X, K) X(K, Boolean, uint8_t) X(K, Single, float) X(K, Double, double)

#define DUZEVU_COLOR_TARGETS(X, K)      DUZEVU_NUMBER_TARGETS(X, K) X(K, Color, int32_t)
#define DUZEVU_CURRENCY_TARGETS(X, K)   DUZEVU_NUMBER_TARGETS(X, K) X(K, Currency, int64_t)
#define DUZEVU_REAL_TARGETS(X, K)       DUZEVU_COLOR_TARGETS(X, K) X(K, Currency, int64_t)
#define DUZEVU_INTEGER_TARGETS(X, K)    DUZEVU_REAL_TARGETS(X, K) X(K, Ptr, void*)
#define DUZEVU_CSTRING_TARGETS(X, K)    DUZEVU_INTEGER_TARGETS(X, K) X(K, CString, const char*)
#define DUZEVU_WSTRING_TARGETS(X, K)    DUZEVU_INTEGER_TARGETS(X, K) X(K, WString, const wchar_t*)
#define DUZEVU_PSTRING_TARGETS(X, K)    DUZEVU_INTEGER_TARGETS(X, K) X(K, PString, const uint8_t*)
#define DUZEVU_CFSTRING_TARGETS(X, K)   DUZEVU_INTEGER_TARGETS(X, K) X(K, CFStringRef, CFStringRef)
#define DUZEVU_STRING_TARGETS(X, K)     DUZEVU_CSTRING_TARGETS(X, K) X(K, WString, const wchar_t*) \
                                        X(K, PString, const uint8_t*) X(K, CFStringRef, CFStringRef)
#define DUZEVU_PTR_TARGETS(X, K)        DUZEVU_COMMON_TARGETS(X, K) X(K, Ptr, void*)
#define DUZEVU_OSTYPE_TARGETS(X, K)     DUZEVU_COMMON_TARGETS(X, K) X(K, OSType, uint32_t)
#define DUZEVU_WINDOW_PTR_TARGETS(X, K) X(K, String, stringStorage*) X(K, WindowPtr, void*)
#define DUZEVU_STRUCTURE_TARGETS(X, K)  X(K, String, stringStorage*)

// X(Kind, its VariantType, its targets), in the order of registration.
#define DUZEVU_BOXES(X)                                      \
  X(String,      kTypeString,      DUZEVU_STRING_TARGETS)     \
  X(Int32,       kTypeInteger,     DUZEVU_INTEGER_TARGETS)    \
  X(UInt32,      kTypeInteger,     DUZEVU_INTEGER_TARGETS)    \
  X(Int64,       kTypeLong,        DUZEVU_INTEGER_TARGETS)    \
  X(UInt64,      kTypeLong,        DUZEVU_INTEGER_TARGETS)    \
  X(Single,      kTypeSingle,      DUZEVU_REAL_TARGETS)       \
  X(Double,      kTypeDouble,      DUZEVU_REAL_TARGETS)       \
  X(Color,       kTypeColor,       DUZEVU_COLOR_TARGETS)      \
  X(Boolean,     kTypeBoolean,     DUZEVU_COLOR_TARGETS)      \
  X(Structure,   kTypeStructure,   DUZEVU_STRUCTURE_TARGETS)  \
  X(Ptr,         kTypePtr,         DUZEVU_PTR_TARGETS)        \
  X(CString,     kTypeCString,     DUZEVU_CSTRING_TARGETS)    \
  X(WString,     kTypeWString,     DUZEVU_WSTRING_TARGETS)    \
  X(PString,     kTypePString,     DUZEVU_PSTRING_TARGETS)    \
  X(WindowPtr,   kTypeWindowPtr,   DUZEVU_WINDOW_PTR_TARGETS) \
  X(CFStringRef, kTypeCFStringRef, DUZEVU_CFSTRING_TARGETS)   \
  X(OSType,      kTypeOSType,      DUZEVU_OSTYPE_TARGETS)     \
  X(Currency,    kTypeCurrency,    DUZEVU_CURRENCY_TARGETS)
// clang-format on

// The box's value as the target, and its hash. A CFStringRef is locked once for the caller; a CString, WString or
// PString points into the box and lives as long as the box.
#define DUZEVU_DECLARE_BOX_CONVERSION(Kind, Target, Type) DUZEVU_API Type Kind##ObjectTo##Target(RuntimeObject* box);
#define DUZEVU_DECLARE_BOX(Kind, type, TARGETS) \
  TARGETS(DUZEVU_DECLARE_BOX_CONVERSION, Kind)  \
  DUZEVU_API int32_t Kind##ObjectHash(RuntimeObject* box);
DUZEVU_BOXES(DUZEVU_DECLARE_BOX)

// The name of the Structure that the box holds.
DUZEVU_API stringStorage* StructureObjectName(RuntimeObject* box);

// The destructor and the finalizer both release what the box still holds, so a program may run either or both.
DUZEVU_API void StringObjectDestructor(RuntimeObject* box);
DUZEVU_API void StringObjectFinalizer(RuntimeObject* box);
DUZEVU_API void StructureObjectDestructor(RuntimeObject* box);
DUZEVU_API void StructureObjectFinalizer(RuntimeObject* box);

#endif
