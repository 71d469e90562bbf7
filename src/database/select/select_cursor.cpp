#include "database/select/select_cursor.h"

#include <cstring>
#include <vector>

#include "database/database_classes.h"
#include "text/casing.h"
#include "text/number_text.h"

namespace duzevu {
namespace {

bool Names(const string& name, const string& alias) { return !name.IsEmpty() && name.Compare(alias) == 0; }

ConstraintTree NewNode(int32_t op, int32_t function, const string& column, const string& value) {
  ConstraintTree node(new KRVXcolumnConstraints{});
  node->op = op;
  node->function = function;
  node->column = column.ExtractStringStorage();
  node->value = value.ExtractStringStorage();
  return node;
}

// Joins the comparisons' nodes as the condition was written: c1 op1 (c2 op2 (c3 ...)).
template <class Leaf>
ConstraintTree BuildTree(const Condition& condition, Leaf leaf) {
  size_t count = condition.comparisons.size();
  if (count == 0) return nullptr;
  ConstraintTree root = leaf(condition.comparisons[count - 1]);
  for (size_t at = count - 1; at-- > 0;) {
    ConstraintTree node = NewNode(condition.connectors[at], kNoConditionFunction, string(), string());
    node->left = leaf(condition.comparisons[at]).release();
    node->right = root.release();
    root = std::move(node);
  }
  return root;
}

ConditionOperator Mirrored(ConditionOperator op) {
  switch (op) {
    case kLess: return kGreater;
    case kGreater: return kLess;
    case kLessOrEqual: return kGreaterOrEqual;
    case kGreaterOrEqual: return kLessOrEqual;
    default: return op;
  }
}

string Apply(ConditionFunction function, const string& text) {
  if (function == kUpper) return Uppercase(text);
  if (function == kLower) return Lowercase(text);
  return text;
}

class SelectCursor final : public RowSource {
 public:
  SelectCursor(Ref<DatabaseObject> database, const SelectStatement& statement, int32_t hiddenCount)
      : database_(std::move(database)), hiddenCount_(hiddenCount), condition_(statement.condition) {
    for (const ResultColumn& column : statement.columns) columns_.push_back({column});
    for (const FromTable& table : statement.tables) tables_.push_back({table.alias, table.name});
  }

  int32_t ColumnCount() override { return static_cast<int32_t>(columns_.size()) - hiddenCount_; }

  string ColumnName(int32_t column) override {
    if (column < 0 || column >= ColumnCount()) return string();
    const ResultColumn& written = columns_[column].written;
    return written.qualifier.IsEmpty() ? written.name : written.qualifier + "." + written.name;
  }

  // A join cannot know its count; one table keeps the count it had when it was last opened.
  int32_t RowCount() override { return tables_.size() == 1 ? firstCount_ : -1; }

  void ColumnValue(int32_t column, const void** value, uint8_t* type, int32_t* length) override {
    lastServed_ = nullptr;
    DatabaseCursorObject* cursor = CursorOf(column);
    if (!cursor || !cursor->definition->columnValue) return;
    lastServed_ = cursor;
    cursor->definition->columnValue(cursor->handle, columns_[column].index, value, type, length);
  }

  void ReleaseValue() override {
    DatabaseCursorObject* cursor = std::exchange(lastServed_, nullptr);
    if (cursor && cursor->handle && cursor->definition->releaseValue) cursor->definition->releaseValue(cursor->handle);
  }

  bool Next() override {
    bool found = Advance();
    atEnd_ = !found;
    rowNumber_ = found ? rowNumber_ + 1 : 0;
    return found;
  }

  void First() override {
    CloseTables();
    rowNumber_ = 0;
    Next();
  }

  // After the end the row before it is the last one.
  void Previous() override {
    if (atEnd_) return Last();
    MoveTo(std::max<int64_t>(1, rowNumber_ - 1));
  }

  // Counted afresh: the tables may hold fewer rows than an earlier run found.
  void Last() override {
    First();
    int64_t rows = 0;
    for (; !atEnd_; Next()) rows = rowNumber_;
    MoveTo(rows);
  }

  bool AtEnd() override { return atEnd_; }

  void DeleteRow() override {
    if (DatabaseCursorObject* cursor = SoleCursor()) cursorDeleteRecord(cursor);
  }

  bool FieldKey(int32_t column, const char** name, int32_t* nameLength, const char** key, int32_t* keyLength) override {
    DatabaseCursorObject* cursor = CursorOf(column);
    if (!cursor || !cursor->definition->fieldKey) return false;
    return cursor->definition->fieldKey(cursor->handle, columns_[column].index, name, nameLength, key, keyLength) & 1;
  }

