// The RecordSet class (and DatabaseCursor, its older name): one engine cursor, its current row, and the edits of that
// row until Update writes them back.

#include <algorithm>
#include <string>
#include <vector>

#include "base/errors.h"
#include "core/definitions/class_table.h"
#include "database/database_classes.h"
#include "database/engines.h"
#include "database/sql_text.h"
#include "text/number_text.h"

namespace duzevu {

namespace {

// Looks up one function of the engine by its member pointer. The result is null for a null cursor,
// a missing definition or a slot that the engine left empty as well, so callers test one pointer,
// and a non-null result also proves that the cursor and its handle can be used.
template <class Slot>
Slot Operation(const DatabaseCursorObject* cursor, Slot KRVXdbCursorDefinition::*slot) {
  // A closed cursor has no handle, and calls nothing.
  return cursor && cursor->handle && cursor->definition ? cursor->definition->*slot : nullptr;
}

// An engine's updateRow receives the edits as the C interface's list, so its nodes and texts are released by hand.
void DropEdits(DatabaseCursorObject* cursor) {
  // Detached first, so the cursor never points at a node that is being freed.
  for (PendingEdit* edit = std::exchange(cursor->edits, nullptr); edit;) {
    PendingEdit* next = edit->next;
    RuntimeUnlockString(edit->value);
    delete edit;
    edit = next;
  }
}

// The engine's flags are the truth where it has them; a stale cached flag would blank the fields of a valid row.
void RefreshFlags(DatabaseCursorObject* cursor) {
  // An engine without isBOF or isEOF leaves the cached flag as the last move set it.
  if (auto bof = Operation(cursor, &KRVXdbCursorDefinition::isBOF)) cursor->bof = bof(cursor->handle);
  if (auto eof = Operation(cursor, &KRVXdbCursorDefinition::isEOF)) cursor->eof = eof(cursor->handle);
  // This comes last because it overrules the engine: a closed cursor, or one that never had a row,
  // is at its end whatever isEOF says.
  if (!cursor->handle || cursor->empty) cursor->eof = true;
}

// Shared by the three moves other than MoveNext. The cached end flag is cleared first, since a
// move back from the end may reach a row and an engine without isEOF would not correct the flag;
// RefreshFlags sets it again for a closed or empty cursor. The edits belong to the row being left,
// so they go before the engine moves.
void MoveBy(DatabaseCursorObject* cursor, void (*KRVXdbCursorDefinition::*slot)(void*)) {
  if (!cursor) return;
  cursor->eof = false;
  DropEdits(cursor);
  if (auto move = Operation(cursor, slot)) move(cursor->handle);
  RefreshFlags(cursor);
}

// `column` counts from 0. An engine that cannot name its columns gets made-up names counting from
// 1, so column 0 is "field1". The reference that the engine returns is taken over, not added to.
string ColumnName(DatabaseCursorObject* cursor, int32_t column) {
  if (auto name = Operation(cursor, &KRVXdbCursorDefinition::columnName))
    return string::Adopt(name(cursor->handle, column));
  return string("field") + ultoa(column + 1);
}

// Each look-up makes a new field object. It holds a reference to the cursor, so the cursor
// outlives every field taken from it, and the column is kept counting from 0.
Ref<DatabaseFieldObject> NewField(DatabaseCursorObject* cursor, int32_t column) {
  Ref<DatabaseFieldObject> field = NewInstance<DatabaseFieldObject>(DatabaseFieldClass());
  if (field) {
    field->cursor = Ref(cursor);
    field->column = column;
  }
  return field;
}

// One UPDATE of the SQL path: a table, the SET clauses so far and the key of the row.
struct Statement {
  string table;
  string assignments;
  // The engine's own condition for the row, which stands as it is after WHERE.
  std::string key;
};

// The edits as UPDATE statements, the table met last first.
struct UpdateStatements {
  std::vector<Statement> statements;  // the front of the list is the back of the vector
  // When set, `statements` is empty and nothing is to be run.
  const char* refusal = nullptr;
};

// Gathers fields of the same table and row into one statement. Fields A!x, B!y and A!z, with one
// key for both A fields, give two statements: A with clauses for x and z, then B with y. A refusal
// at any field discards them all, so no part of the row is written.
UpdateStatements Statements(const std::vector<EditedField>& fields) {
  UpdateStatements result;
  for (const EditedField& field : fields) {
    std::string_view name(field.name, field.nameLength);
    // The engine names a field as "table!column", split here at the first '!'.
    size_t bang = name.find('!');
    if (bang == std::string_view::npos) continue;  // it names no table
    string table(name.substr(0, bang), kEncodingUTF8);
    string column(name.substr(bang + 1), kEncodingUTF8);
    // The names are put between square brackets below, where a ']' inside a name would end it
    // early.
    if (table.Bytes().find(']') != std::string_view::npos || column.Bytes().find(']') != std::string_view::npos)
      return {{}, "Invalid column/table name"};
    string value(field.value);
    // An empty text is written as NULL, so this path never stores an empty string.
    SQLText literal = value.IsEmpty() ? SQLText{"NULL"} : quoteSQLString(value);
    if (!literal) return {{}, literal.refusal};
    string clause = string("[") + column + string("] = ") + literal.text;
    std::string_view key(field.key, field.keyLength);
    // The same row means the same table by the string class's comparison and the same key byte for
    // byte. A joined row can hold fields of several tables, and each needs its own UPDATE.
    auto same = std::find_if(result.statements.rbegin(), result.statements.rend(),
                             [&](const Statement& s) { return s.table.Compare(table) == 0 && s.key == key; });
    if (same != result.statements.rend()) {
      same->assignments += string(", ") + clause;
    } else {
      result.statements.push_back({table, clause, std::string(key)});
    }
  }
  return result;
}

// The caller has checked that the owner exists and has a handle. All statements are built before
// the first one runs, so a refused name or value leaves the database untouched.
void UpdateThroughSQL(DatabaseCursorObject* cursor, const std::vector<EditedField>& fields) {
  DatabaseObject* owner = cursor->owner.get();
  UpdateStatements update = Statements(fields);
  if (update.refusal) {
    SetDatabaseError(owner, 201, update.refusal);
    return;
  }
  // Each statement clears the Database's own error, so the first failure is kept aside and put back at the end.
  int32_t failure = 0;
  string failureText;
  for (auto statement = update.statements.rbegin(); statement != update.statements.rend(); ++statement) {
    string sql = string("UPDATE [") + statement->table + string("] SET ") + statement->assignments + string(" WHERE ") +
                 string(statement->key, kEncodingUTF8);
    databaseSQLExecute(owner, sql.get());
    // The text is read along with the code, before the next statement can clear both. Later
    // statements still run after a failure, but only the first failure is reported.
    if (int32_t code = databaseErrorCodeGetter(owner); code && !failure) {
      failure = code;
      failureText = string::Adopt(databaseErrorStringGetter(owner));
    }
  }
  if (failure) SetDatabaseError(owner, failure, failureText);
}

}  // namespace

// Values set outside Edit and Update are ignored. A column has at most one node, whose text a
// later edit replaces; a new column goes to the head, so the list runs newest first.
void RecordPendingEdit(DatabaseCursorObject* cursor, int32_t column, const string& text) {
  if (!cursor || !cursor->editing) return;
  for (PendingEdit* edit = cursor->edits; edit; edit = edit->next) {
    if (edit->column == column) {
      RuntimeLockUnlockStrings(text.get(), edit->value);
      edit->value = text.get();
      return;
    }
  }
  cursor->edits = new PendingEdit{cursor->edits, column, string(text).ExtractStringStorage()};
}

// The optional separates a column without an edit from one that was edited to the empty text.
std::optional<string> PendingEditOf(DatabaseCursorObject* cursor, int32_t column) {
  for (PendingEdit* edit = cursor ? cursor->edits : nullptr; edit; edit = edit->next) {
    if (edit->column == column) return string(edit->value);
  }
  return std::nullopt;
}

ObjectDefinition* DatabaseCursorClass() {
  return DefineClass<DatabaseCursorObject>("DatabaseCursor", [](auto& table) {
    table.Finalizer(LINK(databaseCursorDestructor));
    table.Property("BOF", booleanType, LINK(cursorBOFGetter));
    table.Property("EOF", booleanType, LINK(cursorEOFGetter));
    table.Property("FieldCount", integerType, LINK(cursorFieldCount));
    table.Sub("MoveNext", LINK(cursorMoveNext));
    table.Function("Field", DatabaseFieldClass, LINK(cursorGetFieldByName), Param("Name", stringType));
    table.Function("IdxField", DatabaseFieldClass, LINK(cursorGetFieldByIndex), Param("Index", integerType));
    table.Sub("DeleteRecord", LINK(cursorDeleteRecord));
    table.Sub("Edit", LINK(cursorEdit));
    table.Sub("Update", LINK(cursorUpdate));
    table.Sub("Close", LINK(cursorClose));
    table.Sub("MovePrevious", LINK(CursorMovePrev));
    table.Sub("MoveFirst", LINK(CursorMoveFirst));
    table.Sub("MoveLast", LINK(CursorMoveLast));
    table.Function("RecordCount", integerType, LINK(RecordSetRecordCount));
    table.Function("ColumnType", integerType, LINK(RecordSetColumnType), Param("Index", integerType));
  });
}

// Adds nothing to its base and shares its record, so the functions registered above serve both
// names.
ObjectDefinition* RecordSetClass() {
  return DefineClass<DatabaseCursorObject>("RecordSet", DatabaseCursorClass, [](auto&) {});
}

}  // namespace duzevu

