// The Database class: the program's handle on one engine database, connected on demand and closed at the end.

#include <cstring>

#include "base/byte_order.h"
#include "core/definitions/class_table.h"
#include "database/database_classes.h"
#include "database/engines.h"
#include "database/sql_text.h"
#include "platform/files/resource_file.h"
#include "platform/files/resource_format.h"

namespace duzevu {

namespace {

// The engine's operation, when the Database has a definition that offers it.
template <class Slot>
Slot Operation(const DatabaseObject* database, Slot KRVXdbEngineDefinition::*slot) {
  // Null stands for three cases at once: no Database, no definition, or a slot that the engine
  // left empty. Callers therefore test one pointer, and a non-null slot also proves that the
  // Database itself is not null.
  return database && database->definition ? database->definition->*slot : nullptr;
}

// A schema RecordSet belongs to no statement, but it must not outlive its Database's engine.
DatabaseCursorObject* Schema(DatabaseObject* database, DatabaseCursorObject* result) {
  // A null result or an object of another class passes through unmarked.
  if (result && ObjectIsa(AsObject(result), RecordSetClass())) result->schemaOf = database;
  return result;
}

// Commit or Rollback, through the engine's slot or else as SQL. Either goes straight to the engine, so the Database's
// own error stays. A closed Database's handle is the engine's no more.
void EndTransaction(DatabaseObject* database, void (*KRVXdbEngineDefinition::*slot)(void*), const char* sql) {
  // Unlike the queries, this does not connect on demand: with no open connection there is no
  // transaction to end.
  if (!database || !database->connected) return;
  if (auto end = Operation(database, slot)) {
    end(database->handle);
  } else if (auto execute = Operation(database, &KRVXdbEngineDefinition::sqlExecute)) {
    // The temporary string lives until the end of the full expression, so its storage outlasts the
    // engine's call.
    execute(database->handle, string(sql).get());
  }
}

}  // namespace

// Connects by making a second Database through the data source and moving its handle and
// definition into this one. The program's object keeps its identity, so references to it remain
// valid.
bool demandConnectDatabase(DatabaseObject* database) {
  if (!database) return false;
  // Both are tested because databaseClose keeps the handle and clears only the flag; a handle
  // alone does not mean an open connection.
  if (database->handle && database->connected) return true;
  // Without stored connect data there is nothing to connect with. A Database wrapped around an
  // engine's handle gets none in KRVXdbDatabaseFromDBDatabase, so this function does not reopen it
  // after a close.
  if (database->connectDataLength == 0) return false;
  Ref<DatabaseObject> connection =
      connectDatabase(database->dataSourceName, database->connectData, database->connectDataLength);
  if (!connection) return false;
  database->connected = true;
  database->handle = std::exchange(connection->handle, nullptr);
  database->definition = std::exchange(connection->definition, nullptr);
  // The handle now belongs to this Database. Clearing the flag makes the temporary's destructor
  // skip the branch of databaseClose that would close it.
  connection->connected = false;
  connection = nullptr;  // its destruction unlists it and calls nothing: it has no definition now
  // Removing before adding keeps a Database that is still listed from being entered twice.
  removeDBShutdownContextDatabase(database);
  addDBShutdownContextDatabase(getDBShutdownContext(), database);
  return true;
}

void CreateDatabaseClasses() {
  addIntrinsicClass(DatabaseClass);
  addIntrinsicClass(DatabaseCursorClass);
  addIntrinsicClass(DatabaseCursorFieldClass);
  addIntrinsicClass(RecordSetClass);
  addIntrinsicClass(DatabaseFieldClass);
  addIntrinsicClass(DatabaseRecordClass);
  addIntrinsicClass(ScrollableCursorClass);
}

// The three error properties have getters and no setter, and are worked out at each read from the
// Database's own error or the engine's. The name, host, password and user fields are bound
// straight to members, so assigning them does not connect or reconnect.
ObjectDefinition* DatabaseClass() {
  return DefineClass<DatabaseObject>("Database", [](auto& table) {
    table.Initializer(LINK(DatabaseConstructor));
    table.Finalizer(LINK(databaseDestructor));
    table.Property("Error", booleanType, LINK(databaseErrorGetter));
    table.Property("ErrorCode", integerType, LINK(databaseErrorCodeGetter));
    table.Property("ErrorMessage", stringType, LINK(databaseErrorStringGetter));
    table.Field("DatabaseName", stringType, &DatabaseObject::databaseName);
    table.Field("Host", stringType, &DatabaseObject::host);
    table.Field("Password", stringType, &DatabaseObject::password);
    table.Field("UserName", stringType, &DatabaseObject::userName);
    table.Sub("SQLExecute", LINK(databaseSQLExecute), Param("sqlString", stringType));
    table.Function("SQLSelect", RecordSetClass, LINK(databaseSQLSelect), Param("sqlString", stringType));
    table.Sub("InsertRecord", LINK(databaseInsertRecord), Param("tableName", stringType),
              Param("dbRecord", DatabaseRecordClass));
    table.Function("TableSchema", RecordSetClass, LINK(databaseTableSchema));
    table.Function("FieldSchema", RecordSetClass, LINK(databaseFieldSchema), Param("tableName", stringType));
    table.Function("IndexSchema", RecordSetClass, LINK(databaseIndexSchema), Param("tableName", stringType));
    table.Sub("Commit", LINK(databaseCommit));
    table.Sub("Rollback", LINK(databaseRollback));
    table.Function("GetProperty", stringType, LINK(getDatabaseProperty), Param("v", stringType));
    table.Sub("Close", LINK(databaseClose));
    table.Function("Connect", booleanType, LINK(DatabaseConnect));
  });
}

}  // namespace duzevu

