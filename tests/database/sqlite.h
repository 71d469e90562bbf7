// A database file that tests fill and read back with SQLite itself, and the library's connection to it through the
// test plug-in.

#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "database/database_classes.h"
#include "database/engines.h"
#include "support/files.h"
#include "support/plugins.h"
#include "support/testing.h"

namespace duzevu {

class SQLiteFile {
 public:
  explicit SQLiteFile(const std::string& schema = "") : path_(folder_ / "test.sqlite") {
    if (!schema.empty()) Run(schema);
  }

  // Runs the statements outside the library.
  void Run(const std::string& sql) {
    sqlite3* db = Open();
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // Every row, its values joined by "|", NULL as "null" and blobs in hexadecimal.
  std::vector<std::string> Rows(const std::string& sql) {
    sqlite3* db = Open();
    sqlite3_stmt* statement = nullptr;
    std::vector<std::string> rows;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        if (column) row += "|";
        switch (sqlite3_column_type(statement, column)) {
          case SQLITE_NULL: row += "null"; break;
          case SQLITE_BLOB: {
            auto bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
            for (int at = 0; at < sqlite3_column_bytes(statement, column); ++at)
              row += "0123456789abcdef"[bytes[at] >> 4], row += "0123456789abcdef"[bytes[at] & 15];
            break;
          }
          default: row += reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        }
      }
      rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
  }

  // What the plug-in's connect function receives: the path, then the slots to leave out.
  std::string ConnectData(const std::string& slotsOff = "") const {
    return slotsOff.empty() ? path_.native() : path_.native() + "\n" + slotsOff;
  }

  Ref<DatabaseObject> Connect(const std::string& slotsOff = "") {
    static bool loaded = (LoadTestPlugins({"sqlite"}), true);
    (void)loaded;
    std::string data = ConnectData(slotsOff);
    return connectDatabase("sqlite", data.data(), static_cast<int32_t>(data.size()));
  }

 private:
  sqlite3* Open() {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    return db;
  }

  TemporaryFolder folder_;
  std::filesystem::path path_;
};

// The values of every row of a RecordSet, read through Field(name).StringValue and joined like SQLiteFile::Rows.
inline std::vector<std::string> RowsOf(DatabaseCursorObject* rows, std::initializer_list<const char*> columns) {
  std::vector<std::string> result;
  for (; rows && !cursorEOFGetter(rows); cursorMoveNext(rows)) {
    std::string row;
    for (const char* column : columns) {
      if (!row.empty() || column != *columns.begin()) row += "|";
      Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByName(rows, string(column).get()));
      row += field ? TakeText(cursorFieldStringValueGetter(field.get())) : "?";
    }
    result.push_back(row);
  }
  return result;
}

inline Ref<DatabaseCursorObject> Select(DatabaseObject* database, const std::string& sql) {
  return Adopt(databaseSQLSelect(database, Text(sql).get()));
}

inline Ref<DatabaseFieldObject> FieldOf(DatabaseCursorObject* rows, const char* name) {
  return Adopt(cursorGetFieldByName(rows, string(name).get()));
}

}  // namespace duzevu
