// An engine whose tables the tests fill slot by slot. It keeps rows in memory and writes every call it receives to a
// log, so that a test sees what the library sent and in which order.

#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "database/database_classes.h"
#include "database/engines.h"
#include "support/testing.h"

namespace duzevu {

struct FakeValue {
  uint8_t type;
  std::string bytes;  // in the value's layout
};

struct FakeCursor {
  std::string name;  // for the log
  std::vector<std::string> columns;
  std::vector<std::vector<FakeValue>> rows;
  std::vector<std::string> keys;  // each row's key; empty for a column set without keys
  std::string table = "people";
  int position = -1;
  Ref<DatabaseCursorObject> child;  // closed and dropped with this one, as a select cursor drops its tables
};

inline std::vector<std::string>& FakeLog() {
  static std::vector<std::string> log;
  return log;
}

struct FakeDatabase {
  int32_t errorCode = 0;
};

namespace fake {

inline FakeCursor& Of(void* handle) { return *static_cast<FakeCursor*>(handle); }

inline void CloseCursor(void* handle) {
  FakeLog().push_back("close " + Of(handle).name);
  if (Ref<DatabaseCursorObject> child = std::move(Of(handle).child)) cursorClose(child.get());
}
inline int32_t ColumnCount(void* handle) { return static_cast<int32_t>(Of(handle).columns.size()); }
inline stringStorage* ColumnName(void* handle, int32_t column) {
  return string(Of(handle).columns.at(column).c_str()).ExtractStringStorage();
}
inline uint8_t NextRow(void* handle) {
  FakeCursor& cursor = Of(handle);
  FakeLog().push_back("nextRow " + cursor.name);
  if (cursor.position < static_cast<int>(cursor.rows.size())) ++cursor.position;
  return cursor.position < static_cast<int>(cursor.rows.size());
}
inline void FirstRow(void* handle) { Of(handle).position = 0; }
inline void ColumnValue(void* handle, int32_t column, const void** value, uint8_t* type, int32_t* length) {
  FakeCursor& cursor = Of(handle);
  const FakeValue& cell = cursor.rows.at(cursor.position).at(column);
  *type = cell.type;
  *value = cell.bytes.data();
  // A length only for the byte kinds, as engines may do.
  if (FixedValueSize(cell.type) < 0) *length = static_cast<int32_t>(cell.bytes.size());
}
inline uint8_t FieldKey(void* handle, int32_t column, const char** name, int32_t* nameLength, const char** key,
                        int32_t* keyLength) {
  FakeCursor& cursor = Of(handle);
  static std::string nameText;
  if (cursor.keys.empty()) return false;
  nameText = cursor.table + "!" + cursor.columns.at(column);
  *name = nameText.data();
  *nameLength = static_cast<int32_t>(nameText.size());
  *key = cursor.keys.at(cursor.position).data();
  *keyLength = static_cast<int32_t>(cursor.keys.at(cursor.position).size());
  return true;
}

inline void CloseDatabase(void*) { FakeLog().push_back("close database"); }
inline void Execute(void* handle, stringStorage* sql) {
  std::string text(string(sql).Bytes());
  FakeLog().push_back(text);
  static_cast<FakeDatabase*>(handle)->errorCode = text.find("fail") != std::string::npos ? 7 : 0;
}
inline int32_t ErrorCode(void* handle) { return static_cast<FakeDatabase*>(handle)->errorCode; }
inline stringStorage* ErrorMessage(void* handle) {
  return string(static_cast<FakeDatabase*>(handle)->errorCode ? "it failed" : "").ExtractStringStorage();
}

}  // namespace fake

// Every slot that the fake fills.
inline KRVXdbCursorDefinition FullCursor() {
  KRVXdbCursorDefinition definition{};
  definition.version = 4;
  definition.closeCursor = fake::CloseCursor;
  definition.columnCount = fake::ColumnCount;
  definition.columnName = fake::ColumnName;
  definition.columnValue = fake::ColumnValue;
  definition.nextRow = fake::NextRow;
  definition.firstRow = fake::FirstRow;
  definition.fieldKey = fake::FieldKey;
  return definition;
}

// An engine with only sqlExecute and its error slots.
inline KRVXdbEngineDefinition ExecuteOnlyEngine() {
  KRVXdbEngineDefinition definition{};
  definition.closeDatabase = fake::CloseDatabase;
  definition.sqlExecute = fake::Execute;
  definition.getErrorCode = fake::ErrorCode;
  definition.getErrorMessage = fake::ErrorMessage;
  return definition;
}

inline FakeValue Long(int32_t value) {
  return {kDBTypeLong, std::string(reinterpret_cast<const char*>(&value), sizeof value)};
}
inline FakeValue TextValue(std::string text) { return {kDBTypeText, std::move(text)}; }

}  // namespace duzevu
