/*
 * Supplies the select tests with a database engine held in memory, with cells built from plain
 * values, and with readers that turn a cursor back into text. The engine fills two sets of
 * callbacks, one for the database and one for its cursors, and each callback casts its untyped
 * handle back to the engine or the open cursor. Opening a table filters its rows once by the given
 * condition and keeps their indexes; stepping and reading then go through that list. Table opens
 * and closes, edits and deletes go to a log, and the edits leave the tables as they are.
 */
#include "database/select_fixture.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "database/database_classes.h"
#include "text/number_text.h"

namespace duzevu {
namespace {

// Copies the bytes out because data need not be aligned for T. T must fit the kind of the value,
// since nothing here checks it.
template <class T>
T Read(const CursorValue& value) {
  T number;
  std::memcpy(&number, value.data, sizeof number);
  return number;
}

std::string TextOf(const CursorValue& value) {
  // A missing value prints as ~ for null and for fixed-size kinds. For the others it prints as
  // nothing, the same as an empty text.
  if (!value.data) return value.type == kDBTypeNull || FixedValueSize(value.type) >= 0 ? "~" : "";
  switch (value.type) {
    case kDBTypeShort: return std::to_string(Read<int16_t>(value));
    case kDBTypeLong: return std::to_string(Read<int32_t>(value));
    case kDBTypeInt64: return std::to_string(Read<int64_t>(value));
    case kDBTypeFloat:
    case kDBTypeDouble: {
      // to_chars writes the shortest digits that read back as the same double, at most 24
      // characters, so 32 are enough.
      char out[32];
      double number = value.type == kDBTypeFloat ? Read<float>(value) : Read<double>(value);
      return std::string(out, std::to_chars(out, out + sizeof out, number).ptr);
    }
    case kDBTypeCurrency: return UTF8Of(DoubleToString(Read<int64_t>(value) / 10000.0, FormatStyle::kGeneral, 15));
    case kDBTypeBoolean: return Read<uint8_t>(value) ? "true" : "false";
    // For this kind data points to a storage pointer, not to characters.
    case kDBTypeStringObject: return UTF8Of(string(Read<stringStorage*>(value)));
    case kDBTypeDate: {
      // A date holds year, month and day in two bytes each, high byte first: 1900 is 7 and 108,
      // since 7 * 256 + 108 = 1900. Without the unsigned casts a byte above 127 could turn
      // negative.
      auto field = [&](int at) {
        return (uint8_t(((const char*)value.data)[at]) << 8) | uint8_t(((const char*)value.data)[at + 1]);
      };
      return std::to_string(field(0)) + "-" + std::to_string(field(2)) + "-" + std::to_string(field(4));
    }
    default: return std::string(static_cast<const char*>(value.data), value.length);
  }
}

// ---- The engine ----

struct TableCursor {
  MemoryEngine* engine;
  std::shared_ptr<MemoryTable> schema;  // when it lists a table's columns
  // Points into the engine's tables or at schema, so a table must stay in place while a cursor on
  // it is read.
  const MemoryTable* table;
  // A copy, so a close can be logged without touching the table.
  std::string name;
  // Indexes into table->rows of the rows that passed the condition, fixed at opening.
  std::vector<size_t> rows;
  // A position in rows, not in the table. It starts before the first row, so the first nextRow
  // lands on 0.
  int64_t at = -1;
  // The storage behind the string object value last handed out, held until releaseValue.
  stringStorage* served = nullptr;
};

TableCursor* Of(void* handle) { return static_cast<TableCursor*>(handle); }

// The sizes are compared first because std::equal reads as many bytes of b as a has. The casts
// keep tolower defined for bytes above 127, which non-ASCII table names contain.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Bytes(stringStorage* text) { return std::string(BytesOf(text)); }

}  // namespace

// Walks the tree and brackets each pair, with a dash for a null node: an "or" with nothing on its
// right gives (x = '1' or -).
std::string DescribeConstraints(KRVXcolumnConstraints* node) {
  // Indexed by op, so the order must match the values of the operator constants. "And" and "or"
  // return before the lookup.
  static const char* const kOps[] = {"=", "<", ">", "<=", ">=", "<>", "like", "not like", "is null", "is not null"};
  if (!node) return "-";
  if (node->op == kDBOperatorAnd || node->op == kDBOperatorOr)
    return "(" + DescribeConstraints(node->left) + (node->op == kDBOperatorAnd ? " and " : " or ") +
           DescribeConstraints(node->right) + ")";
  std::string column = Bytes(node->column);
  if (node->function) column = (node->function == kDBFunctionUpper ? "upper(" : "lower(") + column + ")";
  std::string text = column + " " + kOps[node->op];
  return node->op < kDBOperatorIsNull ? text + " '" + Bytes(node->value) + "'" : text;
}

namespace {

// The argument given to read only sets the type, and memcpy overwrites its value. Kinds not listed
// give no number, so Matches compares them as text.
std::optional<double> NumberOf(const Cell& cell) {
  auto read = [&](auto number) {
    std::memcpy(&number, cell.bytes.data(), sizeof number);
    return static_cast<double>(number);
  };
  switch (cell.type) {
    case kDBTypeShort: return read(int16_t());
    case kDBTypeLong: return read(int32_t());
    case kDBTypeInt64: return read(int64_t());
    case kDBTypeDouble: return read(double());
    case kDBTypeCurrency: return read(int64_t()) / 10000;
    default: return std::nullopt;
  }
}

// % stands for any run of bytes, even none, and _ for a single byte; letter case is ignored. For
// "one" and "o%" the o matches, then % tries the rests "ne", "e" and "", and the empty one fits
// the empty pattern. That is why the loop runs up to and including text.size().
bool Like(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '%') {
    for (size_t skip = 0; skip <= text.size(); ++skip) {
      if (Like(text.substr(skip), pattern.substr(1))) return true;
    }
    return false;
  }
  if (text.empty()) return false;
  bool same = pattern[0] == '_' ||
              std::tolower(static_cast<unsigned char>(pattern[0])) == std::tolower(static_cast<unsigned char>(text[0]));
  return same && Like(text.substr(1), pattern.substr(1));
}

bool Matches(const MemoryTable& table, const std::vector<Cell>& row, KRVXcolumnConstraints* node) {
  // No condition lets the row pass. The tree has no negation, so a missing side can let extra rows
  // through but cannot lose one.
  if (!node) return true;
  if (node->op == kDBOperatorAnd) return Matches(table, row, node->left) && Matches(table, row, node->right);
  if (node->op == kDBOperatorOr) return Matches(table, row, node->left) || Matches(table, row, node->right);
  auto column = std::find_if(table.columns.begin(), table.columns.end(),
                             [&](const std::string& name) { return SameName(name, Bytes(node->column)); });
  if (column == table.columns.end()) return false;
  const Cell& cell = row[column - table.columns.begin()];
  // The null tests must come before the check below, after which a null cell fails every
  // comparison, <> included.
  if (node->op == kDBOperatorIsNull || node->op == kDBOperatorIsNotNull)
    return (cell.type == kDBTypeNull) == (node->op == kDBOperatorIsNull);
  if (cell.type == kDBTypeNull) return false;
  std::string value = Bytes(node->value);
  int order;
  std::optional<double> number = NumberOf(cell);
  double other;
  auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), other);
  // The value counts as a number only if from_chars used all of it, so '2x' is compared as text
  // even with a numeric cell.
  if (number && status == std::errc() && end == value.data() + value.size()) {
    order = (*number > other) - (*number < other);
  } else {
    std::string text = cell.type == kDBTypeLong ? std::to_string(*number) : cell.bytes;
    if (node->function) {
      for (char& c : text) c = node->function == kDBFunctionUpper ? std::toupper(c) : std::tolower(c);
    }
    if (node->op == kDBOperatorLike || node->op == kDBOperatorNotLike)
      return Like(text, value) == (node->op == kDBOperatorLike);
    // Compares bytes, so 'a' and 'A' differ here, though not in Like.
    order = text.compare(value);
    order = (order > 0) - (order < 0);
  }
  switch (node->op) {
    case kDBOperatorEqual: return order == 0;
    case kDBOperatorLess: return order < 0;
    case kDBOperatorGreater: return order > 0;
    case kDBOperatorLessOrEqual: return order <= 0;
    case kDBOperatorGreaterOrEqual: return order >= 0;
    case kDBOperatorNotEqual: return order != 0;
    default: return false;
  }
}

