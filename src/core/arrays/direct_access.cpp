// The array calls of duzevu/compiled_code.h.

#include <cstring>

#include "base/errors.h"
#include "core/arrays/arrays.h"
#include "duzevu/compiled_code.h"

using namespace duzevu;

// Takes the highest index, not a count: 9 makes ten elements and -1 an empty array.
RuntimeArray* RuntimeArrayCreateSingleDimBoundedArray(int32_t elementType, int32_t upperBound) {
  return CreateArray(1, elementType, upperBound);
}

RuntimeCode RuntimeArrayDirectGetGetProc(RuntimeArray* array) { return array->ops->Get; }

// For one dimension this slot takes the array, the value and then the index, whereas the insert
// slot takes the index before the value.
RuntimeCode RuntimeArrayDirectGetSetProc(RuntimeArray* array) { return array->ops->Set; }

RuntimeCode RuntimeArrayDirectGetInsertProc(RuntimeArray* array) { return array->ops->Insert; }

int32_t RuntimeDirectReadIntArray(RuntimeArray* array, int32_t index) { return GetElement<int32_t>(array, index); }

// The slot locks the text before returning it, so the caller receives a reference that it must
// release.
stringStorage* RuntimeDirectReadStringArray(RuntimeArray* array, int32_t index) {
  return GetElement<stringStorage*>(array, index);
}

RuntimeObject* RuntimeDirectReadObjectArray(RuntimeArray* array, int32_t index) {
  return GetElement<RuntimeObject*>(array, index);
}

void RuntimeDirectReadStructureArray(RuntimeArray* array, int32_t index, void* structure) {
  Require(structure, "structure");
  // The slot gives null after raising for a bad index, and the caller's structure then stays as it
  // was.
  if (void* element = GetElement<void*>(array, index)) std::memmove(structure, element, array->ops->ElementSize(array));
}

void RuntimeDirectWriteObjectArray(RuntimeArray* array, RuntimeObject* value, int32_t index) {
  SetElement(array, index, value);
}

void RuntimeDirectWriteStructureArray(RuntimeArray* array, void* structure, int32_t index) {
  SetElement(array, index, structure);
}

void RuntimeIntArrayAppend(RuntimeArray* array, int32_t value) { AppendElement(array, value); }