using namespace duzevu;

DatabaseCursorObject* KRVXdbCursorFromDBCursor(void* handle, KRVXdbCursorDefinition* definition) {
  if (!handle) return nullptr;
  Ref<DatabaseCursorObject> cursor = NewInstance<DatabaseCursorObject>(RecordSetClass());
  if (!cursor) return nullptr;
  cursor->handle = handle;
  cursor->definition = definition;
  // The engine hands over its cursor standing before the first row, and this step brings it onto
  // that row.
  cursorMoveNext(cursor.get());
  // Without isBOF, only a result with no rows starts with both flags set.
  if (!definition || !definition->isBOF) cursor->bof = cursor->eof;
  // Taken after the first move, whose outcome is what tells whether there are any rows.
  cursor->empty = cursor->eof;
  // The context holds no reference; cursorClose takes the cursor off the list again.
  addDBShutdownContextCursor(getDBShutdownContext(), cursor.get());
  return cursor.Detach();
}

// The engine's cursor closes before the owner Database can go.
void databaseCursorDestructor(DatabaseCursorObject* self) {
  cursorClose(self);
  DestroyMembersLast(self);
}

uint8_t cursorBOFGetter(DatabaseCursorObject* self) {
  if (!self) return false;
  RefreshFlags(self);
  return self->bof;
}

