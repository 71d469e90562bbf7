/*
 * Runs a SELECT statement over an engine's table cursors. BuiltInSelect makes the text readable,
 * parses it, has Resolver check the names against each table's schema and expand the stars, gives
 * the named sort columns their positions, and lets Build stack the row sources. These steps depend
 * on their order, as the positions are right only once the stars are expanded. A failure ends the
 * run with a null cursor, in most cases after setting an error on the database.
 */
#include "database/select/execution.h"

#include "database/database_classes.h"
#include "database/select/aggregate_cursor.h"
#include "database/select/ordered_cursor.h"
#include "database/select/select_cursor.h"
#include "database/sql_text.h"
#include "text/characters.h"

namespace duzevu {
namespace {

constexpr int32_t kInvalidName = 201;
constexpr int32_t kInvalidTable = 202;
constexpr int32_t kInternal = 203;
constexpr int32_t kAmbiguous = 205;
constexpr int32_t kUnknown = 206;

bool IsStar(const string& name) { return name.Bytes() == "*"; }
bool Same(const string& a, const string& b) { return a.Compare(b) == 0; }

// Resolves the names of a parsed statement, table by table.
class Resolver {
 public:
  Resolver(DatabaseObject* database, SelectStatement& statement) : database_(database), statement_(statement) {}

  // Tables come first because they mark columns as resolved and expand stars; only after the last
  // table can an unmarked name be called unknown.
  bool Run() {
    for (const FromTable& table : statement_.tables) {
      if (!ResolveTable(table)) return false;
    }
    // A star stays in the list while tables are resolved, so that each matching table can add its
    // columns before it. It is dropped now, while count(*) stays as a column of its own.
    std::erase_if(statement_.columns, [](const ResultColumn& c) { return IsStar(c.name) && c.function != kCountAll; });
    for (ResultColumn& column : statement_.columns) {
      if (column.function == kCountAll) column.resolved = true;
      if (!column.resolved) return Fail(kUnknown, "Unknown column: " + column.name);
    }
    return CheckCondition();
  }

 private:
  bool Fail(int32_t code, const string& message) {
    SetDatabaseError(database_, code, message);
    return false;
  }

  // The schema cursor has one row per column of the table, with the column's name in field 0. Each
  // name is offered to the result columns and to the condition in turn.
  bool ResolveTable(const FromTable& table) {
    const KRVXdbEngineDefinition* engine = database_->definition;
    Ref<DatabaseCursorObject> schema;
    if (engine->getFieldSchema) schema = Adopt(engine->getFieldSchema(database_->handle, table.name.get()));
    // Every table has a column, so an engine that lists none for this name has no such table.
    if (!schema || cursorEOFGetter(schema.get())) return Fail(kInvalidTable, "Invalid table " + table.name);
    const KRVXdbCursorDefinition* cursor = schema->definition;
    bool hasColumns = schema->handle && cursor && cursor->columnCount && cursor->columnCount(schema->handle) > 0;
    for (; !cursorEOFGetter(schema.get()); cursorMoveNext(schema.get())) {
      // The schema has rows, but no columns from which a name could be read.
      if (!hasColumns) return Fail(kInternal, "Internal validation error");
      string field = CurrentFieldText(schema.get(), 0);
      if (!ResolveColumns(table.alias, field) || !ResolveCondition(table.alias, field)) return false;
    }
    return true;
  }

  bool ResolveColumns(const string& alias, const string& field) {
    std::vector<ResultColumn>& columns = statement_.columns;
    for (size_t at = 0; at < columns.size(); ++at) {
      ResultColumn& column = columns[at];
      // count(*) counts rows and takes no column, so no table's columns can make it ambiguous.
      if (column.function == kCountAll) continue;
      bool ours = column.qualifier.IsEmpty() || Same(column.qualifier, alias);
      if (!ours) continue;
      if (IsStar(column.name)) {
        // The table's alias is noted only for an unqualified star, just as for an unqualified name
        // below.
        ResultColumn expanded{field, column.qualifier, column.qualifier.IsEmpty() ? alias : string()};
        expanded.resolved = true;
        // Inserts before the star and steps at onto the star's new place, so the loop goes on
        // behind it. For a table with id and name, [*] becomes [id, *] and then [id, name, *]. The
        // insertion may move the vector's storage, so column must not be used after it.
        columns.insert(columns.begin() + at++, std::move(expanded));
      } else if (Same(column.name, field)) {
        if (column.qualifier.IsEmpty()) {
          // An earlier table has already claimed this unqualified name, so it is refused rather
          // than given to either table.
          if (!column.resolvedTable.IsEmpty()) return Fail(kAmbiguous, "Ambiguous column reference: " + field);
          column.resolvedTable = alias;
        }
        column.resolved = true;
      }
    }
    return true;
  }

  // The right side of a comparison takes part only when it is a column; a literal has nothing to
  // resolve.
  bool ResolveCondition(const string& alias, const string& field) {
    for (Comparison& c : statement_.condition.comparisons) {
      if (!Resolve(c.column, c.qualifier, c.resolvedTable, c.resolved, alias, field)) return false;
      if (c.valueIsColumn && !Resolve(c.value, c.valueQualifier, c.valueResolvedTable, c.valueResolved, alias, field))
        return false;
    }
    return true;
  }

