// The SQLite engine that the tests and the tour stand on: what it writes back, counts and reads, against SQLite's own
// reading of the file.

#include "duzevu/variants.h"
#include "tests/database/sqlite.h"

namespace duzevu {
namespace {

void SetText(DatabaseCursorObject* rows, const char* column, const std::string& text) {
  cursorFieldStringValueSetter(FieldOf(rows, column).get(), 0, Text(text).get());
}

// Edits the row under the cursor, column by column in order, and writes it back.
void Update(DatabaseCursorObject* rows, std::initializer_list<std::pair<const char*, std::string>> edits) {
  cursorEdit(rows);
  for (const auto& [column, text] : edits) SetText(rows, column, text);
  cursorUpdate(rows);
}

// What SQLite reads of the file once the connection has committed and closed.
std::vector<std::string> RowsOnceClosed(SQLiteFile& file, DatabaseObject* database, const std::string& sql) {
  databaseCommit(database);
  databaseClose(database);
  return file.Rows(sql);
}

// The three ways an edit reaches the file: the cursor's updateRow, the engine's updateFields, the library's UPDATE.
const char* const kUpdatePaths[] = {"", "updateRow", "updateRow updateFields"};

TEST(SQLiteEngine, WritesARowWhoseKeyChangesWholeOrNotAtAll) {
  for (const char* off : kUpdatePaths) {
    SQLiteFile file(
        "create table t (id integer primary key, name text, age integer check (age > 0));"
        "insert into t values (1, 'a', 5), (2, 'b', 6);");
    Ref<DatabaseObject> database = file.Connect(off);
    Ref<DatabaseCursorObject> rows = Select(database.get(), "select * from t where id = 1");
    ASSERT_TRUE(rows) << off;
    // The key's column is edited last, so it is the first that the edits list.
    Update(rows.get(), {{"name", "renamed"}, {"id", "10"}});
    EXPECT_FALSE(databaseErrorGetter(database.get())) << off;
    cursorClose(rows.get());

    // A column that its check refuses leaves the other one unwritten, and the failure shows.
    rows = Select(database.get(), "select * from t where id = 2");
    Update(rows.get(), {{"age", "-1"}, {"name", "half"}});
    EXPECT_TRUE(databaseErrorGetter(database.get())) << off;
    cursorClose(rows.get());
    EXPECT_THAT(RowsOnceClosed(file, database.get(), "select id, name, age from t order by id"),
                ElementsAre("2|b|6", "10|renamed|5"))
        << off;
  }
}

TEST(SQLiteEngine, ChangesOnlyTheRowThatItsKeyNames) {
  for (const char* off : kUpdatePaths) {
    SQLiteFile file("create table t (name text, n integer); insert into t values ('x', 1), ('x', 1), ('x', 1);");
    Ref<DatabaseObject> database = file.Connect(off);
    // Without the rowid in the result, nothing tells the three rows apart.
    Ref<DatabaseCursorObject> rows = Select(database.get(), "select name, n from t");
    Update(rows.get(), {{"n", "2"}});
    EXPECT_TRUE(databaseErrorGetter(database.get())) << off;
    databaseSQLExecute(database.get(), Text("select 1").get());
    cursorDeleteRecord(rows.get());
    EXPECT_TRUE(databaseErrorGetter(database.get())) << off;
    cursorClose(rows.get());

    rows = Select(database.get(), "select rowid, name, n from t where rowid = 2");
    Update(rows.get(), {{"n", "3"}});
    EXPECT_FALSE(databaseErrorGetter(database.get())) << off;
    cursorClose(rows.get());
    rows = Select(database.get(), "select rowid, name from t where rowid = 1");
    cursorDeleteRecord(rows.get());
    cursorClose(rows.get());
    EXPECT_THAT(RowsOnceClosed(file, database.get(), "select rowid, n from t order by rowid"),
                ElementsAre("2|3", "3|1"))
        << off;
  }
}

// A key is written whole, zero bytes and all, and found in whichever column of the result comes from the table.
TEST(SQLiteEngine, WritesAndDeletesTheRowOfAKeyThatHoldsAZeroByte) {
  const char schema[] =
      "create table t (k text primary key, v text);"
      "insert into t values ('a', 'one'), ('a' || char(0) || 'b', 'two'), ('c''d', 'three');";
  for (const char* off : kUpdatePaths) {
    SQLiteFile file(schema);
    Ref<DatabaseObject> database = file.Connect(off);
    for (const char* sql :
         {"select k, v from t where v = 'two'", "select upper(v) as u, v, k from t where v = 'three'"}) {
      Ref<DatabaseCursorObject> rows = Select(database.get(), sql);
      Update(rows.get(), {{"v", std::string("edited ") + sql[7]}});
      EXPECT_FALSE(databaseErrorGetter(database.get())) << off << sql;
    }
    EXPECT_THAT(RowsOnceClosed(file, database.get(), "select hex(k), v from t order by k"),
                ElementsAre("61|one", "610062|edited k", "632764|edited u"))
        << off;
  }
  SQLiteFile file(schema);
  Ref<DatabaseObject> database = file.Connect();
  const struct {
    const char* sql;
    bool refused;
  } deletes[] = {
      {"select k from t where v = 'two'", false},
      {"select 1 as one, k from t where v = 'three'", false},
      {"select 1 as one, v from t where v = 'one'", true},
  };
  for (auto [sql, refused] : deletes) {
    databaseSQLExecute(database.get(), Text("select 1").get());
    Ref<DatabaseCursorObject> rows = Select(database.get(), sql);
    cursorDeleteRecord(rows.get());
    EXPECT_EQ(databaseErrorGetter(database.get()), refused) << sql;
  }
  EXPECT_THAT(RowsOnceClosed(file, database.get(), "select hex(k), v from t"), ElementsAre("61|one"));
}

// An edit or a delete reaches the table that the result shows, never another of the same name in another schema, nor
// one whose name is the part before a "!". The library's own UPDATE cannot name such a table, so it is refused there.
TEST(SQLiteEngine, WritesAndDeletesInTheTableThatTheResultShows) {
  const char* const everyRow =
      "select 'main', name from main.t union all select 'aux', name from aux.t union all select 'temp', name from "
      "temp.t union all select 'a!b', name from \"a!b\" union all select 'a', \"b!name\" from a";
  const struct {
    const char* sql;
    const char* table;
  } cases[] = {{"select * from aux.t", "aux"}, {"select * from main.t", "main"}, {"select * from \"a!b\"", "a!b"}};
  for (const char* off : kUpdatePaths) {
    for (auto [sql, table] : cases) {
      SQLiteFile file(
          "create table t (id integer primary key, name text); create table \"a!b\" (id integer primary key, name "
          "text); create table a (id integer primary key, \"b!name\" text);"
          "insert into t values (1, 'x'); insert into \"a!b\" values (1, 'x'); insert into a values (1, 'x');");
      SQLiteFile other("create table t (id integer primary key, name text); insert into t values (1, 'x');");
      Ref<DatabaseObject> database = file.Connect(off);
      databaseCommit(database.get());
      databaseSQLExecute(database.get(), Text("attach '" + other.ConnectData() + "' as aux").get());
      databaseSQLExecute(
          database.get(),
          Text("create temp table t (id integer primary key, name text); insert into t values (1, 'x')").get());
      ASSERT_FALSE(databaseErrorGetter(database.get())) << TakeText(databaseErrorStringGetter(database.get()));

      Ref<DatabaseCursorObject> rows = Select(database.get(), sql);
      Update(rows.get(), {{"name", "edited"}});
      bool refused = databaseErrorGetter(database.get());
      EXPECT_EQ(refused, off == kUpdatePaths[2]) << off << sql;
      std::vector<std::string> expected;
      for (const char* each : {"main", "aux", "temp", "a!b", "a"})
        expected.push_back(std::string(each) + (each == std::string(table) && !refused ? "|edited" : "|x"));
      EXPECT_THAT(RowsOf(Select(database.get(), everyRow).get(), {"'main'", "name"}),
                  testing::ElementsAreArray(expected))
          << off << sql;

      cursorDeleteRecord(rows.get());
      std::erase_if(expected, [&](const std::string& row) { return row.starts_with(std::string(table) + "|"); });
      EXPECT_THAT(RowsOf(Select(database.get(), everyRow).get(), {"'main'", "name"}),
                  testing::ElementsAreArray(expected))
          << off << sql;
    }
  }
}

// A compound SELECT names the table of its first part for every row, so no row of one can be written back or deleted;
// a view or a subquery of one table can.
TEST(SQLiteEngine, WritesNoRowOfACompoundSelect) {
  const struct {
    const char* sql;
    bool writes;
  } cases[] = {
      {"select * from t where 0 union all select * from u", false},
      {"select * from t where 0 UNION select * from u", false},
      {"select * from t intersect select * from u", false},
      {"select * from t where 0 except select * from t union all select * from u", false},
      {"select * from (select * from t where 0 union all select * from u)", false},
      {"with w as (select * from t where 0 union all select * from u) select * from w", false},
      {"select * from [both parts]", false},
      {"select * from \"a view\" where name <> 'union'", true},
      {"select * from (select * from u) where id in (select id from t) -- union", true},
  };
  for (const char* off : kUpdatePaths) {
    for (auto [sql, writes] : cases) {
      SQLiteFile file(
          "create table t (id integer primary key, name text); create table u (id integer primary key, name text);"
          "insert into t values (1, 'x'); insert into u values (1, 'x');"
          "create view [both parts] as select * from t where 0 union all select * from u;"
          "create view \"a view\" as select * from u;");
      Ref<DatabaseObject> database = file.Connect(off);
      const char* everyRow = "select 't' as t, name from t union all select 'u', name from u";
      Ref<DatabaseCursorObject> rows = Select(database.get(), sql);
      Update(rows.get(), {{"name", "edited"}});
      EXPECT_EQ(databaseErrorGetter(database.get()), !writes) << off << sql;
      EXPECT_THAT(RowsOf(Select(database.get(), everyRow).get(), {"t", "name"}),
                  ElementsAre("t|x", writes ? "u|edited" : "u|x"))
          << off << sql;
      cursorDeleteRecord(rows.get());
      EXPECT_EQ(databaseErrorGetter(database.get()), !writes) << off << sql;
      EXPECT_EQ(RowsOf(Select(database.get(), everyRow).get(), {"t", "name"}).size(), writes ? 1u : 2u) << off << sql;
    }
  }
}

// A statement that changes the database runs once, however its rows are counted and walked.
TEST(SQLiteEngine, RunsAStatementThatChangesTheDatabaseOnce) {
  SQLiteFile file("create table t (id integer primary key, n integer); insert into t values (1, 0), (2, 10), (3, 20);");
  Ref<DatabaseObject> database = file.Connect();
  Ref<DatabaseCursorObject> rows = Select(database.get(), "update t set n = n + 1 returning id, n");
  ASSERT_TRUE(rows);
  EXPECT_EQ(RecordSetRecordCount(rows.get()), 3);
  CursorMoveLast(rows.get());
  CursorMovePrev(rows.get());
  std::string middle = TakeText(cursorFieldStringValueGetter(FieldOf(rows.get(), "n").get()));
  CursorMoveFirst(rows.get());
  EXPECT_THAT(RowsOf(rows.get(), {"n"}), testing::UnorderedElementsAre("1", "11", "21"));
  EXPECT_THAT(middle, testing::AnyOf("1", "11", "21"));
  cursorClose(rows.get());
  rows = Select(database.get(), "insert into t (n) values (100) returning id");
  EXPECT_EQ(RecordSetRecordCount(rows.get()), 1);
  CursorMovePrev(rows.get());
  CursorMoveFirst(rows.get());
  EXPECT_THAT(RowsOf(rows.get(), {"id"}), ElementsAre("4"));
  cursorClose(rows.get());
  EXPECT_THAT(RowsOnceClosed(file, database.get(), "select id, n from t order by id"),
              ElementsAre("1|1", "2|11", "3|21", "4|100"));
}

// InsertRecord and Update each report their own outcome, whatever an earlier call refused.
TEST(SQLiteEngine, ReportsTheOutcomeOfTheLatestInsertOrUpdate) {
  for (const char* off : {"sqlSelect", "addRecord updateRow", "addRecord updateRow updateFields"}) {
    SQLiteFile file("create table t (id integer primary key, a text); insert into t values (1, 'x');");
    Ref<DatabaseObject> database = file.Connect(off);
    Ref<DatabaseCursorObject> rows = Select(database.get(), "select id, a from t");
    auto insert = [&](const char* column) {
      Ref<DatabaseRecordObject> record = NewDatabaseRecord();
      setDatabaseRecordColumn(record.get(), Text(column).get(), Text("v").get());
      databaseInsertRecord(database.get(), Text("t").get(), record.get());
    };
    auto refuse = [&] {
      // Refused by the built-in SELECT, or by the library's own INSERT.
      if (std::string_view(off) == "sqlSelect") {
        EXPECT_FALSE(Select(database.get(), "select * from nowhere"));
      } else {
        insert("a]");
      }
      EXPECT_TRUE(databaseErrorGetter(database.get())) << off;
    };
    refuse();
    insert("a");
    EXPECT_FALSE(databaseErrorGetter(database.get())) << off;
    refuse();
    Update(rows.get(), {{"a", "y"}});
    EXPECT_FALSE(databaseErrorGetter(database.get())) << off;
    cursorClose(rows.get());
    EXPECT_THAT(RowsOnceClosed(file, database.get(), "select id, a from t"), ElementsAre("1|y", "2|v")) << off;
  }
}

// A text that its own encoding cannot read goes nowhere on any path, rather than in with other characters.
TEST(SQLiteEngine, RefusesATextThatItsEncodingCannotRead) {
  const string unreadable[] = {
      string(std::string_view("a\0\0\xD8", 4), kEncodingUTF16LE),  // a lone high surrogate
      string(std::string_view("\x95", 1), 2561),                   // a Shift-JIS lead byte alone
  };
  for (const char* off : kUpdatePaths) {
    for (const char* insertOff : {"", " addRecord"}) {
      SQLiteFile file("create table t (id integer primary key, a text); insert into t values (1, 'x');");
      Ref<DatabaseObject> database = file.Connect(std::string(off) + insertOff);
      for (const string& text : unreadable) {
        Ref<DatabaseRecordObject> record = NewDatabaseRecord();
        setDatabaseRecordColumn(record.get(), Text("a").get(), text.get());
        databaseInsertRecord(database.get(), Text("t").get(), record.get());
        EXPECT_TRUE(databaseErrorGetter(database.get())) << off << insertOff;
        Ref<DatabaseCursorObject> rows = Select(database.get(), "select id, a from t");
        cursorEdit(rows.get());
        cursorFieldStringValueSetter(FieldOf(rows.get(), "a").get(), 0, text.get());
        cursorUpdate(rows.get());
        EXPECT_TRUE(databaseErrorGetter(database.get())) << off << insertOff;
        // The same text in a statement of the program's own, which would otherwise name other rows.
        TextEncoding encoding = text.Encoding();
        string where(std::string(Text("delete from t where a <> '", encoding).Bytes()) + std::string(text.Bytes()) +
                         std::string(Text("'", encoding).Bytes()),
                     encoding);
        databaseSQLExecute(database.get(), where.get());
        EXPECT_TRUE(databaseErrorGetter(database.get())) << off << insertOff;
        EXPECT_FALSE(Adopt(databaseSQLSelect(database.get(), where.get()))) << off << insertOff;
      }
      EXPECT_THAT(RowsOnceClosed(file, database.get(), "select id, a from t"), ElementsAre("1|x")) << off << insertOff;
    }
  }
}

// An empty text from a Variant is the empty text on every path, a StringValue of nothing is NULL, and an empty
// record value is the empty text whether the engine or the library writes the INSERT.
TEST(SQLiteEngine, WritesTheEmptyTextAlikeOnEveryPath) {
  for (const char* off : kUpdatePaths) {
    for (const char* insertOff : {"", " addRecord"}) {
      SQLiteFile file("create table t (id integer primary key, a text, b text, c text)");
      Ref<DatabaseObject> database = file.Connect(std::string(off) + insertOff);
      Ref<DatabaseRecordObject> record = NewDatabaseRecord();
      setDatabaseRecordColumn(record.get(), Text("c").get(), nullptr);
      setDatabaseRecordColumn(record.get(), Text("b").get(), Text("b").get());
      setDatabaseRecordColumn(record.get(), Text("a").get(), Text("a").get());
      databaseInsertRecord(database.get(), Text("t").get(), record.get());
      Ref<DatabaseCursorObject> rows = Select(database.get(), "select * from t");
      cursorEdit(rows.get());
      CursorFieldValueSetter(FieldOf(rows.get(), "a").get(), 0, Adopt(StringToVariant(Text("").get())).get());
      cursorFieldStringValueSetter(FieldOf(rows.get(), "b").get(), 0, nullptr);
      cursorUpdate(rows.get());
      cursorClose(rows.get());
      EXPECT_THAT(RowsOnceClosed(file, database.get(), "select typeof(a), hex(a), typeof(b), typeof(c), hex(c) from t"),
                  ElementsAre("text||null|text|"))
          << off << insertOff;
    }
  }
}

TEST(SQLiteEngine, CountsTheRowsOfAStatementWithBoundValues) {
  SQLiteFile file(
      "create table t (id integer primary key, name text, age integer);"
      "insert into t values (1, 'a', 5), (2, 'b', 6), (3, 'c', 5);");
  for (const char* off : {"", "sqlSelect"}) {
    Ref<DatabaseObject> database = file.Connect(off);
    Ref<DatabaseCursorObject> schema = Adopt(databaseFieldSchema(database.get(), Text("t").get()));
    EXPECT_EQ(RecordSetRecordCount(schema.get()), 3) << off;
    CursorMoveLast(schema.get());
    EXPECT_EQ(TakeText(cursorFieldStringValueGetter(FieldOf(schema.get(), "ColumnName").get())), "age") << off;
    if (*off) {
      // The built-in SELECT hands the condition to the table's cursor as bound values.
      Ref<DatabaseCursorObject> rows = Select(database.get(), "select name from t where age = 5");
      EXPECT_EQ(RecordSetRecordCount(rows.get()), 2);
    }
  }
}

// A TIME column gives the time of what it holds, also of the date and time that a DateColumn writes; a DATE column
// gives the date, and a time alone as the text it is.
TEST(SQLiteEngine, ReadsTimeAndDateColumnsAsSQLiteDoes) {
  SQLiteFile file(
      "create table t (id integer primary key, tm time, d date);"
      "insert into t (tm) values ('23:59:59'), ('0001-01-01 00:00:00'), ('9999-12-31 23:59:59'),"
      "  ('2024-02-29T12:30:45'), ('2024-02-29'), ('2024-02-29 07:08'), ('05:06:07.250');"
      "update t set d = tm;");
  Ref<DatabaseObject> database = file.Connect();
  EXPECT_EQ(RowsOf(Select(database.get(), "select tm from t order by id").get(), {"tm"}),
            file.Rows("select time(tm) from t order by id"));
  EXPECT_EQ(RowsOf(Select(database.get(), "select d from t order by id").get(), {"d"}),
            file.Rows("select iif(d like '%-%', ltrim(date(d), '0'), d) from t order by id"));
}

TEST(SQLiteEngine, ReadsCurrencyExactly) {
  SQLiteFile file(
      "create table m (id integer primary key, price currency text, plain currency);"
      "insert into m values (1, '1234567890123.4567', 42), (2, '922337203685477.5807', 1.5),"
      "  (3, '-922337203685477.5808', -2.25), (4, '0.00005', 922337203685478), (5, '-1.99995', -922337203685478),"
      "  (6, '99999999999999999999', 1e300)");
  Ref<DatabaseObject> database = file.Connect();
  Ref<DatabaseCursorObject> rows = Select(database.get(), "select price, plain from m order by id");
  const struct {
    int64_t price, plain;
  } expected[] = {
      {12'345'678'901'234'567, 42'0000},
      {INT64_MAX, 1'5000},
      {INT64_MIN, -2'2500},
      {1, INT64_MAX},
      {-2'0000, INT64_MIN},
      {INT64_MAX, INT64_MAX},
  };
  for (auto [price, plain] : expected) {
    ASSERT_FALSE(cursorEOFGetter(rows.get()));
    EXPECT_EQ(CursorFieldCurrencyValueGetter(FieldOf(rows.get(), "price").get()), price);
    EXPECT_EQ(CursorFieldCurrencyValueGetter(FieldOf(rows.get(), "plain").get()), plain) << price;
    cursorMoveNext(rows.get());
  }
}

}  // namespace
}  // namespace duzevu