  // The table's RecordSet writes the edits back, through the cursor's updateRow or else through its Database.
  void UpdateRow(PendingEdit* edits) override {
    DatabaseCursorObject* cursor = SoleCursor();
    if (!cursor || !edits) return;
    cursor->editing = 1;
    for (PendingEdit* edit = edits; edit; edit = edit->next) {
      if (edit->column < 0 || edit->column >= static_cast<int32_t>(columns_.size())) continue;
      // Each goes in as an edit of the table's own; the marker of an empty text stays, so that the write-back keeps it.
      if (columns_[edit->column].table == 0) RecordPendingEdit(cursor, columns_[edit->column].index, edit->value);
    }
    cursorUpdate(cursor);
  }

  void EditRow() override {
    DatabaseCursorObject* cursor = tables_.empty() ? nullptr : Open(tables_[0]);
    if (cursor && cursor->definition->editRow) cursor->definition->editRow(cursor->handle);
  }

  int32_t ColumnType(int32_t column) override {
    DatabaseCursorObject* cursor = CursorOf(column);
    if (!cursor || !cursor->definition->columnType) return -1;
    return cursor->definition->columnType(cursor->handle, columns_[column].index);
  }

 private:
  struct Column {
    ResultColumn written;
    int32_t table = -1;  // the table whose cursor delivers it
    int32_t index = 0;   // in that cursor
  };
  struct Table {
    string alias, name;
    Ref<DatabaseCursorObject> cursor;  // while its loop runs
    std::vector<string> columnNames;   // read when the table is first opened
    bool bound = false;
  };

  // A table's cursor while it is open and usable.
  static DatabaseCursorObject* Open(const Table& table) {
    DatabaseCursorObject* cursor = table.cursor.get();
    return cursor && cursor->handle && cursor->definition ? cursor : nullptr;
  }

  DatabaseCursorObject* CursorOf(int32_t column) {
    if (column < 0 || column >= static_cast<int32_t>(columns_.size()) || columns_[column].table < 0) return nullptr;
    return Open(tables_[columns_[column].table]);
  }

  DatabaseCursorObject* SoleCursor() { return tables_.size() == 1 ? Open(tables_[0]) : nullptr; }

  void MoveTo(int64_t row) {
    First();
    while (!atEnd_ && rowNumber_ < row) Next();
  }

  void CloseTables() {
    lastServed_ = nullptr;
    for (Table& table : tables_) table.cursor = nullptr;
  }

  // The next joined row: the innermost table moves, and a table that runs out closes and moves the one before it.
  bool Advance() {
    int32_t count = static_cast<int32_t>(tables_.size());
    int32_t level = count - 1;
    while (level >= 0 && !tables_[level].cursor) --level;
    if (level < 0) {
      if (count == 0 || !OpenTable(0)) return false;
      level = 0;
    } else {
      cursorMoveNext(tables_[level].cursor.get());
    }
    for (;;) {
      if (cursorEOFGetter(tables_[level].cursor.get())) {
        tables_[level].cursor = nullptr;
        if (--level < 0) return false;
        cursorMoveNext(tables_[level].cursor.get());
      } else if (level == count - 1) {
        return true;
      } else if (!OpenTable(++level)) {
        if (--level < 0) return false;
        cursorMoveNext(tables_[level].cursor.get());
      }
    }
  }

  bool OpenTable(int32_t at) {
    Table& table = tables_[at];
    table.cursor = nullptr;
    // A closed Database's engine handle is no longer the engine's to use.
    const KRVXdbEngineDefinition* engine = database_ && database_->connected ? database_->definition : nullptr;
    if (!engine || !engine->openTableCursor) return false;
    string star = "*";
    selectColumn all = {};
    all.column = star.get();
    table.cursor = Adopt(engine->openTableCursor(database_->handle, table.name.get(), &all, TableConstraint(at).get()));
    DatabaseCursorObject* cursor = table.cursor.get();
    if (!cursor) return false;
    // Edits of a one-table select are written back through the table's RecordSet, which needs the Database.
    if (!cursor->owner) cursor->owner = database_;
    Bind(at);
    if (at == 0)
      firstCount_ = cursor->handle && cursor->definition->rowCount ? cursor->definition->rowCount(cursor->handle) : -1;
    return true;
  }

  // Every cursor of a table has the same columns, so the first one names them for all.
  void Bind(int32_t at) {
    Table& table = tables_[at];
    DatabaseCursorObject* cursor = Open(table);
    if (table.bound || !cursor) return;
    table.bound = true;
    int32_t count = cursor && cursor->definition->columnCount ? cursor->definition->columnCount(cursor->handle) : 0;
    for (int32_t index = 0; index < count; ++index) {
      string name = cursor->definition->columnName
                        ? string::Adopt(cursor->definition->columnName(cursor->handle, index))
                        : "field" + string(ultoa(index + 1));
      for (Column& column : columns_) {
        bool ours = Names(column.written.qualifier, table.alias) || Names(column.written.resolvedTable, table.alias);
        if (ours && column.written.name.Compare(name) == 0) column.table = at, column.index = index;
      }
      table.columnNames.push_back(std::move(name));
    }
  }