uint8_t cursorEOFGetter(DatabaseCursorObject* self) {
  // Nil counts as being at the end, so a loop that runs until EOF stops at once.
  if (!self) return true;
  RefreshFlags(self);
  return self->eof;
}

int32_t cursorFieldCount(DatabaseCursorObject* self) {
  if (!self) return 0;
  // Closing keeps the definition, so this catches only an object that no engine made; a closed
  // cursor quietly gives 0 below.
  if (!self->definition) {
    Report("obj and obj->defn", "Subclassing recordset is not allowed.");
    return 0;
  }
  auto count = Operation(self, &KRVXdbCursorDefinition::columnCount);
  return count ? count(self->handle) : 0;
}

void cursorMoveNext(DatabaseCursorObject* self) {
  if (!self) return;
  DropEdits(self);
  auto next = Operation(self, &KRVXdbCursorDefinition::nextRow);
  // nextRow tells whether it found a row, which sets the flag for engines without isEOF. A closed
  // cursor, or an engine without nextRow, is at its end.
  self->eof = next ? !next(self->handle) : true;
  // Counts the calls, including those that find no further row.
  self->rowCounter += 1;
  RefreshFlags(self);
}

void CursorMovePrev(DatabaseCursorObject* self) { MoveBy(self, &KRVXdbCursorDefinition::prevRow); }
void CursorMoveFirst(DatabaseCursorObject* self) { MoveBy(self, &KRVXdbCursorDefinition::firstRow); }
void CursorMoveLast(DatabaseCursorObject* self) { MoveBy(self, &KRVXdbCursorDefinition::lastRow); }

