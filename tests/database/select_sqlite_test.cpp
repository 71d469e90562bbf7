// SQLSelect over the SQLite plug-in with its own SELECT switched off, against SQLite's answers.

#include <sqlite3.h>

#include <algorithm>
#include <charconv>

#include "database/engines.h"
#include "database/select_fixture.h"
#include "duzevu/variants.h"
#include "support/files.h"
#include "support/plugins.h"

namespace duzevu {
namespace {

const char kSchema[] = R"(
  create table people (id integer primary key, name text, age integer, city text, pay real);
  create table cities (city text, country text, size integer);
  insert into people values (1, 'ann', 31, 'rome', 10.5), (2, 'bob', null, 'oslo', 7), (3, 'cy', 31, 'rome', null),
    (4, 'dee', 45, null, 3.25), (5, 'eve', 22, 'lima', 7), (6, 'fay''s', 31, 'oslo', -2);
  insert into cities values ('rome', 'it', 3), ('oslo', 'no', 1), ('lima', 'pe', 10), ('bonn', 'de', 1);
  create table readings (v real, n text);
  insert into readings values (0.1 + 0.2, 'sum'), (0.3, 'third'), (123456789.123456, 'wide'), (-1e-300, 'tiny');
)";

// Each test gets its own folder and database file. The member db is a plain SQLite connection that
// fills the file and supplies the expected answers, apart from the connection that the library
// opens in Connect.
class SelectOverSQLite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open((folder / "db.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr), SQLITE_OK);
    // The static runs the plug-in loading once per process, not once per test; the comma
    // expression only gives it a value to hold.
    static bool loaded = (LoadTestPlugins({"sqlite"}), true);
    (void)loaded;
  }
  void TearDown() override { sqlite3_close(db); }

  // The engine's own SELECT is switched off, so that SQLSelect runs the built-in engine over its table cursors.
  Ref<DatabaseObject> Connect(const std::string& off) {
    // The first line of the data is the path and the second lists the slots to leave out. With off
    // as "updateRow", that second line reads "sqlSelect updateRow".
    std::string data = (folder / "db.sqlite").native() + "\nsqlSelect " + off;
    return connectDatabase("sqlite", data.data(), static_cast<int32_t>(data.size()));
  }

  // Runs the statement in SQLite itself and renders the rows as RowsOf does, with "|" between
  // columns and "~" for null, so that the two lists compare directly.
  std::vector<std::string> SQLite(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    std::vector<std::string> rows;
    // A failed prepare leaves the statement null. The expectation above has then recorded the
    // failure, the loop is skipped, and finalizing a null statement does nothing.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        if (column) row += "|";
        switch (sqlite3_column_type(statement, column)) {
          case SQLITE_NULL: row += "~"; break;
          case SQLITE_FLOAT: {
            char out[32];
            // to_chars writes the shortest text that reads back as the same double, so 7.0 gives
            // "7", where SQLite's own text would be "7.0". That form takes at most 24 characters,
            // and as no terminator is written, the end comes from ptr.
            row.append(out, std::to_chars(out, out + sizeof out, sqlite3_column_double(statement, column)).ptr);
            break;
          }
          default: row += reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        }
      }
      rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
  }

  TemporaryFolder folder;
  sqlite3* db = nullptr;
};

TEST_F(SelectOverSQLite, AnswersAsSQLiteDoes) {
  // The second text differs where SQLite leaves the order open or answers otherwise. Bob and eve
  // tie on pay 7 and must come in table order, which adding name reproduces. Groups must come
  // sorted by their key. An aggregate over no rows must give no row at all, where SQLite would
  // give one with a count of 0, hence "select 1 where 0".
  const struct {
    const char* ours;
    const char* theirs;  // empty: the same; a result without ORDER BY compares as a set
    bool ordered;
  } cases[] = {
      {"select name, age from people", "", false},
      {"select name from people where age = 31 and city <> 'oslo'", "", false},
      {"select name from people where name like '%e%' or age is null", "", false},
      {"select name from people where city is not null and name not like 'b%'", "", false},
      {"select name, country from people, cities where people.city = cities.city", "", false},
      {"select p.name, c.size from people p, cities c where c.city = p.city and c.size > 2", "", false},
      {"select p.name, c.country from people p, cities c where p.age < c.size", "", false},
      {"select name from people where upper(name) = 'BOB'", "", false},
      {"select name, age from people order by age desc, name",
       "select name, age from people order by age is null, age desc, name", true},
      {"select name, pay from people order by pay", "select name, pay from people order by pay, name", true},
      {"select * from cities order by 3, 1", "", true},
      {"select count(*), sum(age), min(pay), max(pay), avg(age) from people", "", true},
      {"select age, count(*), sum(pay) from people group by age",
       "select age, count(*), sum(pay) from people group by "
       "age order by age",
       true},
      {"select city, count(*) from people where age > 20 group by city",
       "select city, count(*) from people where age > 20 group by city order by city", true},
      {"select country, count(*) from people, cities where people.city = cities.city group by country",
       "select country, count(*) from people, cities where people.city = cities.city group by country order by country",
       true},
      {"select count(*) from people where name = 'nobody'", "select 1 where 0", true},
      {"select a.n, b.n from readings a, readings b where a.v = b.v", "", false},
      {"select a.n, b.n from readings a, readings b where b.v < a.v", "", false},
  };
  // The second pass leaves out three more slots of the engine; the answers must stay the same
  // without them.
  for (const char* off : {"", "stringObjects isEOF rowCount"}) {
    Ref<DatabaseObject> database = Connect(off);
    ASSERT_TRUE(database);
    for (const auto& [ours, theirs, ordered] : cases) {
      Ref<DatabaseCursorObject> records = Adopt(databaseSQLSelect(database.get(), Text(ours).get()));
      ASSERT_TRUE(records) << ours << ": " << UTF8Of(database->errorText);
      std::vector<std::string> got = RowsOf(records.get()), expected = SQLite(*theirs ? theirs : ours);
      // Both sides are sorted, so order is ignored but a repeated or lost row still fails.
      if (!ordered) {
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
      }
      EXPECT_EQ(got, expected) << ours << " with " << off;
    }
  }
}

