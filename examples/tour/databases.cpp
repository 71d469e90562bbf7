/*
 * Creates a database file, inserts two people, changes one through a cursor and reads the change
 * back with a new query. One connection serves throughout, and its last error is shown after a
 * statement that must fail. The file is removed at the end.
 */
#include <unistd.h>

#include <string>

#include "database/database_classes.h"
#include "database/engines.h"
#include "duzevu/database.h"
#include "platform/files/open_file.h"
#include "tour.h"

using namespace duzevu;

namespace {

// Reports no failure; the caller would have to ask the database for its error.
void Execute(DatabaseObject* database, const char* sql) { databaseSQLExecute(database, string(sql).get()); }

Ref<DatabaseFieldObject> Field(DatabaseCursorObject* rows, const char* name) {
  return Adopt(cursorGetFieldByName(rows, string(name).get()));
}

}  // namespace

// The engine is the SQLite plug-in of the tests, which start-up found in the folder "lib" beside this program. A
// program would name its data source in a 'DBAS' resource.
void VisitDatabases() {
  // The process id keeps two tours that run at once out of each other's file.
  std::string path = TemporaryFolderPath() + "/duzevu-tour-" + std::to_string(getpid()) + ".sqlite";
  Ref<DatabaseObject> database = connectDatabase("SQLite", path.data(), static_cast<int32_t>(path.size()));
  Execute(database.get(), "create table people (id integer primary key, name text)");

  Ref<DatabaseRecordObject> record = NewDatabaseRecord();
  for (const char* name : {"Ada", "O'Brien"}) {
    // The same record serves both inserts, with its name replaced each time. No id is set, so
    // SQLite numbers the rows 1 and 2. The apostrophe in O'Brien needs no escaping here.
    setDatabaseRecordColumn(record.get(), string("name").get(), string(name).get());
    databaseInsertRecord(database.get(), string("people").get(), record.get());
  }
  databaseCommit(database.get());

  Ref<DatabaseCursorObject> rows =
      Adopt(databaseSQLSelect(database.get(), string("select id, name from people order by id").get()));
  Show("Rows in the table", RecordSetRecordCount(rows.get()));
  // A new cursor stands on the first row, so one move reaches the second.
  cursorMoveNext(rows.get());
  Show("The second row's name", string::Adopt(cursorFieldStringValueGetter(Field(rows.get(), "name").get())));

  // The new value goes in between Edit and Update, which writes it to the table.
  cursorEdit(rows.get());
  cursorFieldStringValueSetter(Field(rows.get(), "name").get(), 0, string("O'Neil").get());
  cursorUpdate(rows.get());
  cursorClose(rows.get());
  // Id 2 is the row that was just edited, read afresh from the table.
  rows = Adopt(databaseSQLSelect(database.get(), string("select name from people where id = 2").get()));
  Show("After Edit and Update", string::Adopt(cursorFieldStringValueGetter(Field(rows.get(), "name").get())));

  databaseSQLExecute(database.get(), string("select * from nowhere").get());
  Show("A failed statement", string::Adopt(databaseErrorStringGetter(database.get())));
  databaseClose(database.get());
  // Only after the connection has closed is the file deleted.
  unlink(path.c_str());
}
