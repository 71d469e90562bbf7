// Reading one value of a cursor's current row, and a Database's own error.

#include "database/database_objects.h"

namespace duzevu {

int32_t FixedValueSize(uint8_t type) {
  switch (type) {
    case kDBTypeShort: return 2;
    case kDBTypeLong:
    case kDBTypeFloat: return 4;
    case kDBTypeDouble:
    case kDBTypeCurrency:
    case kDBTypeInt64: return 8;
    case kDBTypeDate:
    case kDBTypeTime: return 6;
    case kDBTypeTimeStamp: return 12;
    case kDBTypeBoolean: return 1;
    case kDBTypeStringObject: return sizeof(stringStorage*);
    case kDBTypeBinary:
    case kDBTypeText:
    case kDBTypeBlob:
    case kDBTypeString:
    case kDBTypeBytes: return -1;
    default: return 0;
  }
}

CursorValue::CursorValue(DatabaseCursorObject* cursor, int32_t column, uint8_t presetType)
    : type(presetType), cursor_(cursor) {
  if (!cursor || !cursor->handle || !cursor->definition || !cursor->definition->columnValue) return;
  called_ = true;
  cursor->definition->columnValue(cursor->handle, column, &data, &type, &length);
  // Engines need give a length only for the byte kinds; codes without a layout keep what was written, for NativeValue.
  int32_t size = FixedValueSize(type);
  if (size > 0) length = size;
  if (type == kDBTypeNull || length < 0) data = nullptr;
  if (!data) length = 0;
}

CursorValue::~CursorValue() {
  // The cursor may have been closed by what the caller did with the value.
  if (called_ && cursor_->handle && cursor_->definition->releaseValue)
    cursor_->definition->releaseValue(cursor_->handle);
}

void SetDatabaseError(DatabaseObject* database, int32_t code, string message) {
  if (!database) return;
  database->errorCode = code;
  database->errorText = std::move(message);
}

void ClearDatabaseError(DatabaseObject* database) {
  if (database) database->errorCode = 0;
}

}  // namespace duzevu
