// Database engines: the tables of operations through which an engine plug-in serves the Database and RecordSet
// classes, the records that cross between them, and the calls that register data sources and hand back what an engine
// opened. docs/plugins.md says how a plug-in starts, and docs/database-engines.md walks through a whole engine,
// tests/support/plugins/sqlite.c.
//
// Every slot may be null; the library then gives a fixed answer (nil, the empty text, 0, -1 or nothing) and raises
// nothing. Each operation receives the engine's handle first. A handle is the engine's own, and null means none.
// Texts are borrowed unless a comment says that the result carries a reference, which the library then owns.

#ifndef DUZEVU_DATABASE_ENGINES_H
#define DUZEVU_DATABASE_ENGINES_H

#include "duzevu/objects.h"

DUZEVU_OPAQUE(DatabaseObject);        // a Database
DUZEVU_OPAQUE(DatabaseCursorObject);  // a RecordSet

// ---- Values ----

// The kind of a value that a cursor reports, and what its value pointer points at. Values may be unaligned: read them
// with memcpy.
enum {
  kDBTypeNull = 0,           // nothing
  kDBTypeShort = 2,          // int16_t, host order
  kDBTypeLong = 3,           // int32_t, host order
  kDBTypeBinary = 4,         // `length` bytes
  kDBTypeText = 5,           // `length` bytes; a DatabaseRecord's Column values
  kDBTypeFloat = 6,          // float, host order
  kDBTypeDouble = 7,         // double, host order
  kDBTypeDate = 8,           // three big-endian 16-bit fields: year, month, day
  kDBTypeTime = 9,           // three big-endian 16-bit fields: hour, minute, second
  kDBTypeTimeStamp = 10,     // six big-endian 16-bit fields: year, month, day, hour, minute, second
  kDBTypeCurrency = 11,      // int64_t, host order, the amount times 10000
  kDBTypeBoolean = 12,       // one byte, non-zero is true
  kDBTypeBlob = 14,          // `length` bytes; a DatabaseRecord's BlobColumn values
  kDBTypeString = 15,        // `length` bytes
  kDBTypeBytes = 16,         // `length` bytes
  kDBTypeStringObject = 18,  // a stringStorage* word; the reader takes its own reference
  kDBTypeInt64 = 19,         // int64_t, host order
};
// Other codes (1, 13, 17 and those above 19) carry no value.

// ---- Records that cross the interface. "next" is null at the end of a list. ----

// An edited value is a text, and the empty text stands for NULL. A program that assigns the empty text through a
// field's Value means the empty text itself: that edit arrives as the text of one zero byte, the empty-text marker,
// which an engine writes as '' wherever it writes edits (updateRow and updateFields), as the library's own UPDATE
// does. A RecordColumn's empty value is the empty text, for addRecord as for the library's INSERT.

// An edited value of a RecordSet's current row, newest column first.
typedef struct PendingEdit {
  struct PendingEdit* next;
  int32_t column;        // 0-based
  stringStorage* value;  // the list holds a reference; the empty text is NULL, the empty-text marker ''
} PendingEdit;

// What updateFields receives: one edited column with the name and key that the cursor's fieldKey reported. The name
// reads table "!" column. The library owns the bytes and keeps them only for the call.
typedef struct EditedField {
  struct EditedField* next;
  const char* name;
  int32_t nameLength;
  const char* key;
  int32_t keyLength;
  stringStorage* value;  // borrowed; the empty text is NULL, the empty-text marker ''
} EditedField;

// A DatabaseRecord's columns, newest first, as addRecord receives them.
typedef struct RecordColumn {
  struct RecordColumn* next;
  stringStorage* name;
  stringStorage* value;
  int32_t type;  // a kDBType code
} RecordColumn;

// The operators of a condition node.
enum {
  kDBOperatorEqual = 0,
  kDBOperatorLess = 1,
  kDBOperatorGreater = 2,
  kDBOperatorLessOrEqual = 3,
  kDBOperatorGreaterOrEqual = 4,
  kDBOperatorNotEqual = 5,
  kDBOperatorLike = 6,
  kDBOperatorNotLike = 7,
  kDBOperatorIsNull = 8,
  kDBOperatorIsNotNull = 9,
  kDBOperatorAnd = 64,
  kDBOperatorOr = 65,
};

