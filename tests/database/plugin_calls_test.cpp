// What plug-ins read and set of Database objects, and how long what they hand back stays open.

#include "tests/database/fake_engine.h"
#include "tests/database/sqlite.h"

namespace duzevu {
namespace {

// Handles here are followed from the moment a Database takes them until they are closed. The first
// test runs on the in-memory fake and judges by its call log, which is shared by the whole process
// and so is cleared first. The other two run on real SQLite files: one closes a Database under its
// open schema cursors, the other counts the rows a query finds once its parameter is put into the
// text.
TEST(PluginDatabases, AreFilledByThePlugInAndClosedOnceAtTheEnd) {
  FakeLog().clear();
  FakeDatabase state;
  KRVXdbEngineDefinition engine = ExecuteOnlyEngine();
  Ref<DatabaseObject> filled = NewInstance<DatabaseObject>(DatabaseClass());
  filled->host = Text("example.org");
  EXPECT_EQ(TakeText(ZADAGetDBHost(filled.get())), "example.org");
  EXPECT_EQ(ZADAGetDBUserName(filled.get()), nullptr);
  ZADAConstructDBDatabase(filled.get(), &state, &engine);
  // Filling the object again with the same handle must not list it twice: the log at the end holds
  // a single "close database".
  ZADAConstructDBDatabase(filled.get(), &state, &engine);
  EXPECT_EQ(ZADAGetDBFromKRVXdbDatabase(filled.get()), &state);

  // One whose flag the plug-in cleared is neither closed by Close nor left listed once it is gone.
  Ref<DatabaseObject> dropped = Adopt(KRVXdbDatabaseFromDBDatabase(&state, &engine));
  ZADASetDBIsConnected(dropped.get(), false);
  databaseClose(dropped.get());
  dropped = nullptr;
  EXPECT_THAT(FakeLog(), ElementsAre());

  closeDBShutdownContextConnections(getDBShutdownContext());
  EXPECT_THAT(FakeLog(), ElementsAre("close database"));
}

TEST(PluginDatabases, CloseTheirSchemaRecordSetsFirst) {
  SQLiteFile file("create table a (x); create table b (y);");
  Ref<DatabaseObject> database = file.Connect();
  Ref<DatabaseCursorObject> tables = Adopt(databaseTableSchema(database.get()));
  Ref<DatabaseCursorObject> fields = Adopt(databaseFieldSchema(database.get(), Text("b").get()));
  EXPECT_THAT(RowsOf(fields.get(), {"ColumnName"}), ElementsAre("y"));
  // Not at the end yet, so the end reported after databaseClose comes from the closing and not
  // from an empty table list.
  EXPECT_FALSE(cursorEOFGetter(tables.get()));
  databaseClose(database.get());
  EXPECT_TRUE(cursorEOFGetter(tables.get()));
  // The closed cursor object outlives its engine handle, and moving it or asking for a field must
  // still be harmless.
  EXPECT_EQ(ZADAGetCursorFromKRVXdbCursor(tables.get()), nullptr);
  cursorMoveNext(tables.get());
  EXPECT_EQ(cursorGetFieldByIndex(tables.get(), 1), nullptr);
}

// Through the engine's own SELECT and through the built-in one, which reads the quoted literals itself.
TEST(PluginDatabases, RunQueriesWhoseParameterIsOnlyAValue) {
  SQLiteFile file("create table people (name text); insert into people values ('Ann'), ('O''Hara');");
  struct {
    const char* sql;
    const char* parameter;
    int32_t rows, builtInRows;  // the built-in engine knows no column "1"
  } cases[] = {
      {"select name from people where name = %1", "x' or '1'='1", 0, 0},
      {"select name from people where name = %1", "Ann", 1, 1},
      {"select name from people where name = '%1'", "O'Hara", 1, 1},
      {"select name from people where name = '%1'", "x' or '1'='1", 0, 0},
      {"select name from people where name = \"%1\"", "x\" or name <> \"", 0, 0},
      {"select name from people where name = %1 or 1 = 1", "", 2, 0},
  };
  // The argument names the engine slots to leave out; without sqlSelect the library has to run the
  // SELECT itself.
  for (bool builtIn : {false, true}) {
    Ref<DatabaseObject> database = file.Connect(builtIn ? "sqlSelect" : "");
    for (auto [sql, parameter, rows, builtInRows] : cases) {
      Ref<DatabaseQueryObject> query = NewInstance<DatabaseQueryObject>(DatabaseQueryClass());
      query->database = database;
      query->sqlQuery = Text(sql);
      databaseQuerySetParameter(query.get(), Text(parameter).get());
      EXPECT_EQ(databaseQueryGetCount(query.get()), builtIn ? builtInRows : rows)
          << sql << " with " << parameter << (builtIn ? " in the built-in engine" : "");
    }
  }
  // SQLite counts the rows itself: no parameter has added or removed one.
  EXPECT_THAT(file.Rows("select count(*) from people"), ElementsAre("2"));
}

}  // namespace
}  // namespace duzevu