DatabaseFieldObject* cursorGetFieldByName(DatabaseCursorObject* self, stringStorage* name) {
  if (!self || !self->handle) return nullptr;
  // The names are asked of the engine once and kept until the cursor closes.
  if (!self->columnNames) {
    self->columnNames = std::make_unique<ColumnNames>();
    int32_t count = cursorFieldCount(self);
    for (int32_t column = 0; column < count; ++column)
      self->columnNames->columns.AddEntry(ColumnName(self, column), column);
  }
  ColumnNames& names = *self->columnNames;
  // Comparing the pointers skips the look-up when a loop passes the same text again. lastName
  // holds a reference, so that address cannot come to belong to another text meanwhile. Null
  // always takes the look-up, since it could match a lastName that was never set and would then
  // give column 0.
  if (!name || name != names.lastName.get()) {
    int32_t* column = names.columns.GetEntry(name);
    if (!column) return nullptr;
    names.lastName = string(name);
    names.lastColumn = *column;
  }
  return NewField(self, names.lastColumn).Detach();
}

DatabaseFieldObject* cursorGetFieldByIndex(DatabaseCursorObject* self, int32_t index) {
  // Asked first so that a cursor without a definition gives nil here, without the report that
  // cursorFieldCount would make.
  if (!Operation(self, &KRVXdbCursorDefinition::columnCount)) return nullptr;
  // The program counts fields from 1: with three columns, 1 to 3 are valid and become columns 0 to
  // 2.
  if (index < 1 || index > cursorFieldCount(self)) return nullptr;
  return NewField(self, index - 1).Detach();
}

void cursorDeleteRecord(DatabaseCursorObject* self) {
  auto remove = Operation(self, &KRVXdbCursorDefinition::deleteRow);
  if (remove && !self->eof) remove(self->handle);
}

void cursorEdit(DatabaseCursorObject* self) {
  if (!self || !self->handle) return;
  // Set even when the engine has no editRow, because the edits gather in the cursor and Update may
  // write them another way.
  self->editing = true;
  if (auto edit = Operation(self, &KRVXdbCursorDefinition::editRow)) edit(self->handle);
}

