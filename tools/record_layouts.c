// The records that compiled code shares with the library. ./dev check compiles this with 8- and 4-byte pointers, and
// the class catalogue takes from the SIZE lines the 4-byte size of each class whose instances are one of these records.

#include <stddef.h>

#include "duzevu/apple_events.h"
#include "duzevu/arrays.h"
#include "duzevu/database_engines.h"
#include "duzevu/exceptions.h"
#include "duzevu/names.h"
#include "duzevu/objects.h"
#include "duzevu/plugins.h"

#define SIZE(record, narrow, wide) _Static_assert(sizeof(record) == (sizeof(void*) == 4 ? narrow : wide), #record)
#define OFFSET(record, field, narrow, wide) \
  _Static_assert(offsetof(record, field) == (sizeof(void*) == 4 ? narrow : wide), #field)

SIZE(stringStorage, 20, 32);
SIZE(RuntimeObject, 24, 48);
SIZE(RuntimeMethod, 28, 48);
SIZE(RuntimeEvent, 24, 40);
SIZE(RuntimeProperty, 40, 72);
SIZE(RuntimeAttribute, 12, 24);
SIZE(RuntimeInterface, 12, 24);
SIZE(RuntimeClass, 76, 144);
SIZE(RuntimeDelegate, 44, 88);
SIZE(RuntimeExceptionObject, 36, 72);
SIZE(ObjCExceptionObject, 40, 80);
SIZE(AppleEventTemplateObject, 40, 80);
SIZE(WeakRefObject, 32, 64);
SIZE(RelocEntry, 16, 24);
SIZE(RuntimeArrayOps, 18 * 4, 18 * 8);
SIZE(ArrayCastWrapper, 40, 80);
SIZE(KRVXexport, 12, 24);
SIZE(KRVXmethodDefinition, 16, 32);
SIZE(KRVXproperty, 40, 80);
SIZE(KRVXevent, 8, 16);
SIZE(KRVXclassDefinition, 25 * 4, 25 * 8);
OFFSET(KRVXclassDefinition, dataOffset, 4 * 4, 4 * 8);
OFFSET(KRVXclassDefinition, sharedProperties, 21 * 4, 21 * 8);
SIZE(KRVXmoduleDefinition, 32, 64);
OFFSET(RuntimeArray, ops, 24, 48);
OFFSET(RuntimePlainArray, shape.upperBounds, 44, 76);
OFFSET(RuntimeStructureArray, shape.upperBounds, 52, 88);
SIZE(KRVXdbEngineDefinition, 104, 200);
OFFSET(KRVXdbEngineDefinition, getProperty, 68, 128);
OFFSET(KRVXdbEngineDefinition, prepare, 100, 192);
SIZE(KRVXdbCursorDefinition, 96, 184);
OFFSET(KRVXdbCursorDefinition, isEOF, 76, 144);
SIZE(PendingEdit, 12, 24);
SIZE(EditedField, 24, 48);
SIZE(RecordColumn, 16, 32);
SIZE(KRVXcolumnConstraints, 24, 40);
SIZE(selectColumn, 32, 56);
OFFSET(selectColumn, resolved, 28, 48);
