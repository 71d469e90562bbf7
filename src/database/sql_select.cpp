// SQLSelect: the engine's own SELECT when it has one, and otherwise the built-in engine over its table cursors.

#include "database/database_classes.h"
#include "database/select/execution.h"

using namespace duzevu;

namespace {

// A value's text as a program reads it through Field(index).StringValue.
stringStorage* FieldText(DatabaseCursorObject* cursor, int32_t column) {
  Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByIndex(cursor, column + 1));
  return field ? cursorFieldStringValueGetter(field.get()) : nullptr;
}

// The text goes in as an edit of its own; the marker of an empty text stays, so that the write-back keeps it.
void SetFieldText(DatabaseCursorObject* cursor, int32_t column, stringStorage* value) {
  RecordPendingEdit(cursor, column, string(value));
}

// The built-in engine's cursors are RecordSets like any engine's, on the shutdown list from the start.
const SelectCalls kRecordSetCalls = {
    KRVXdbCursorFromDBCursor,
    cursorMoveNext,
    cursorEOFGetter,
    cursorDeleteRecord,
    FieldText,
    SetFieldText,
    cursorUpdate,
};

}  // namespace

DatabaseCursorObject* databaseSQLSelect(DatabaseObject* self, stringStorage* sql) {
  ClearDatabaseError(self);
  if (!demandConnectDatabase(self)) return nullptr;
  if (!self->definition) return nullptr;
  if (!self->definition->sqlSelect) return BuiltInSelect(kRecordSetCalls, self, string(sql));
  DatabaseCursorObject* result = self->definition->sqlSelect(self->handle, sql);
  if (result) {
    result->sql = string(sql);
    result->owner = Ref(self);
    result->columnNames.reset();
  }
  return result;
}
