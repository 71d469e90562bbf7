// SQLSelect: the engine's own SELECT when it has one.

#include "database/database_classes.h"

using namespace duzevu;

DatabaseCursorObject* databaseSQLSelect(DatabaseObject* self, stringStorage* sql) {
  ClearDatabaseError(self);
  if (!demandConnectDatabase(self)) return nullptr;
  if (!self->definition || !self->definition->sqlSelect) return nullptr;
  DatabaseCursorObject* result = self->definition->sqlSelect(self->handle, sql);
  if (result) {
    result->sql = string(sql);
    result->owner = Ref(self);
    result->columnNames.reset();
  }
  return result;
}
