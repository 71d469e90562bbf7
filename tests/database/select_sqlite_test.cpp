// The built-in engine over the SQLite plug-in with its own SELECT switched off, against SQLite's answers.

#include <dlfcn.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>

#include "database/select/execution.h"
#include "database/select_fixture.h"
#include "duzevu/plugins.h"
#include "support/files.h"

namespace duzevu {
namespace {

DataSourceConnectProc sConnect;

RuntimeCode TestResolver(const char* name) {
  const std::pair<std::string_view, RuntimeCode> kOwn[] = {
      {"KRVXdbCursorFromDBCursor", AsCode(NewTestRecordSet)},
      {"KRVXdbDatabaseFromDBDatabase", AsCode(+[](void* handle, KRVXdbEngineDefinition* definition) {
         return NewTestDatabase(handle, definition).Detach();
       })},
      {"RegisterDataSource", AsCode(+[](const char*, DataSourceConnectProc connect) { sConnect = connect; })},
      {"RegisterPluginVersion", AsCode(+[](int32_t) {})},
      {"PluginRegisterDBEngine", AsCode(+[](KRVXdbEngineDefinition*) {})},
      {"PluginRegisterDBCursor", AsCode(+[](KRVXdbCursorDefinition*) {})},
  };
  for (auto [own, code] : kOwn) {
    if (own == name) return code;
  }
  return MachOPluginResolver(name);
}

const char kSchema[] = R"(
  create table people (id integer primary key, name text, age integer, city text, pay real);
  create table cities (city text, country text, size integer);
  insert into people values (1, 'ann', 31, 'rome', 10.5), (2, 'bob', null, 'oslo', 7), (3, 'cy', 31, 'rome', null),
    (4, 'dee', 45, null, 3.25), (5, 'eve', 22, 'lima', 7), (6, 'fay''s', 31, 'oslo', -2);
  insert into cities values ('rome', 'it', 3), ('oslo', 'no', 1), ('lima', 'pe', 10), ('bonn', 'de', 1);
)";

class SelectOverSQLite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open((folder / "db.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr), SQLITE_OK);
    void* plugin = dlopen(Built("tests/plugins/sqlite.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(plugin) << dlerror();
    reinterpret_cast<void (*)(PluginResolverProc)>(dlsym(plugin, "ZADAPluginMain"))(TestResolver);
    ASSERT_TRUE(sConnect);
  }
  void TearDown() override { sqlite3_close(db); }

  // The plug-in's field schema names its columns with a keyword that this SQLite refuses, so the schema comes from
  // the engine's own SELECT, which the built-in engine then does without.
  Ref<DatabaseObject> Connect(std::string off) {
    std::string data = (folder / "db.sqlite").native() + "\n" + off;
    Ref<DatabaseObject> database = Adopt(sConnect(data.data(), static_cast<int32_t>(data.size())));
    if (!database) return database;
    static KRVXdbEngineDefinition engine;
    static decltype(engine.sqlSelect) select;
    engine = *database->definition;
    select = std::exchange(engine.sqlSelect, nullptr);
    engine.getFieldSchema = [](void* handle, stringStorage* table) {
      string sql = Text("select name from pragma_table_info('" + std::string(BytesOf(table)) + "') order by cid");
      return select(handle, sql.get());
    };
    database->definition = &engine;
    return database;
  }

  std::vector<std::string> SQLite(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    std::vector<std::string> rows;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        if (column) row += "|";
        switch (sqlite3_column_type(statement, column)) {
          case SQLITE_NULL: row += "~"; break;
          case SQLITE_FLOAT: {
            char out[32];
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
  };
  for (const char* off : {"", "stringObjects isEOF rowCount"}) {
    Ref<DatabaseObject> database = Connect(off);
    ASSERT_TRUE(database);
    for (const auto& [ours, theirs, ordered] : cases) {
      ClearDatabaseError(database.get());
      Ref<DatabaseCursorObject> records = Adopt(BuiltInSelect(TestRecordSetCalls(), database.get(), Text(ours)));
      ASSERT_TRUE(records) << ours << ": " << UTF8Of(database->errorText);
      std::vector<std::string> got = RowsOf(records.get()), expected = SQLite(*theirs ? theirs : ours);
      if (!ordered) {
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
      }
      EXPECT_EQ(got, expected) << ours << " with " << off;
    }
  }
}

TEST_F(SelectOverSQLite, MovesBackOverAJoin) {
  Ref<DatabaseObject> database = Connect("");
  Ref<DatabaseCursorObject> records = Adopt(
      BuiltInSelect(TestRecordSetCalls(), database.get(),
                    Text("select name, country from people, cities where people.city = cities.city and size < 5")));
  ASSERT_TRUE(records);
  std::vector<std::string> all = RowsOf(records.get());
  ASSERT_EQ(all.size(), 4u);
  records->definition->prevRow(records->handle);
  EXPECT_EQ(CurrentRow(records.get()), all[3]);
  records->definition->prevRow(records->handle);
  records->definition->prevRow(records->handle);
  EXPECT_EQ(CurrentRow(records.get()), all[1]);
  records->definition->lastRow(records->handle);
  EXPECT_EQ(CurrentRow(records.get()), all[3]);
}

}  // namespace
}  // namespace duzevu