// Takes every row, as a schema listing needs. openTableCursor picks its rows by the condition
// instead.
DatabaseCursorObject* OpenCursor(MemoryEngine* engine, TableCursor* cursor) {
  for (size_t at = 0; at < cursor->table->rows.size(); ++at) cursor->rows.push_back(at);
  return KRVXdbCursorFromDBCursor(cursor, &engine->cursor);
}

KRVXdbCursorDefinition MakeCursorDefinition() {
  KRVXdbCursorDefinition d = {};
  d.closeCursor = [](void* h) {
    // A schema cursor only lowers the count, while a table cursor is logged. Both read the cursor,
    // so the delete has to come last.
    if (Of(h)->schema) {
      --Of(h)->engine->schemasOpen;
    } else {
      Of(h)->engine->log.push_back("close " + Of(h)->name);
    }
    delete Of(h);
  };
  d.columnCount = [](void* h) { return static_cast<int32_t>(Of(h)->table->columns.size()); };
  d.columnName = [](void* h, int32_t column) { return Text(Of(h)->table->columns.at(column)).ExtractStringStorage(); };
  d.rowCount = [](void* h) { return static_cast<int32_t>(Of(h)->rows.size()); };
  d.columnValue = [](void* h, int32_t column, const void** value, uint8_t* type, int32_t* length) {
    TableCursor* c = Of(h);
    // Goes through two indexes: with x > 1 rows is {1, 2}, so at = 0 reads table row 1. The value
    // handed out is not a copy of the cell, so the table must not change while it is in use.
    const Cell& cell = c->table->rows[c->rows.at(c->at)].at(column);
    *type = cell.type;
    if (cell.type == kDBTypeStringObject) {
      c->served = Text(cell.bytes).ExtractStringStorage();
      *value = &c->served;
      return;
    }
    *value = cell.bytes.data();
    // Fixed-size kinds report no length, as engines may.
    if (FixedValueSize(cell.type) < 0) *length = static_cast<int32_t>(cell.bytes.size());
  };
  // The exchange clears the field, so the same storage is not unlocked twice.
  d.releaseValue = [](void* h) { RuntimeUnlockString(std::exchange(Of(h)->served, nullptr)); };
  d.nextRow = [](void* h) -> uint8_t { return ++Of(h)->at < static_cast<int64_t>(Of(h)->rows.size()); };
  // The edits form a linked list and give one entry each. Their columns count from 0, so column 1
  // of table a is logged as name.
  d.updateRow = [](void* h, PendingEdit* edits) {
    for (; edits; edits = edits->next)
      Of(h)->engine->log.push_back("update " + Of(h)->table->columns.at(edits->column) + "=" + Bytes(edits->value));
  };
  d.deleteRow = [](void* h) { Of(h)->engine->log.push_back("delete " + Of(h)->name); };
  return d;
}

}  // namespace

