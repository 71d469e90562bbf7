// What the Database and RecordSet classes send to an engine, and when they stop calling it.

#include "database/sql_text.h"
#include "duzevu/variants.h"
#include "tests/database/fake_engine.h"

namespace duzevu {
namespace {

class FakeEngine : public ::testing::Test {
 protected:
  FakeEngine() { FakeLog().clear(); }

  Ref<DatabaseObject> Open() { return Adopt(KRVXdbDatabaseFromDBDatabase(&state, &engine)); }

  // A RecordSet of the cursor, made by the Database as SQLSelect makes one.
  Ref<DatabaseCursorObject> Rows(DatabaseObject* database, FakeCursor& cursor) {
    Ref<DatabaseCursorObject> rows = Adopt(KRVXdbCursorFromDBCursor(&cursor, &cursorTable));
    if (rows && database) rows->owner = Ref(database);
    return rows;
  }

  std::vector<std::string> TakeLog() { return std::exchange(FakeLog(), {}); }

  FakeDatabase state;
  KRVXdbEngineDefinition engine = ExecuteOnlyEngine();
  KRVXdbCursorDefinition cursorTable = FullCursor();
};

void Set(DatabaseRecordObject* record, const char* name, const char* value) {
  setDatabaseRecordColumn(record, Text(name).get(), Text(value).get());
}

TEST_F(FakeEngine, InsertsWithNamesCheckedAndValuesQuoted) {
  Ref<DatabaseObject> database = Open();
  struct {
    const char* table;
    std::vector<std::pair<const char*, const char*>> texts;  // set with Column, oldest first
    const char* sql;                                         // empty when nothing runs
  } cases[] = {
      {"people", {{"name", "O'Brien"}}, "insert into people(age,name) values (42,'O''Brien')"},
      {"main.people", {{"\"odd \"\" name\"", "x"}}, "insert into main.people(age,\"odd \"\" name\") values (42,'x')"},
      {"my table", {{"a-b", ""}}, "insert into [my table](age,[a-b]) values (42,'')"},
      {"main.order",
       {{"Group", "g"}, {"\"from\"", "f"}},
       "insert into main.[order](age,\"from\",[Group]) values (42,'f','g')"},
      // Words that can stand as names stay bare: an engine that takes no brackets may rely on it.
      {"key", {{"First", "f"}, {"action", "a"}}, "insert into key(age,action,First) values (42,'a','f')"},
      {"[people]",
       {{"age", "1); drop table people; --"}},
       "insert into [people](age) values ('1); drop table people; --')"},
      {"people", {{"x]; drop table people; --", "1"}}, ""},
      {"p]", {}, ""},
  };
  for (const auto& [table, texts, sql] : cases) {
    Ref<DatabaseRecordObject> record = NewDatabaseRecord();
    for (auto [name, value] : texts) Set(record.get(), name, value);
    // An IntegerColumn keeps its kind when a text replaces its value, and the text is then no number.
    setDatabaseRecordIntegerColumn(record.get(), Text("age").get(), 42);
    if (texts.size() == 1 && std::string(texts[0].first) == "age") Set(record.get(), "age", texts[0].second);
    databaseInsertRecord(database.get(), Text(table).get(), record.get());
    if (*sql) {
      EXPECT_THAT(TakeLog(), ElementsAre(sql)) << table;
      EXPECT_EQ(databaseErrorCodeGetter(database.get()), 0);
    } else {
      EXPECT_THAT(TakeLog(), ElementsAre()) << table;
      EXPECT_EQ(databaseErrorCodeGetter(database.get()), 201);
      EXPECT_EQ(TakeText(databaseErrorStringGetter(database.get())), "Invalid column/table name");
    }
  }
  Ref<DatabaseRecordObject> empty = NewDatabaseRecord();
  databaseInsertRecord(database.get(), Text("people").get(), empty.get());
  databaseInsertRecord(database.get(), Text("people").get(), nullptr);
  EXPECT_THAT(TakeLog(), ElementsAre("insert into people() values ()"));
}

TEST_F(FakeEngine, CommitsThroughSQLExecuteAndKeepsItsOwnError) {
  engine.prepare = [](void* handle, stringStorage*) -> void* { return handle; };
  Ref<DatabaseObject> database = Open();
  EXPECT_EQ(DatabasePrepare(database.get(), nullptr), &state);
  ZADADatabaseSetError(database.get(), 205, "mine");
  databaseCommit(database.get());
  databaseRollback(database.get());
  EXPECT_THAT(TakeLog(), ElementsAre("commit", "rollback"));
  EXPECT_EQ(TakeText(databaseErrorStringGetter(database.get())), "mine");
  EXPECT_EQ(databaseTableSchema(database.get()), nullptr);
  EXPECT_EQ(getDatabaseProperty(database.get(), Text("x").get()), nullptr);

  databaseSQLExecute(database.get(), Text("fail").get());
  databaseClose(database.get());
  EXPECT_THAT(TakeLog(), ElementsAre("fail", "close database"));
  // Closed: the engine still tells its error, and nothing else reaches it.
  EXPECT_EQ(databaseErrorCodeGetter(database.get()), 7);
  databaseCommit(database.get());
  databaseRollback(database.get());
  databaseSQLExecute(database.get(), Text("x").get());
  databaseClose(database.get());
  EXPECT_THAT(TakeLog(), ElementsAre());
  EXPECT_EQ(DatabasePrepare(database.get(), nullptr), nullptr);
}

TEST_F(FakeEngine, UpdatesThroughSQLWithTheFirstFailureKept) {
  Ref<DatabaseObject> database = Open();
  FakeCursor cursor{"people", {"name", "city", "id"}, {{TextValue("Ann"), TextValue("Rome"), Long(7)}}, {"id=7"}};
  FakeCursor other{"towns", {"mayor"}, {{TextValue("Bo")}}, {"rowid=3"}, "towns"};
  Ref<DatabaseCursorObject> rows = Rows(database.get(), cursor);
  Ref<DatabaseCursorObject> towns = Rows(database.get(), other);
  TakeLog();

  cursorEdit(rows.get());
  cursorFieldStringValueSetter(Adopt(cursorGetFieldByIndex(rows.get(), 1)).get(), 0, Text("O'Neil").get());
  cursorFieldStringValueSetter(Adopt(cursorGetFieldByIndex(rows.get(), 2)).get(), 0, nullptr);
  CursorFieldValueSetter(Adopt(cursorGetFieldByIndex(rows.get(), 3)).get(), 0, Adopt(StringToVariant(nullptr)).get());
  EXPECT_EQ(TakeText(cursorFieldStringValueGetter(Adopt(cursorGetFieldByIndex(rows.get(), 1)).get())), "O'Neil");
  cursorUpdate(rows.get());
  EXPECT_THAT(TakeLog(), ElementsAre("UPDATE [people] SET [name] = 'O''Neil', [city] = NULL, [id] = '' WHERE id=7"));
  cursorUpdate(rows.get());  // no longer editing
  EXPECT_THAT(TakeLog(), ElementsAre());

  // A name that would close the brackets runs nothing.
  other.columns = {"x] = 1; drop table towns; --"};
  cursorEdit(towns.get());
  cursorFieldStringValueSetter(Adopt(cursorGetFieldByIndex(towns.get(), 1)).get(), 0, Text("y").get());
  cursorUpdate(towns.get());
  EXPECT_THAT(TakeLog(), ElementsAre());
  EXPECT_EQ(databaseErrorCodeGetter(database.get()), 201);

  // Of two statements, a failure in the first is not hidden by the success of the second.
  other.columns = {"mayor"};
  other.keys = {"fail"};
  cursorEdit(towns.get());
  cursorFieldStringValueSetter(Adopt(cursorGetFieldByIndex(towns.get(), 1)).get(), 0, Text("Cy").get());
  cursorUpdate(towns.get());
  EXPECT_THAT(TakeLog(), ElementsAre("UPDATE [towns] SET [mayor] = 'Cy' WHERE fail"));
  EXPECT_EQ(databaseErrorCodeGetter(database.get()), 7);
}

TEST_F(FakeEngine, ClosingADatabaseClosesItsCursorsFirstAndOnce) {
  Ref<DatabaseObject> database = Open();
  FakeCursor first{"first", {"a"}, {{Long(1)}}}, second{"second", {"a"}, {{Long(1)}}};
  FakeCursor schema{"schema", {"a"}, {{Long(1)}}}, stranger{"stranger", {"a"}, {{Long(1)}}};
  Ref<DatabaseCursorObject> a = Rows(database.get(), first), b = Rows(database.get(), second);
  Ref<DatabaseCursorObject> c = Rows(nullptr, schema), d = Rows(nullptr, stranger);
  c->schemaOf = database.get();
  TakeLog();
  databaseClose(database.get());
  EXPECT_THAT(TakeLog(), ElementsAre("close schema", "close second", "close first", "close database"));
  // A closed RecordSet is at EOF, and asks its cursor nothing.
  cursorMoveNext(a.get());
  CursorMoveFirst(a.get());
  EXPECT_TRUE(cursorEOFGetter(a.get()));
  EXPECT_EQ(cursorFieldCount(a.get()), 0);
  EXPECT_EQ(cursorGetFieldByIndex(a.get(), 1), nullptr);
  EXPECT_EQ(RecordSetRecordCount(a.get()), -1);
  databaseClose(database.get());
  cursorClose(a.get());
  EXPECT_THAT(TakeLog(), ElementsAre());

  closeDBShutdownContextConnections(getDBShutdownContext());
  EXPECT_THAT(TakeLog(), ElementsAre("close stranger"));
}

TEST_F(FakeEngine, ShutdownSurvivesACursorThatClosesAnother) {
  FakeCursor table{"table", {"a"}, {{Long(1)}}}, select{"select", {"a"}, {{Long(1)}}};
  Ref<DatabaseObject> database = Open();
  // The table cursor lives only through the select cursor, which was made after it and is closed before it.
  select.child = Rows(database.get(), table);
  Ref<DatabaseCursorObject> selectRows = Rows(database.get(), select);
  TakeLog();
  closeDBShutdownContextConnections(getDBShutdownContext());
  EXPECT_THAT(TakeLog(), ElementsAre("close select", "close table", "close database"));
}

TEST_F(FakeEngine, KeepsAnEmptyResultAtItsEnd) {
  FakeCursor empty{"empty", {"a"}, {}};
  cursorTable.prevRow = fake::FirstRow;
  cursorTable.lastRow = fake::FirstRow;
  Ref<DatabaseCursorObject> rows = Rows(nullptr, empty);
  EXPECT_TRUE(cursorEOFGetter(rows.get()));
  EXPECT_TRUE(cursorBOFGetter(rows.get()));
  for (auto move : {CursorMoveFirst, CursorMoveLast, CursorMovePrev}) {
    move(rows.get());
    EXPECT_TRUE(cursorEOFGetter(rows.get()));
    EXPECT_EQ(cursorFieldStringValueGetter(Adopt(cursorGetFieldByIndex(rows.get(), 1)).get()), nullptr);
  }
}

TEST_F(FakeEngine, TakesItsFlagsFromTheCursorAfterEveryMove) {
  static bool bof, eof;
  cursorTable.isBOF = [](void*) -> uint8_t { return bof; };
  cursorTable.isEOF = [](void*) -> uint8_t { return eof; };
  cursorTable.prevRow = [](void* handle) { fake::Of(handle).position = 0, bof = eof = false; };
  FakeCursor cursor{"c", {"a"}, {{Long(1)}, {Long(2)}}};
  Ref<DatabaseCursorObject> rows = Rows(nullptr, cursor);
  auto value = [&] { return cursorFieldIntegerValueGetter(Adopt(cursorGetFieldByIndex(rows.get(), 1)).get()); };
  EXPECT_EQ(value(), 1);
  bof = true;  // the cursor now stands before its first row
  CursorMovePrev(rows.get());
  EXPECT_EQ(value(), 1);  // the move made it stand on a row again, and the stale flag must not blank it
}

TEST_F(FakeEngine, NamesFieldsAsTheCursorDoesOrByNumber) {
  FakeCursor cursor{"c", {"x", "NAME", "x"}, {{Long(1), TextValue("n"), Long(3)}}};
  Ref<DatabaseCursorObject> rows = Rows(nullptr, cursor);
  EXPECT_EQ(cursorFieldIntegerValueGetter(Adopt(cursorGetFieldByName(rows.get(), Text("X").get())).get()), 3);
  EXPECT_EQ(TakeText(cursorFieldNameGetter(Adopt(cursorGetFieldByName(rows.get(), Text("name").get())).get())), "NAME");
  EXPECT_EQ(cursorGetFieldByName(rows.get(), Text("y").get()), nullptr);
  EXPECT_EQ(cursorGetFieldByIndex(rows.get(), 0), nullptr);
  EXPECT_EQ(cursorGetFieldByIndex(rows.get(), 4), nullptr);
  // The same text objects, as a loop passes them row after row, name the same columns however they alternate.
  string x = Text("X"), name = Text("name"), missing = Text("y");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(cursorFieldIntegerValueGetter(Adopt(cursorGetFieldByName(rows.get(), x.get())).get()), 3);
    EXPECT_EQ(cursorGetFieldByName(rows.get(), missing.get()), nullptr);
    EXPECT_EQ(TakeText(cursorFieldNameGetter(Adopt(cursorGetFieldByName(rows.get(), name.get())).get())), "NAME");
  }