using namespace duzevu;

// Wraps a connection that is already open, so it is marked connected and listed for shutdown at
// once. The caller receives the reference that Detach gives up. A null handle gives null.
DatabaseObject* KRVXdbDatabaseFromDBDatabase(void* handle, KRVXdbEngineDefinition* definition) {
  if (!handle) return nullptr;
  Ref<DatabaseObject> database = NewInstance<DatabaseObject>(DatabaseClass());
  if (!database) return nullptr;
  database->handle = handle;
  database->definition = definition;
  database->connected = true;
  addDBShutdownContextDatabase(getDBShutdownContext(), database.get());
  return database.Detach();
}

// A nonzero code set here hides the engine's own error until a later SQLExecute or InsertRecord
// clears it.
void ZADADatabaseSetError(DatabaseObject* database, int32_t code, const char* message) {
  SetDatabaseError(database, code, message);
}

// Does not connect on demand; a Database that is not connected gives null.
void* DatabasePrepare(DatabaseObject* database, stringStorage* sql) {
  auto prepare = Operation(database, &KRVXdbEngineDefinition::prepare);
  return prepare && database->connected ? prepare(database->handle, sql) : nullptr;
}

// The resource holds a big-endian 32-bit name length, the name, a big-endian 32-bit data length
// and the data. With 20 bytes and a name of 5, the data length is at offset 9, the data starts at
// 13, and at most 7 bytes of data fit. A length that runs past the end gives null.
DatabaseObject* RuntimeGetDatabaseFromResource(int16_t resourceID) {
  const Resource* resource = ResourceView(kResourceChain).Find(FourCharCode("DBAS"), resourceID);
  if (!resource) return nullptr;
  // A copy: the connect function may change the resources, and keeps nothing of the data.
  std::string bytes = resource->data;
  uint64_t size = bytes.size();
  // The two length fields alone take 8 bytes. This test also keeps the unsigned size - 8 below
  // from wrapping.
  if (size < 8) return nullptr;
  uint64_t nameLength = LoadBigEndian<uint32_t>(bytes.data());
  if (nameLength > size - 8) return nullptr;
  uint64_t dataLength = LoadBigEndian<uint32_t>(bytes.data() + 4 + nameLength);
  // Subtracting from the size, not adding to the lengths, keeps the test free of overflow. The
  // upper bound is there because connectDatabase takes the length as an int32_t.
  if (dataLength > size - 8 - nameLength || dataLength > INT32_MAX) return nullptr;
  string name(std::string_view(bytes).substr(4, nameLength), kEncodingUnknown);
  return connectDatabase(name, bytes.data() + 8 + nameLength, static_cast<int32_t>(dataLength)).Detach();
}

void DatabaseConstructor(DatabaseObject*) {}

void databaseDestructor(DatabaseObject* self) {
  databaseClose(self);
  // Closing does this only while connected; the schema cursors point at this object, and the list must not.
  closeDBShutdownContextCursorsForDatabase(self);
  removeDBShutdownContextDatabase(self);
  // The steps above still use the definition and the handle, so the members go after them.
  DestroyMembersLast(self);
}

uint8_t databaseErrorGetter(DatabaseObject* self) { return databaseErrorCodeGetter(self) != 0; }

