// SQLSelect: the engine's own SELECT when it has one, and otherwise the built-in engine over its table cursors.

#include "database/database_classes.h"
#include "database/select/execution.h"
#include "database/sql_text.h"

using namespace duzevu;

DatabaseCursorObject* databaseSQLSelect(DatabaseObject* self, stringStorage* sql) {
  ClearDatabaseError(self);
  if (!demandConnectDatabase(self) || !ReadableTexts(self, {sql})) return nullptr;
  if (!self->definition) return nullptr;
  if (!self->definition->sqlSelect) return BuiltInSelect(self, string(sql));
  DatabaseCursorObject* result = self->definition->sqlSelect(self->handle, sql);
  if (result) {
    result->sql = string(sql);
    result->owner = Ref(self);
    result->columnNames.reset();
  }
  return result;
}