  cursorTable.columnName = nullptr;
  FakeCursor unnamed{"u", {"a", "b"}, {{Long(1), Long(2)}}};
  Ref<DatabaseCursorObject> plain = Rows(nullptr, unnamed);
  EXPECT_EQ(cursorFieldIntegerValueGetter(Adopt(cursorGetFieldByName(plain.get(), Text("field2").get())).get()), 2);

  cursorTable.nextRow = nullptr;
  Ref<DatabaseCursorObject> stuck = Rows(nullptr, unnamed);
  EXPECT_TRUE(cursorEOFGetter(stuck.get()));
}

// Columns count from 1; the engine is never asked about one before the first.
TEST_F(FakeEngine, HasFieldKeysOnlyForColumnsFromOne) {
  FakeCursor cursor{"people", {"name", "id"}, {{TextValue("Ann"), Long(7)}}, {"id=7"}};
  Ref<DatabaseCursorObject> rows = Rows(nullptr, cursor);
  const char *name = nullptr, *key = nullptr;
  int32_t nameLength = 0, keyLength = 0;
  for (int32_t column : {0, -1, INT32_MIN}) {
    EXPECT_FALSE(cursorGetFieldKey(rows.get(), column, &name, &nameLength, &key, &keyLength)) << column;
  }
  ASSERT_TRUE(cursorGetFieldKey(rows.get(), 2, &name, &nameLength, &key, &keyLength));
  EXPECT_EQ(std::string(name, nameLength), "people!id");
  EXPECT_EQ(std::string(key, keyLength), "id=7");
}

TEST(RecordSets, MadeByTheProgramAnswerAsEmptyOnes) {
  ReportCatcher reports;
  Ref<DatabaseCursorObject> rows = NewInstance<DatabaseCursorObject>(RecordSetClass());
  EXPECT_EQ(cursorFieldCount(rows.get()), 0);
  EXPECT_THAT(reports.Take(), ElementsAre("obj and obj->defn: Subclassing recordset is not allowed."));
  cursorMoveNext(rows.get());
  CursorMoveLast(rows.get());
  cursorEdit(rows.get());
  cursorUpdate(rows.get());
  cursorDeleteRecord(rows.get());
  EXPECT_TRUE(cursorEOFGetter(rows.get()));
  EXPECT_EQ(cursorGetFieldByName(rows.get(), Text("a").get()), nullptr);
  EXPECT_EQ(RecordSetRecordCount(rows.get()), -1);
  EXPECT_EQ(RecordSetColumnType(rows.get(), 0), -1);
}

}  // namespace
}  // namespace duzevu