  // Returns false only for an ambiguous name. A name that does not match this field is no error
  // yet, as a later field or table may match; CheckCondition reports those left over.
  bool Resolve(const string& column, const string& qualifier, string& resolvedTable, bool& resolved,
               const string& alias, const string& field) {
    if (!Same(column, field)) return true;
    if (!qualifier.IsEmpty()) {
      // Once found, the column stays resolved when another table with a different alias has a
      // column of the same name.
      resolved = resolved || Same(qualifier, alias);
      return true;
    }
    if (!resolvedTable.IsEmpty()) return Fail(kAmbiguous, "Ambiguous column reference: " + column);
    resolvedTable = alias;
    resolved = true;
    return true;
  }

  // Every column of the condition must be known, and a comparison must reach across tables when it compares columns.
  bool CheckCondition() {
    for (const Comparison& c : statement_.condition.comparisons) {
      if (!c.resolved) return Fail(kUnknown, "Unknown column: " + c.column);
      if (!c.valueIsColumn) continue;
      if (!c.valueResolved) return Fail(kUnknown, "Unknown column: " + c.value);
      // The qualifier as written, or else the table found for the bare name, so that a.x = y is
      // refused as well when y belongs to a.
      const string& table = c.qualifier.IsEmpty() ? c.resolvedTable : c.qualifier;
      const string& valueTable = c.valueQualifier.IsEmpty() ? c.valueResolvedTable : c.valueQualifier;
      if (Same(table, valueTable)) return Fail(kInvalidName, "Invalid column/table identifier");
    }
    return true;
  }

  DatabaseObject* database_;
  SelectStatement& statement_;
};

// The statement in an encoding whose tokens can be read byte by byte, without the semicolons that end it.
SQLText ReadableStatement(const string& sql) {
  SQLText readable = ReadsAsASCII(sql.Encoding()) ? SQLText{sql} : StatementText(sql);
  if (!readable) return readable;
  std::string_view bytes = readable.text.Bytes();
  // For "select 1;;" the last other byte is at 7, so 8 bytes remain. With nothing but semicolons
  // find_last_not_of returns npos, which plus 1 wraps to 0 and leaves an empty text. A blank after
  // the last semicolon stops the trimming.
  size_t length = bytes.find_last_not_of(';') + 1;
  if (length < bytes.size()) readable.text = left(readable.text, static_cast<int64_t>(length));
  return readable;
}

void ReportTemporaryFileError(DatabaseObject* database) {
  SetDatabaseError(database, kInternal, "Temporary file error");
}

// Stacks the sources from the bottom up: table rows, then sorting, then grouping. When the result
// is null, fileError tells the caller whether the temporary file was the reason.
std::unique_ptr<RowSource> Build(Ref<DatabaseObject> database, const SelectStatement& statement, bool& fileError) {
  fileError = false;
  int32_t visible = statement.VisibleCount();
  // Captures its own reference, so the database stays alive as long as the callback is kept.
  auto unreadable = [database] { ReportTemporaryFileError(database.get()); };
  if (statement.grouped || statement.hasAggregates) {
    // Passes 0 instead of hiddenCount because sorting and grouping may need the columns past the
    // visible ones; the aggregate cursor drops them by itself.
    std::unique_ptr<RowSource> rows = newSelectCursor(database, statement, 0);
    int32_t groupColumn = -1;
    if (!statement.sort.empty()) {
      // Groups are runs of neighbouring rows, so equal keys must first be brought together by
      // sorting. The assignment destroys the select cursor that was read from, so the sorted one
      // must not depend on it afterwards.
      rows = buildOrderedCursor(*rows, statement.sort, 0, fileError, unreadable);
      if (!rows) return nullptr;
      // Only the first sort entry separates groups. With no sort entries the column stays -1 and
      // the whole source is one group.
      groupColumn = statement.sort[0].column;
    }
    return buildAggregateCursor(std::move(rows), statement.columns, visible, groupColumn);
  }
  if (!statement.sort.empty()) {
    std::unique_ptr<RowSource> rows = newSelectCursor(database, statement, 0);
    return buildOrderedCursor(*rows, statement.sort, statement.hiddenCount, fileError, unreadable);
  }
  return newSelectCursor(database, statement, statement.hiddenCount);
}

}  // namespace

DatabaseCursorObject* BuiltInSelect(DatabaseObject* database, const string& sql) {
  // Without a way to open table cursors there is nothing to select from; null is returned and no
  // error is set.
  if (!database || !database->definition || !database->definition->openTableCursor) return nullptr;
  SQLText readable = ReadableStatement(sql);
  if (readable.ReportTo(database)) return nullptr;
  SelectError error{};
  std::optional<SelectStatement> statement = ParseSelectStatement(readable.text, error);
  if (!statement) return SetDatabaseError(database, error.code, error.message), nullptr;
  if (!Resolver(database, *statement).Run()) return nullptr;
  // Must follow the Resolver, since expanding a star changes the number of visible columns. With 3
  // visible columns, two sort entries given by name get positions 3 and 4, while entries that
  // already have a position keep it.
  int32_t position = statement->VisibleCount();
  for (SortEntry& entry : statement->sort) {
    if (entry.column == SortEntry::kNamedColumn) entry.column = position++;
  }
  bool fileError = false;
  std::unique_ptr<RowSource> rows = Build(Ref(database), *statement, fileError);
  if (fileError) return ReportTemporaryFileError(database), nullptr;
  DatabaseCursorObject* result = WrapRowSource(std::move(rows));
  if (result) {
    // The result holds a reference to the database, because its rows are still read after this
    // call returns.
    result->owner = Ref(database);
    // Keeps the statement as it was passed in, not the converted and trimmed text that was parsed.
    result->sql = sql;
  }
  return result;
}

}  // namespace duzevu
