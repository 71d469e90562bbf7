// Accessors for properties that are plain fields. The property's argument is the field's offset in the object.

#ifndef DUZEVU_ACCESSORS_H
#define DUZEVU_ACCESSORS_H

#include "duzevu/arrays.h"

// An unsigned 8-bit field as an Integer.
DUZEVU_API int32_t byteGetter(RuntimeObject* object, intptr_t offset);
DUZEVU_API void byteSetter(RuntimeObject* object, intptr_t offset, int32_t value);
// A signed 16-bit field as an Integer.
DUZEVU_API int32_t shortGetter(RuntimeObject* object, intptr_t offset);
DUZEVU_API void shortSetter(RuntimeObject* object, intptr_t offset, int32_t value);

// Fields of the value's own type.
DUZEVU_API uint8_t boolGetter(RuntimeObject* object, intptr_t offset);
DUZEVU_API void boolSetter(RuntimeObject* object, intptr_t offset, uint8_t value);
DUZEVU_API int32_t intGetter(RuntimeObject* object, intptr_t offset);
DUZEVU_API void intSetter(RuntimeObject* object, intptr_t offset, int32_t value);
DUZEVU_API int64_t int64Getter(RuntimeObject* object, intptr_t offset);
DUZEVU_API void int64Setter(RuntimeObject* object, intptr_t offset, int64_t value);
DUZEVU_API float singleGetter(RuntimeObject* object, intptr_t offset);
DUZEVU_API void singleSetter(RuntimeObject* object, intptr_t offset, float value);
DUZEVU_API double doubleGetter(RuntimeObject* object, intptr_t offset);
DUZEVU_API void doubleSetter(RuntimeObject* object, intptr_t offset, double value);

// Fields that hold a reference.
DUZEVU_API stringStorage* stringGetter(RuntimeObject* object, intptr_t offset);
DUZEVU_API void stringSetter(RuntimeObject* object, intptr_t offset, stringStorage* value);
DUZEVU_API RuntimeObject* objGetter(RuntimeObject* object, intptr_t offset);
DUZEVU_API void objSetter(RuntimeObject* object, intptr_t offset, RuntimeObject* value);
DUZEVU_API RuntimeArray* arrayGetter(RuntimeObject* object, intptr_t offset);
DUZEVU_API void arraySetter(RuntimeObject* object, intptr_t offset, RuntimeArray* value);

// Other names for stringGetter and stringSetter.
DUZEVU_API stringStorage* StringToSSGetter(RuntimeObject* object, intptr_t offset);
DUZEVU_API void SSToStringSetter(RuntimeObject* object, intptr_t offset, stringStorage* value);

#endif