void cursorUpdate(DatabaseCursorObject* self) {
  if (!self || !self->editing) return;
  // Editing ends whatever follows, so after a refusal the program must call Edit again. The edits
  // themselves stay listed until a move or Close drops them.
  self->editing = false;
  if (!self->edits || !self->handle) return;
  // The error that follows is this update's, not an earlier refusal's.
  ClearDatabaseError(self->owner.get());
  for (PendingEdit* edit = self->edits; edit; edit = edit->next) {
    // Every value is checked before any is sent, so one unreadable text holds back the whole row.
    if (!ReadableTexts(self->owner.get(), {edit->value})) return;
  }
  // The cursor's own updateRow comes first, then the Database engine's updateFields, and only
  // without either are UPDATE statements built.
  if (auto update = Operation(self, &KRVXdbCursorDefinition::updateRow)) {
    update(self->handle, self->edits);
    return;
  }
  DatabaseObject* owner = self->owner.get();
  if (!owner) return;
  // The copies of the names and keys, which the cursor may overwrite at its next call.
  std::vector<std::string> copies;
  std::vector<EditedField> fields;
  for (PendingEdit* edit = self->edits; edit; edit = edit->next) {
    const char *name, *key;
    int32_t nameLength = 0, keyLength = 0;
    // An edit that no key can write back refuses the row, rather than report a row as written that is not, or only
    // in part.
    if (!cursorGetFieldKey(self, edit->column + 1, &name, &nameLength, &key, &keyLength)) {
      SetDatabaseError(owner, 201, "The result does not show the key of the row");
      return;
    }
    // Name and key stay null for now: `copies` still grows, and growing moves its strings, which
    // would leave pointers into short ones dangling. Inserting at the front turns the newest-first
    // edits round, so the oldest edit ends up in fields[0].
    fields.insert(fields.begin(), EditedField{nullptr, nullptr, nameLength, nullptr, keyLength, edit->value});
    // A negative length from the engine would turn into a huge size, so it counts as empty.
    copies.emplace_back(name, std::max(nameLength, 0));
    copies.emplace_back(key, std::max(keyLength, 0));
  }
  // The copies were made newest field last, and the fields stand newest field first.
  for (size_t at = 0; at < fields.size(); ++at) {
    // With three edits `copies` holds six strings, a name and a key for each. fields[0] takes
    // copies[4] and copies[5], and fields[2] takes copies[0] and copies[1].
    const std::string& name = copies[2 * (fields.size() - 1 - at)];
    const std::string& key = copies[2 * (fields.size() - 1 - at) + 1];
    fields[at].name = name.data();
    fields[at].nameLength = static_cast<int32_t>(name.size());
    fields[at].key = key.data();
    fields[at].keyLength = static_cast<int32_t>(key.size());
    // The links point into the vector itself, which must not change size from here on.
    fields[at].next = at + 1 < fields.size() ? &fields[at + 1] : nullptr;
  }
  if (owner->definition && owner->definition->updateFields) {
    // The list, its names and its keys live only until this function returns, and the values are
    // borrowed from the edits, so the engine may use them only during the call.
    owner->definition->updateFields(owner->handle, fields.data());
  } else if (owner->handle) {
    UpdateThroughSQL(self, fields);
  }
}

void cursorClose(DatabaseCursorObject* self) {
  if (!self) return;
  DropEdits(self);
  self->editing = false;
  // The handle is cleared before the engine is called, so a second Close, or one that arrives
  // during closeCursor, does not close the engine's cursor twice. For the same reason the slot is
  // read directly here: Operation would find no handle.
  if (void* handle = std::exchange(self->handle, nullptr)) {
    removeDBShutdownContextCursor(self);
    if (self->definition && self->definition->closeCursor) self->definition->closeCursor(handle);
    self->sql = {};
  }
  self->eof = true;
  self->schemaOf = nullptr;
  // Let go only after the engine's cursor is closed, since this may be the last reference to the
  // Database.
  self->owner = nullptr;
  self->columnNames.reset();
}

// -1 stands for an unknown count: a nil or closed cursor, or an engine that does not count its
// rows.
int32_t RecordSetRecordCount(DatabaseCursorObject* self) {
  auto count = Operation(self, &KRVXdbCursorDefinition::rowCount);
  return count ? count(self->handle) : -1;
}

// Columns count from 0 here, while IdxField counts them from 1.
int32_t RecordSetColumnType(DatabaseCursorObject* self, int32_t column) {
  auto type = Operation(self, &KRVXdbCursorDefinition::columnType);
  return type && column >= 0 ? type(self->handle, column) : -1;
}

uint8_t cursorGetFieldKey(DatabaseCursorObject* self, int32_t column, const char** name, int32_t* nameLength,
                          const char** key, int32_t* keyLength) {
  auto fieldKey = Operation(self, &KRVXdbCursorDefinition::fieldKey);
  // Takes a column counting from 1 and passes it on counting from 0. When the engine is not asked,
  // the four outputs stay untouched, so callers must test the result before reading them.
  return fieldKey && column >= 1 && fieldKey(self->handle, column - 1, name, nameLength, key, keyLength) != 0;
}
