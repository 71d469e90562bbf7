// The library's own cursors: the join of a SELECT, its sorted rows and its groups. Each is a RowSource; the outermost
// one becomes a RecordSet through one shared cursor table, and the inner ones feed it directly.

#pragma once

#include <memory>

#include "database/database_objects.h"

namespace duzevu {

// A value of the current row. Fixed-size kinds have the size of their kind, whatever length the cursor reported; null
// data means no value. It stays valid until the source's ReleaseValue or its next move.
struct ValueView {
  uint8_t type = kDBTypeNull;
  const uint8_t* data = nullptr;
  int32_t length = 0;
  std::string_view Bytes() const { return {reinterpret_cast<const char*>(data), static_cast<size_t>(length)}; }
};

// The answers of an absent cursor slot, unless a cursor has better ones.
class RowSource {
 public:
  virtual ~RowSource() = default;

  virtual int32_t ColumnCount() = 0;
  virtual string ColumnName(int32_t column) = 0;
  virtual int32_t RowCount() { return -1; }
  // Writes nothing for a column it does not have.
  virtual void ColumnValue(int32_t column, const void** value, uint8_t* type, int32_t* length) = 0;
  virtual void ReleaseValue() {}
  // True while a row is current.
  virtual bool Next() = 0;
  virtual void Previous() {}
  virtual void First() {}
  virtual void Last() {}
  virtual bool AtEnd() = 0;
  virtual void DeleteRow() {}
  virtual bool FieldKey(int32_t, const char**, int32_t*, const char**, int32_t*) { return false; }
  virtual void UpdateRow(PendingEdit*) {}
  virtual void EditRow() {}
  virtual int32_t ColumnType(int32_t) { return -1; }

  // The value with a null, zero-length preset; the caller calls ReleaseValue after using it.
  ValueView Value(int32_t column);
};

// Reads one value and releases it when it goes.
class HeldValue : public ValueView {
 public:
  HeldValue(RowSource& source, int32_t column) : ValueView(source.Value(column)), source_(source) {}
  HeldValue(const HeldValue&) = delete;
  HeldValue& operator=(const HeldValue&) = delete;
  ~HeldValue() { source_.ReleaseValue(); }

 private:
  RowSource& source_;
};

// A RecordSet that owns the source and deletes it when the cursor closes; nil without a source.
DatabaseCursorObject* WrapRowSource(std::unique_ptr<RowSource> source);

// The cursor table of every RowSource.
KRVXdbCursorDefinition* BuiltInCursorDefinition();

}  // namespace duzevu
