// What the built-in SELECT engine uses of the RecordSet class, which stands above it. The Database side fills this
// once with its own functions; the tests fill it with a small RecordSet of their own.

#pragma once

#include "database/database_objects.h"

namespace duzevu {

struct SelectCalls {
  // A RecordSet with a reference, already on its first row; nil for a null handle.
  DatabaseCursorObject* (*wrap)(void* handle, KRVXdbCursorDefinition* definition);
  void (*moveNext)(DatabaseCursorObject* cursor);
  uint8_t (*isEOF)(DatabaseCursorObject* cursor);
  void (*deleteRecord)(DatabaseCursorObject* cursor);
  // The StringValue of the current row's 0-based column, with a reference.
  stringStorage* (*fieldText)(DatabaseCursorObject* cursor, int32_t column);
  // Assigns the StringValue of a 0-based column while the RecordSet is editing, and writes the edits back.
  void (*setFieldText)(DatabaseCursorObject* cursor, int32_t column, stringStorage* value);
  void (*update)(DatabaseCursorObject* cursor);
};

}  // namespace duzevu
