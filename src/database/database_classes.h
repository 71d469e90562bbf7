// The database classes, and what they share beyond the records of database_objects.h.

#pragma once

#include <optional>

#include "binding/interfaces.h"
#include "binding/notifiers.h"
#include "core/definitions/registry.h"
#include "database/database_objects.h"
#include "duzevu/database.h"

namespace duzevu {

struct DatabaseFieldObject : RuntimeObject {
  Ref<DatabaseCursorObject> cursor;
  int32_t column;  // from 0
};

struct DatabaseRecordObject : RuntimeObject {
  RecordColumn* columns;  // newest first; each node holds a reference on its name and its value
};

// The members go in the reverse of their order here: the Database first, then the result, then the receivers.
struct DatabaseQueryObject : RuntimeObject {
  ListDataNotifierHandler receivers;
  Ref<ScrollableCursorObject> result;
  string parameter;
  string sqlQuery;
  uint16_t ran;
  uint32_t runs;  // begun so far
  Ref<DatabaseObject> database;
};

// Registers Database, DatabaseCursor, DatabaseCursorField, RecordSet, DatabaseField, DatabaseRecord and
// ScrollableCursor. DatabaseQuery goes with the control classes.
void CreateDatabaseClasses();

ObjectDefinition* DatabaseClass();
ObjectDefinition* DatabaseCursorClass();
ObjectDefinition* RecordSetClass();
ObjectDefinition* DatabaseCursorFieldClass();
ObjectDefinition* DatabaseFieldClass();
ObjectDefinition* DatabaseRecordClass();
ObjectDefinition* ScrollableCursorClass();
ObjectDefinition* DatabaseQueryClass();

// Connects a Database that is not connected, through its data source; false when it cannot.
bool demandConnectDatabase(DatabaseObject* database);

// Records the text as the column's edit, while the RecordSet is editing.
void RecordPendingEdit(DatabaseCursorObject* cursor, int32_t column, const string& text);
// What Field(column + 1).StringValue reads on the current row, its pending edit or its value, without making the Field.
string CurrentFieldText(DatabaseCursorObject* cursor, int32_t column);
// The column's edit, if it has one.
std::optional<string> PendingEditOf(DatabaseCursorObject* cursor, int32_t column);

// A new DatabaseRecord; its columns, when given, are appended in order.
Ref<DatabaseRecordObject> NewDatabaseRecord();
void AppendRecordColumn(DatabaseRecordObject* record, string name, string value, int32_t type);

}  // namespace duzevu