  // The value of an earlier table's column that a later table's condition compares with: not found when no open table
  // has the column, and no text when the row holds NULL.
  struct EarlierColumn {
    bool found = false;
    std::optional<string> text;
  };

  // A floating-point StringValue keeps 10 digits, which would miss rows that differ only further on, so those values
  // go with every digit that reads them back exactly.
  std::optional<string> ConditionText(DatabaseCursorObject* cursor, int32_t index) {
    {
      CursorValue value(cursor, index);
      if (!value.data) return std::nullopt;
      if (value.type == kDBTypeDouble || value.type == kDBTypeFloat) {
        double number = 0;
        if (value.type == kDBTypeFloat) {
          float single;
          std::memcpy(&single, value.data, sizeof single);
          number = single;
        } else {
          std::memcpy(&number, value.data, sizeof number);
        }
        return DoubleToString(number, FormatStyle::kGeneral, 17);
      }
    }
    return CurrentFieldText(cursor, index);
  }

  // The current value of a column of a table before `before` that the alias names.
  EarlierColumn EarlierValue(int32_t before, const string& alias, const string& column) {
    for (int32_t at = 0; at < before; ++at) {
      if (!Names(alias, tables_[at].alias)) continue;
      DatabaseCursorObject* cursor = Open(tables_[at]);
      if (!cursor) return {};
      const std::vector<string>& names = tables_[at].columnNames;
      for (size_t index = 0; index < names.size(); ++index) {
        if (names[index].Compare(column) == 0) return {true, ConditionText(cursor, static_cast<int32_t>(index))};
      }
      return {};
    }
    return {};
  }

  // A comparison with NULL holds for no row, whatever its operator. The condition has no NOT that could turn that
  // round, so the node that stands for it asks whether the column is NULL and not NULL at once.
  static ConstraintTree MatchesNothing(const string& column) {
    ConstraintTree node = NewNode(kAnd, kNoConditionFunction, string(), string());
    node->left = NewNode(kIsNull, kNoConditionFunction, column, string()).release();
    node->right = NewNode(kIsNotNull, kNoConditionFunction, column, string()).release();
    return node;
  }

  ConstraintTree TableConstraint(int32_t at) {
    const string& alias = tables_[at].alias;
    return BuildTree(condition_, [&](const Comparison& c) -> ConstraintTree {
      const string& columnTable = c.qualifier.IsEmpty() ? c.resolvedTable : c.qualifier;
      const string& valueTable = c.valueQualifier.IsEmpty() ? c.valueResolvedTable : c.valueQualifier;
      if (Names(columnTable, alias)) {
        if (!c.valueIsColumn) return NewNode(c.op, c.function, c.column, c.value);
        EarlierColumn value = EarlierValue(at, valueTable, c.value);
        if (!value.found) return nullptr;
        return value.text ? NewNode(c.op, c.function, c.column, *value.text) : MatchesNothing(c.column);
      }
      if (c.valueIsColumn && Names(valueTable, alias)) {
        // The function belongs to the other side, so it applies to the text that this table is compared with.
        EarlierColumn value = EarlierValue(at, columnTable, c.column);
        if (!value.found) return nullptr;
        if (!value.text) return MatchesNothing(c.value);
        return NewNode(Mirrored(c.op), kNoConditionFunction, c.value, Apply(c.function, *value.text));
      }
      return nullptr;
    });
  }

  Ref<DatabaseObject> database_;
  int32_t hiddenCount_;
  std::vector<Column> columns_;
  std::vector<Table> tables_;
  Condition condition_;
  DatabaseCursorObject* lastServed_ = nullptr;  // whose value awaits its release
  int64_t rowNumber_ = 0;                       // 1-based; 0 before the first row and at the end
  bool atEnd_ = false;
  int32_t firstCount_ = -1;
};

}  // namespace

std::unique_ptr<RowSource> newSelectCursor(Ref<DatabaseObject> database, const SelectStatement& statement,
                                           int32_t hiddenCount) {
  return std::make_unique<SelectCursor>(std::move(database), statement, hiddenCount);
}

ConstraintTree BuildTableConstraint(const Condition& condition) {
  return BuildTree(condition, [](const Comparison& c) -> ConstraintTree {
    return c.op <= kNotEqual ? NewNode(c.op, c.function, c.column, c.value) : nullptr;
  });
}

}  // namespace duzevu
