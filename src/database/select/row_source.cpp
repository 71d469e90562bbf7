/*
 * Lets C++ RowSource objects pass for an engine's cursors: the RowSource pointer serves as the
 * opaque handle, and one shared table of functions forwards each call to the matching virtual
 * method. WrapRowSource joins the two into a RecordSet cursor, while Value reads a source
 * directly, without that table.
 */
#include "database/select/row_source.h"

#include "duzevu/database_engines.h"

namespace duzevu {
namespace {

RowSource* Of(void* handle) { return static_cast<RowSource*>(handle); }

KRVXdbCursorDefinition MakeDefinition() {
  KRVXdbCursorDefinition definition = {};
  definition.version = 4;
  definition.closeCursor = [](void* handle) { delete Of(handle); };
  definition.columnCount = [](void* handle) { return Of(handle)->ColumnCount(); };
  // The caller receives the name's storage with a reference that it has to release, as
  // SelectCursor does by adopting it.
  definition.columnName = [](void* handle, int32_t column) {
    return Of(handle)->ColumnName(column).ExtractStringStorage();
  };
  definition.rowCount = [](void* handle) { return Of(handle)->RowCount(); };
  definition.columnValue = [](void* handle, int32_t column, const void** value, uint8_t* type, int32_t* length) {
    Of(handle)->ColumnValue(column, value, type, length);
  };
  definition.releaseValue = [](void* handle) { Of(handle)->ReleaseValue(); };
  definition.nextRow = [](void* handle) -> uint8_t { return Of(handle)->Next(); };
  definition.deleteRow = [](void* handle) { Of(handle)->DeleteRow(); };
  definition.fieldKey = [](void* handle, int32_t column, const char** name, int32_t* nameLength, const char** key,
                           int32_t* keyLength) -> uint8_t {
    return Of(handle)->FieldKey(column, name, nameLength, key, keyLength);
  };
  definition.updateRow = [](void* handle, PendingEdit* edits) { Of(handle)->UpdateRow(edits); };
  definition.editRow = [](void* handle) { Of(handle)->EditRow(); };
  definition.prevRow = [](void* handle) { Of(handle)->Previous(); };
  definition.firstRow = [](void* handle) { Of(handle)->First(); };
  definition.lastRow = [](void* handle) { Of(handle)->Last(); };
  definition.columnType = [](void* handle, int32_t column) { return Of(handle)->ColumnType(column); };
  // No isBOF: the RecordSet keeps that flag. isEOF lets a move that finds no row, such as a re-run that failed, say so.
  definition.isEOF = [](void* handle) -> uint8_t { return Of(handle)->AtEnd(); };
  return definition;
}

}  // namespace

// The presets matter because ColumnValue writes nothing for a column it lacks, which then reads as
// null. For a kind with a fixed size of 8, a reported length of 0 becomes 8; a negative fixed size
// leaves the reported length in force. Without data the type is kept and the length is 0.
ValueView RowSource::Value(int32_t column) {
  const void* data = nullptr;
  uint8_t type = kDBTypeNull;
  int32_t length = 0;
  ColumnValue(column, &data, &type, &length);
  int32_t size = FixedValueSize(type);
  if (size >= 0) length = size;
  if (size == 0 || length < 0 || !data) return {type, nullptr, 0};
  return {type, static_cast<const uint8_t*>(data), length};
}

// Built on the first call and shared from then on, so the pointer stays valid for cursors opened
// later.
KRVXdbCursorDefinition* BuiltInCursorDefinition() {
  static KRVXdbCursorDefinition definition = MakeDefinition();
  return &definition;
}

// Ownership leaves the unique_ptr here, so the source must not be used through it afterwards.
DatabaseCursorObject* WrapRowSource(std::unique_ptr<RowSource> source) {
  if (!source) return nullptr;
  // The cursor holds it as an engine's handle, which closeCursor deletes.
  return KRVXdbCursorFromDBCursor(source.release(), BuiltInCursorDefinition());
}

}  // namespace duzevu