// The function applied to a column before it is compared.
enum {
  kDBFunctionNone = 0,
  kDBFunctionUpper = 2,
  kDBFunctionLower = 3,
};

// A node of the WHERE condition that openTableCursor receives; the engine evaluates all of it. An and/or node has
// children and no texts, and a null child means no restriction on that side. A comparison node has texts and no
// children: the column, compared by the operator with the value as text.
typedef struct KRVXcolumnConstraints {
  struct KRVXcolumnConstraints* left;
  struct KRVXcolumnConstraints* right;
  int32_t op;        // a kDBOperator code
  int32_t function;  // a kDBFunction code
  stringStorage* column;
  stringStorage* value;
} KRVXcolumnConstraints;

// One column of the list that openTableCursor receives. The library asks for all columns: one record whose column is
// "*" and whose other texts are empty.
typedef struct selectColumn {
  struct selectColumn* next;
  stringStorage* column;         // "*" for every column
  stringStorage* qualifier;      // the table named before "."; empty when none
  stringStorage* resolvedTable;  // the library's own
  void* table;                   // the library's own
  int32_t index;                 // the library's own
  int32_t function;              // 0 none, 1 count(*), 2 avg, 3 sum, 4 min, 5 max
  uint8_t resolved;              // the library's own
} selectColumn;

// ---- The operations of an open database ----

typedef struct KRVXdbEngineDefinition {
  int32_t version;  // the engine's own; the library reads every slot whatever it holds
  uint8_t flags;    // set by PluginRegisterDBEngine
  // Called once per handle. The handle must stay readable by getErrorCode and getErrorMessage afterwards, since a
  // closed Database still answers its error properties through them.
  void (*closeDatabase)(void* handle);
  // Each of these three gives a RecordSet with a reference, or nil.
  DatabaseCursorObject* (*getTableSchema)(void* handle);
  DatabaseCursorObject* (*getFieldSchema)(void* handle, stringStorage* table);
  // Null: the library runs SELECT itself, over openTableCursor.
  DatabaseCursorObject* (*sqlSelect)(void* handle, stringStorage* sql);
  void (*sqlExecute)(void* handle, stringStorage* sql);
  void* reserved1;
  // Null: the library builds an INSERT for sqlExecute.
  void (*addRecord)(void* handle, stringStorage* table, RecordColumn* columns);
  DatabaseCursorObject* (*openTableCursor)(void* handle, stringStorage* table, selectColumn* columns,
                                           KRVXcolumnConstraints* where);
  // Null: the library builds UPDATE statements for sqlExecute.
  void (*updateFields)(void* handle, EditedField* fields);
  void* reserved2;
  DatabaseCursorObject* (*getIndexSchema)(void* handle, stringStorage* table);
  int32_t (*getErrorCode)(void* handle);
  stringStorage* (*getErrorMessage)(void* handle);  // with a reference
  // Null: "commit" or "rollback" goes to sqlExecute.
  void (*commit)(void* handle);
  void (*rollback)(void* handle);
  stringStorage* (*getProperty)(void* handle, stringStorage* name);  // with a reference
  void* reserved3[7];
  void* (*prepare)(void* handle, stringStorage* sql);  // for DatabasePrepare alone
} KRVXdbEngineDefinition;

// ---- The operations of an open cursor ----

