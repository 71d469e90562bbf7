// Small services that compiled code calls instead of spelling them out.

#ifndef DUZEVU_COMPILED_CODE_H
#define DUZEVU_COMPILED_CODE_H

#include "duzevu/arrays.h"

// Raises NilObjectException.
DUZEVU_API void RuntimeNilObject(void);

// Toward zero. Out of range and NaN give the smallest Integer.
DUZEVU_API int32_t FPToInt(double value);
DUZEVU_API int32_t SingleToInt(float value);
DUZEVU_API double IntToFP(int32_t value);

// 0 for text that is no unsigned number, 1 for an Integer or an "&h", "&o" or "&b" literal, 2 for any other number.
DUZEVU_API int32_t RuntimeTypeOfNumeric(stringStorage* text);
// Bytes as pairs of hexadecimal digits, and back.
DUZEVU_API stringStorage* RuntimeEncodeHex(stringStorage* bytes, uint8_t withSpaces);
DUZEVU_API stringStorage* RuntimeDecodeHex(stringStorage* text);

// ---- Calls through a function pointer, with integer or pointer words ----

// Calls the function with the words; the letters after "_" say whether it returns a Boolean, a word or an Integer.
DUZEVU_API uint8_t CallFunctioni_b(RuntimeCode function, intptr_t a);
DUZEVU_API uint8_t CallFunctionii_b(RuntimeCode function, intptr_t a, intptr_t b);
DUZEVU_API uint8_t CallFunctioniii_b(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c);
DUZEVU_API uint8_t CallFunctioniiii_b(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c, intptr_t d);
DUZEVU_API intptr_t CallFunctioni_v(RuntimeCode function, intptr_t a);
DUZEVU_API intptr_t CallFunctionii_v(RuntimeCode function, intptr_t a, intptr_t b);
DUZEVU_API intptr_t CallFunctioniii_v(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c);
DUZEVU_API intptr_t CallFunctioniiii_v(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c, intptr_t d);
DUZEVU_API int32_t CallFunctioni_i(RuntimeCode function, intptr_t a);

// ---- One-dimensional arrays, for callers that do not read the table of operations themselves ----

// A new array of zeroed elements from 0 to the bound; Nil after raising OutOfMemoryException.
DUZEVU_API RuntimeArray* RuntimeArrayCreateSingleDimBoundedArray(int32_t elementType, int32_t upperBound);

// The slots Get, Set and Insert.
DUZEVU_API RuntimeCode RuntimeArrayDirectGetGetProc(RuntimeArray* array);
DUZEVU_API RuntimeCode RuntimeArrayDirectGetSetProc(RuntimeArray* array);
DUZEVU_API RuntimeCode RuntimeArrayDirectGetInsertProc(RuntimeArray* array);

// Read, write or append one element through the array's own slots, which check the index.
DUZEVU_API int32_t RuntimeDirectReadIntArray(RuntimeArray* array, int32_t index);
DUZEVU_API stringStorage* RuntimeDirectReadStringArray(RuntimeArray* array, int32_t index);
DUZEVU_API RuntimeObject* RuntimeDirectReadObjectArray(RuntimeArray* array, int32_t index);
// Copies the element's bytes; after raising, none.
DUZEVU_API void RuntimeDirectReadStructureArray(RuntimeArray* array, int32_t index, void* structure);
DUZEVU_API void RuntimeDirectWriteObjectArray(RuntimeArray* array, RuntimeObject* value, int32_t index);
DUZEVU_API void RuntimeDirectWriteStructureArray(RuntimeArray* array, void* structure, int32_t index);
DUZEVU_API void RuntimeIntArrayAppend(RuntimeArray* array, int32_t value);

#endif