// A NULL outer value matches nothing, whatever the operator and whichever side of it the outer table stands on.
TEST_F(SelectOverSQLite, JoinsNoRowToANullOuterValue) {
  Ref<DatabaseObject> database = Connect("");
  for (const char* op : {"=", "<>", "<", ">", "<=", ">="}) {
    // The pairs meet both nulls, dee's city and bob's age, with the outer table on either side of
    // the operator. For "p.age > c.size", the five known ages all exceed the four sizes, which
    // gives 20 rows and none for bob.
    for (const char* condition : {"c.city %s p.city", "p.city %s c.city", "p.age %s c.size", "c.size %s p.age"}) {
      char where[64];
      std::snprintf(where, sizeof where, condition, op);
      std::string sql = std::string("select p.name, c.city from people p, cities c where ") + where;
      Ref<DatabaseCursorObject> records = Adopt(databaseSQLSelect(database.get(), Text(sql).get()));
      ASSERT_TRUE(records) << sql;
      std::vector<std::string> got = RowsOf(records.get()), expected = SQLite(sql);
      std::sort(got.begin(), got.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(got, expected) << sql;
    }
  }
}

// Edits of a one-table result go back through the table's cursor, or, where the cursor cannot update, through the
// Database's updateFields or its generated UPDATE; an empty text assigned through Value stays an empty text.
TEST_F(SelectOverSQLite, WritesEditsBackThroughWhatTheEngineOffers) {
  for (const char* off : {"", "updateRow", "updateRow updateFields"}) {
    {
      // The inner block releases the fields, the records and the database before the file is read
      // back below.
      Ref<DatabaseObject> database = Connect(off);
      Ref<DatabaseCursorObject> records =
          Adopt(databaseSQLSelect(database.get(), Text("select name, city from people where id = 3").get()));
      ASSERT_TRUE(records) << off;
      cursorEdit(records.get());
      // Field indexes count from 1, in the order of the select list.
      Ref<DatabaseFieldObject> name = Adopt(cursorGetFieldByIndex(records.get(), 1));
      Ref<DatabaseFieldObject> city = Adopt(cursorGetFieldByIndex(records.get(), 2));
      // The new name carries the list of slots left out, so that each pass writes a different text
      // and a value left by another pass could not match.
      cursorFieldStringValueSetter(name.get(), 0, Text(std::string("by ") + off).get());
      CursorFieldValueSetter(city.get(), 0, Adopt(StringToVariant(Text("").get())).get());
      cursorUpdate(records.get());
      EXPECT_EQ(databaseErrorCodeGetter(database.get()), 0) << off;
      // The commit must come before the close and before the check, which reads the file through
      // the other connection.
      databaseCommit(database.get());
      databaseClose(database.get());
    }
    // Nothing after the "|" is the empty city; a null would read as "~" and fail.
    EXPECT_THAT(SQLite("select name, city from people where id = 3"), ElementsAre(std::string("by ") + off + "|"))
        << off;
    // Puts the row back through the plain connection, so that the next pass starts from the same
    // data.
    sqlite3_exec(db, "update people set name = 'cy', city = 'rome' where id = 3", nullptr, nullptr, nullptr);
  }
}

// SQLite lists no columns for a table that does not exist, where the fake engine has no schema at all.
TEST_F(SelectOverSQLite, ReportsATableThatDoesNotExist) {
  Ref<DatabaseObject> database = Connect("");
  // The third statement names the unknown table second, so a valid first table must not hide the
  // error. All three run on one connection, each after the refusal before it.
  for (const char* sql : {"select * from nowhere", "select name from nowhere", "select name from people, nowhere"}) {
    EXPECT_FALSE(Adopt(databaseSQLSelect(database.get(), Text(sql).get()))) << sql;
    EXPECT_EQ(TakeText(databaseErrorStringGetter(database.get())), "Invalid table nowhere") << sql;
    EXPECT_EQ(databaseErrorCodeGetter(database.get()), 202) << sql;
  }
}

TEST_F(SelectOverSQLite, MovesBackOverAJoin) {
  Ref<DatabaseObject> database = Connect("");
  Ref<DatabaseCursorObject> records = Adopt(databaseSQLSelect(
      database.get(),
      Text("select name, country from people, cities where people.city = cities.city and size < 5").get()));
  ASSERT_TRUE(records);
  std::vector<std::string> all = RowsOf(records.get());
  // Ann, bob, cy and fay's live in rome or oslo, with sizes 3 and 1. Eve drops out because lima
  // has size 10, and dee because her city is null.
  ASSERT_EQ(all.size(), 4u);
  // RowsOf has left the cursor past the end, so the first step back lands on the last row, all[3],
  // and two more reach all[1].
  CursorMovePrev(records.get());
  EXPECT_EQ(CurrentRow(records.get()), all[3]);
  CursorMovePrev(records.get());
  CursorMovePrev(records.get());
  EXPECT_EQ(CurrentRow(records.get()), all[1]);
  CursorMoveLast(records.get());
  EXPECT_EQ(CurrentRow(records.get()), all[3]);
  // Moving to the last row stands on it, not behind it, so the end is not yet reported.
  EXPECT_FALSE(cursorEOFGetter(records.get()));
}

}  // namespace
}  // namespace duzevu