// The Database's own code comes first, and the engine is asked only when that is zero. This works
// after Close too, as the handle and definition stay.
int32_t databaseErrorCodeGetter(DatabaseObject* self) {
  if (!self) return 0;
  if (self->errorCode) return self->errorCode;
  auto code = Operation(self, &KRVXdbEngineDefinition::getErrorCode);
  return code ? code(self->handle) : 0;
}

stringStorage* databaseErrorStringGetter(DatabaseObject* self) {
  if (!self) return nullptr;
  // The code decides whether the text counts: ClearDatabaseError resets only the code and leaves
  // the old text behind.
  if (self->errorCode) return self->errorText.ExtractStringStorage();
  auto message = Operation(self, &KRVXdbEngineDefinition::getErrorMessage);
  return message ? message(self->handle) : nullptr;
}

void databaseSQLExecute(DatabaseObject* self, stringStorage* sql) {
  // An old code of the Database's own would otherwise hide what the engine reports for this
  // statement.
  ClearDatabaseError(self);
  if (!demandConnectDatabase(self) || !ReadableTexts(self, {sql})) return;
  if (auto execute = Operation(self, &KRVXdbEngineDefinition::sqlExecute)) execute(self->handle, sql);
}

// Hands the columns to the engine's addRecord when there is one, and otherwise builds an INSERT
// statement and runs it as SQL. A Nil record does nothing beyond clearing the error.
void databaseInsertRecord(DatabaseObject* self, stringStorage* table, DatabaseRecordObject* record) {
  // The error that follows is this insert's, not an earlier refusal's.
  ClearDatabaseError(self);
  if (!record || !demandConnectDatabase(self)) return;
  if (auto add = Operation(self, &KRVXdbEngineDefinition::addRecord)) {
    if (!ReadableTexts(self, {table})) return;
    // The names and values are checked before the engine is called, so one unreadable text keeps
    // the whole record from it.
    for (RecordColumn* column = record->columns; column; column = column->next) {
      if (!ReadableTexts(self, {column->name, column->value})) return;
    }
    add(self->handle, table, record->columns);
    return;
  }
  SQLText sql = InsertStatement(table, record->columns);
  // Returning here keeps the reported error; databaseSQLExecute would clear it as its first step.
  if (sql.ReportTo(self)) return;
  databaseSQLExecute(self, sql.text.get());
}

// Connects on demand. Null means that there was no connection, that the engine has no such slot,
// or that the engine gave no result. FieldSchema and IndexSchema work the same way, with a table
// name.
DatabaseCursorObject* databaseTableSchema(DatabaseObject* self) {
  if (!demandConnectDatabase(self)) return nullptr;
  auto schema = Operation(self, &KRVXdbEngineDefinition::getTableSchema);
  return schema ? Schema(self, schema(self->handle)) : nullptr;
}

DatabaseCursorObject* databaseFieldSchema(DatabaseObject* self, stringStorage* table) {
  if (!demandConnectDatabase(self)) return nullptr;
  auto schema = Operation(self, &KRVXdbEngineDefinition::getFieldSchema);
  return schema ? Schema(self, schema(self->handle, table)) : nullptr;
}

DatabaseCursorObject* databaseIndexSchema(DatabaseObject* self, stringStorage* table) {
  if (!demandConnectDatabase(self)) return nullptr;
  auto schema = Operation(self, &KRVXdbEngineDefinition::getIndexSchema);
  return schema ? Schema(self, schema(self->handle, table)) : nullptr;
}

void databaseCommit(DatabaseObject* self) { EndTransaction(self, &KRVXdbEngineDefinition::commit, "commit"); }

void databaseRollback(DatabaseObject* self) { EndTransaction(self, &KRVXdbEngineDefinition::rollback, "rollback"); }

stringStorage* getDatabaseProperty(DatabaseObject* self, stringStorage* name) {
  if (!demandConnectDatabase(self)) return nullptr;
  auto property = Operation(self, &KRVXdbEngineDefinition::getProperty);
  return property ? property(self->handle, name) : nullptr;
}

// Can be called again: once the flag is cleared, a second call does not reach the engine's
// closeDatabase.
void databaseClose(DatabaseObject* self) {
  if (!self) return;
  if (self->connected) {
    // The cursors go first, while the engine's database that they read from is still open.
    closeDBShutdownContextCursorsForDatabase(self);
    removeDBShutdownContextDatabase(self);
    if (self->definition) {
      // The handle stays: the error properties still ask the engine with it.
      if (auto close = self->definition->closeDatabase) close(self->handle);
      self->connected = false;
    }
  }
  removeDBShutdownContextDatabase(self);
}

uint8_t DatabaseConnect(DatabaseObject*) { return false; }