std::string CurrentRow(DatabaseCursorObject* records) {
  int32_t columns = cursorFieldCount(records);
  std::string row;
  // CursorValue counts columns from 0, while cursorGetFieldByIndex counts from 1.
  for (int32_t column = 0; column < columns; ++column) {
    if (column) row += "|";
    row += TextOf(CursorValue(records, column, kDBTypeText));
  }
  return row;
}

// Starts at the current row, not the first, and leaves the cursor at EOF. A null cursor gives no
// rows.
std::vector<std::string> RowsOf(DatabaseCursorObject* records) {
  std::vector<std::string> rows;
  for (; records && !cursorEOFGetter(records); cursorMoveNext(records)) rows.push_back(CurrentRow(records));
  return rows;
}

std::vector<std::string> ColumnNamesOf(DatabaseCursorObject* records) {
  std::vector<std::string> names;
  for (int32_t column = 1; column <= cursorFieldCount(records); ++column) {
    Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByIndex(records, column));
    names.push_back(TakeText(cursorFieldNameGetter(field.get())));
  }
  return names;
}

// Relies on an empty Cell having the null kind.
Cell Null() { return {}; }
// Keeps the bytes of value as they lie in memory. Read and NumberOf copy them back, so all three
// must pair a kind with the same type.
template <class T>
Cell Fixed(uint8_t type, T value) {
  return {type, std::string(reinterpret_cast<const char*>(&value), sizeof value)};
}
Cell Int(int32_t value) { return Fixed(kDBTypeLong, value); }
Cell Short(int16_t value) { return Fixed(kDBTypeShort, value); }
Cell Long(int64_t value) { return Fixed(kDBTypeInt64, value); }
Cell Real(double value) { return Fixed(kDBTypeDouble, value); }
// 25000 stands for 2.5.
Cell Money(int64_t tenThousandths) { return Fixed(kDBTypeCurrency, tenThousandths); }
Cell Bool(bool value) { return Fixed<uint8_t>(kDBTypeBoolean, value); }
Cell Txt(std::string_view value) { return {kDBTypeText, std::string(value)}; }
Cell Blob(std::string_view value) { return {kDBTypeBlob, std::string(value)}; }
Cell Obj(std::string_view value) { return {kDBTypeStringObject, std::string(value)}; }
// Writes the layout that TextOf reads, high byte first.
Cell Day(int16_t year, int16_t month, int16_t day) {
  std::string bytes;
  for (int16_t field : {year, month, day}) bytes += {static_cast<char>(field >> 8), static_cast<char>(field & 0xFF)};
  return {kDBTypeDate, bytes};
}

