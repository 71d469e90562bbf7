// Arrays. Compiled code reads the table of operations out of the array and calls the slot that it needs.

#ifndef DUZEVU_ARRAYS_H
#define DUZEVU_ARRAYS_H

#include "duzevu/objects.h"

// The comment gives the type V in which a slot takes and returns an element.
typedef enum ArrayElementType {
  kArrayInteger,    // int32_t
  kArraySingle,     // float
  kArrayDouble,     // double
  kArrayString,     // stringStorage*
  kArrayObject,     // RuntimeObject*
  kArrayUInt8,      // int32_t
  kArrayInt8,       // int32_t
  kArrayUInt16,     // int32_t
  kArrayInt16,      // int32_t
  kArrayUInt32,     // uint32_t
  kArrayUInt64,     // uint64_t
  kArrayInt64,      // int64_t
  kArrayStructure,  // void*, the address of the bytes; what Get gives holds until the array changes its size
  kArrayPtr,        // void*
  kArrayColor,      // int32_t
  kArrayCurrency,   // int64_t
  kArrayBoolean     // int32_t
} ArrayElementType;

typedef struct RuntimeArray RuntimeArray;

// A null slot is an operation that this kind of array lacks. "..." stands for one int32_t a dimension. An index or a
// bound out of range raises OutOfBoundsException; growing beyond 2^31 - 1 bytes raises OutOfMemoryException.
typedef struct RuntimeArrayOps {
  RuntimeCode Get;           // V (array, ...)
  RuntimeCode Set;           // void (array, V value, ...)
  RuntimeCode GetUnchecked;  // as Get; the caller answers for the indices
  RuntimeCode SetUnchecked;  // as Set; the caller answers for the indices
  RuntimeCode Redim;         // void (array, ...)
  RuntimeCode Insert;        // void (array, int32_t index, V value)
  void (*Remove)(RuntimeArray* array, int32_t index);
  void (*Sort)(RuntimeArray* array);
  void (*SortWith)(RuntimeArray* array, ...);  // further arrays, then a null pointer
  RuntimeCode IndexOf;                         // int32_t (array, V value, int32_t start)
  void (*Shuffle)(RuntimeArray* array);
  int32_t (*UBound)(RuntimeArray* array, int32_t dimension);  // from 1; -1 asks for the number of dimensions
  RuntimeCode LockElement;                                    // void (V value)
  RuntimeCode UnlockElement;                                  // void (V value)
  void (*ReleaseStorage)(RuntimeArray* array);
  int32_t (*ElementSize)(RuntimeArray* array);
  ArrayElementType (*ElementType)(RuntimeArray* array);
  void* (*ElementClass)(RuntimeArray* array);  // a structure's name, owned by the caller, or a wrapper's RuntimeClass
} RuntimeArrayOps;

// What the three kinds of array start with.
DUZEVU_BEGIN_RECORD(RuntimeArray, RuntimeObject)
  const RuntimeArrayOps* ops;
  void* data;  // the first index varies fastest; null when there is no element
DUZEVU_END_RECORD

typedef struct ArrayShape {
  int32_t dimensions;
  int32_t bufferLength;    // in bytes, with the room that Insert has set aside
  int32_t growIncrement;   // the elements that Insert sets aside next
  int32_t upperBounds[1];  // one a dimension, -1 for an empty one
} ArrayShape;

DUZEVU_BEGIN_RECORD(RuntimePlainArray, RuntimeArray)
  ArrayShape shape;
DUZEVU_END_RECORD

DUZEVU_BEGIN_RECORD(RuntimeStructureArray, RuntimeArray)
  stringStorage* structureName;
  int32_t elementSize;
  ArrayShape shape;
DUZEVU_END_RECORD

// A view of an object array that checks the class of what is stored through it. Its own `data` goes stale.
DUZEVU_BEGIN_RECORD(ArrayCastWrapper, RuntimeArray)
  RuntimeArray* wrappedArray;
  RuntimeClass* targetClass;
DUZEVU_END_RECORD

// New arrays of zeroed elements; one int32_t upper bound a dimension follows.
DUZEVU_API RuntimeArray* CreateArray(int32_t dimensions, int32_t elementType, ...);
DUZEVU_API RuntimeArray* RuntimeCreateStructureArray(stringStorage* structureName, int32_t dimensions,
                                                     int32_t elementSize, ...);
// A wrapper, or the array itself when it is one already or there is nothing to check.
DUZEVU_API RuntimeArray* RuntimeCreateArrayCastWrapper(RuntimeArray* array, RuntimeClass* targetClass);

// The UBound slot, for the first or the given dimension. Nil raises NilObjectException.
DUZEVU_API int32_t RuntimeUBound(RuntimeArray* array);
DUZEVU_API int32_t RuntimeUBound2Param(RuntimeArray* array, int32_t dimension);

// An array is counted like any object.
DUZEVU_API void RuntimeLockArray(RuntimeArray* array);
DUZEVU_API void RuntimeUnlockArray(RuntimeArray* array);
DUZEVU_API void RuntimeLockUnlockArrays(RuntimeArray* newArray, RuntimeArray* oldArray);

#endif
