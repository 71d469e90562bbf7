// The records of the Database and RecordSet classes, and what the library's own cursors use of them: reading a value
// of the current row, and reporting an error through a Database.

#pragma once

#include <memory>

#include "core/objects/ref.h"
#include "duzevu/database_engines.h"
#include "text/string.h"
#include "text/string_map.h"

namespace duzevu {

struct DatabaseObject : RuntimeObject {
  void* handle;
  KRVXdbEngineDefinition* definition;
  string dataSourceName;  // what an unconnected Database connects through
  const void* connectData;
  int32_t connectDataLength;  // 0: no data source
  int32_t errorCode;          // the Database's own error; 0 for none
  string errorText;
  string databaseName;
  string host;
  string password;
  string userName;
  uint8_t connected;
};

// The columns of a cursor by name, made on the first look-up. A loop asks for the same few names row after row, mostly
// with the very same text, which is held so that it stays that text.
struct ColumnNames {
  StringMap<int32_t> columns{256};
  string lastName;
  int32_t lastColumn = 0;
};

struct DatabaseCursorObject : RuntimeObject {
  void* handle;  // null once closed
  int32_t rowCounter;
  Ref<DatabaseObject> owner;  // the Database whose SQLSelect made it
  KRVXdbCursorDefinition* definition;
  uint8_t eof;
  uint8_t bof;
  uint8_t editing;
  uint8_t empty;  // it had no row when made, so no move finds one
  PendingEdit* edits;
  string sql;
  std::unique_ptr<ColumnNames> columnNames;
  // A schema RecordSet's Database, which closes it first. No reference: the Database clears this.
  DatabaseObject* schemaOf;
};

// The bytes that a value of a fixed-size kind takes, whatever length the engine reported; -1 for the byte kinds,
// whose length the engine gives, and 0 for null and for codes without a value.
int32_t FixedValueSize(uint8_t type);

// One value of the cursor's current row, released when this goes. A cursor without columnValue, or one that writes
// nothing, leaves the preset type, no data and length 0. For the fixed-size kinds `length` is the size of the kind;
// data is null when there is no value.
class CursorValue {
 public:
  CursorValue(DatabaseCursorObject* cursor, int32_t column, uint8_t presetType = kDBTypeNull);
  CursorValue(const CursorValue&) = delete;
  CursorValue& operator=(const CursorValue&) = delete;
  ~CursorValue();

  uint8_t type = kDBTypeNull;
  const void* data = nullptr;
  int32_t length = 0;

 private:
  DatabaseCursorObject* cursor_;
  bool called_ = false;
};

// Sets the Database's own error, which hides the engine's until the next SQLExecute or SQLSelect.
void SetDatabaseError(DatabaseObject* database, int32_t code, string message);
// Clears the code and keeps the text, which the code alone makes meaningful.
void ClearDatabaseError(DatabaseObject* database);

}  // namespace duzevu