MemoryEngine::MemoryEngine() {
  cursor = MakeCursorDefinition();
  // Builds a table with one row for each column, so a gives x and name. The cursor shares
  // ownership of it, which keeps it alive until closeCursor.
  engine.getFieldSchema = [](void* h, stringStorage* name) -> DatabaseCursorObject* {
    auto* self = static_cast<MemoryEngine*>(h);
    auto table = std::find_if(self->tables.begin(), self->tables.end(),
                              [&](const auto& entry) { return SameName(entry.first, Bytes(name)); });
    if (table == self->tables.end()) return nullptr;
    auto schema = std::make_shared<MemoryTable>();
    schema->columns = {"name"};
    for (const std::string& column : table->second.columns) schema->rows.push_back({Txt(column)});
    auto* cursor = new TableCursor{self, schema, schema.get(), "schema"};
    ++self->schemasOpen;
    return OpenCursor(self, cursor);
  };
  engine.openTableCursor = [](void* h, stringStorage* name, selectColumn* columns,
                              KRVXcolumnConstraints* where) -> DatabaseCursorObject* {
    auto* self = static_cast<MemoryEngine*>(h);
    // Logged before the lookup, so a failed open shows up too, under the name asked for. The close
    // entry uses the stored name.
    self->log.push_back("open " + Bytes(name) + " where " + DescribeConstraints(where));
    // Whole rows are expected to be requested at every open, whatever columns the statement lists.
    EXPECT_EQ(Bytes(columns->column), "*");
    auto table = std::find_if(self->tables.begin(), self->tables.end(),
                              [&](const auto& entry) { return SameName(entry.first, Bytes(name)); });
    if (table == self->tables.end()) return nullptr;
    auto* cursor = new TableCursor{self, nullptr, &table->second, table->first};
    for (size_t at = 0; at < table->second.rows.size(); ++at) {
      if (Matches(table->second, table->second.rows[at], where)) cursor->rows.push_back(at);
    }
    return KRVXdbCursorFromDBCursor(cursor, &self->cursor);
  };
  engine.closeDatabase = [](void* h) {
    auto* self = static_cast<MemoryEngine*>(h);
    self->log.push_back("close database, " + std::to_string(self->schemasOpen) + " schemas open");
  };
  database = Adopt(KRVXdbDatabaseFromDBDatabase(this, &engine));
}

// The body runs before the members are destroyed, so the callbacks still find the log and the
// tables if this release closes the database.
MemoryEngine::~MemoryEngine() { database = nullptr; }

Ref<DatabaseCursorObject> MemoryEngine::Select(std::string_view sql) {
  return Adopt(databaseSQLSelect(database.get(), Text(sql).get()));
}

// Gives code and text as in "206 Unknown column: nosuch". Code 0 means no error, and the text is
// then ignored.
std::string MemoryEngine::Error() const {
  if (!database->errorCode) return "";
  return std::to_string(database->errorCode) + " " + UTF8Of(database->errorText);
}

}  // namespace duzevu