typedef struct KRVXdbCursorDefinition {
  int32_t version;                    // the library's own cursors hold 4
  uint8_t flags;                      // set by PluginRegisterDBCursor
  void (*closeCursor)(void* handle);  // called once per handle
  int32_t (*columnCount)(void* handle);
  // With a reference. Null: the columns are named "field1", "field2" and so on.
  stringStorage* (*columnName)(void* handle, int32_t column);
  int32_t (*rowCount)(void* handle);  // null: -1
  // Writes a pointer to the current row's value of the 0-based column, its kDBType code and, for the byte kinds, its
  // length. The caller presets a null value, a length of 0 and a type; an engine that writes nothing leaves no value.
  // The value stays valid until releaseValue.
  void (*columnValue)(void* handle, int32_t column, const void** value, uint8_t* type, int32_t* length);
  void (*releaseValue)(void* handle);
  // True while a row is current. The library calls it once on a new cursor to reach the first row.
  uint8_t (*nextRow)(void* handle);
  void (*deleteRow)(void* handle);
  void* reserved1;
  // The name (table "!" column) and the key (an SQL condition that selects the row) of the 0-based column, as bytes
  // that stay valid until the next call. False when the column cannot be written back.
  uint8_t (*fieldKey)(void* handle, int32_t column, const char** name, int32_t* nameLength, const char** key,
                      int32_t* keyLength);
  // Null: the library writes the edits through updateFields or UPDATE statements on the owning Database.
  void (*updateRow)(void* handle, PendingEdit* edits);
  void (*editRow)(void* handle);
  void (*prevRow)(void* handle);
  void (*firstRow)(void* handle);
  void (*lastRow)(void* handle);
  int32_t (*columnType)(void* handle, int32_t column);  // a kDBType code, or -1; the column is 0-based
  // Asked after every move when present; otherwise the library keeps the flags itself.
  uint8_t (*isBOF)(void* handle);
  uint8_t (*isEOF)(void* handle);
  void* reserved2[4];
} KRVXdbCursorDefinition;

// ---- Calls for engines ----

// What a data source's connect function receives: the connect data and its length. The data is the library's and
// lives only for the call. Returns a Database with a reference, or nil.
typedef DatabaseObject* (*DataSourceConnectProc)(const void* data, int32_t length);

// The newest registration of a name wins; names ignore case. The name is copied; null is the empty name, and a null
// connect function is ignored. It acts at any time, whatever the plug-in's version.
DUZEVU_API void RegisterDataSource(const char* name, DataSourceConnectProc connect);
// Mark a definition before it is first used. Both keep nothing.
DUZEVU_API void PluginRegisterDBEngine(KRVXdbEngineDefinition* definition);
DUZEVU_API void PluginRegisterDBCursor(KRVXdbCursorDefinition* definition);

// Wrap what an engine opened; the definition must live as long as the handle. A null handle gives nil. The Database is
// connected; the RecordSet stands on its first row. Both are closed at the end of the run if nobody closed them.
DUZEVU_API DatabaseObject* KRVXdbDatabaseFromDBDatabase(void* handle, KRVXdbEngineDefinition* definition);
DUZEVU_API DatabaseCursorObject* KRVXdbCursorFromDBCursor(void* handle, KRVXdbCursorDefinition* definition);

// Gives the Database an error of its own, which hides the engine's until the next SQLExecute or SQLSelect. A null
// message is the empty text.
DUZEVU_API void ZADADatabaseSetError(DatabaseObject* database, int32_t code, const char* message);

// ---- Database and RecordSet objects. None of these takes nil. ----

// The four texts that a program stored, with a reference.
DUZEVU_API stringStorage* ZADAGetDBHost(DatabaseObject* database);
DUZEVU_API stringStorage* ZADAGetDBDatabaseName(DatabaseObject* database);
DUZEVU_API stringStorage* ZADAGetDBPassword(DatabaseObject* database);
DUZEVU_API stringStorage* ZADAGetDBUserName(DatabaseObject* database);
// The engine's handle under the object, which stays the engine's.
DUZEVU_API void* ZADAGetDBFromKRVXdbDatabase(DatabaseObject* database);
DUZEVU_API void* ZADAGetCursorFromKRVXdbCursor(DatabaseCursorObject* cursor);
// Fills a Database that the program made itself, and connects it.
DUZEVU_API void ZADAConstructDBDatabase(DatabaseObject* database, void* handle, KRVXdbEngineDefinition* definition);
// Only marks the Database connected or not.
DUZEVU_API void ZADASetDBIsConnected(DatabaseObject* database, uint8_t connected);

// ---- For programs ----

// A connected Database for the data source that the resource names, or nil.
DUZEVU_API DatabaseObject* RuntimeGetDatabaseFromResource(int16_t resourceID);
// What the engine's prepare gives for the SQL, or null.
DUZEVU_API void* DatabasePrepare(DatabaseObject* database, stringStorage* sql);

#endif
