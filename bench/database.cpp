#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/errors.h"
#include "bench.h"
#include "database/database_classes.h"
#include "database/engines.h"
#include "duzevu/application.h"
#include "platform/files/catalog_item.h"
#include "platform/files/open_file.h"
#include "plugins/loader.h"

namespace duzevu::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kRows = 1'000'000;

// A database of a million named rows, and the test engine's plug-in loaded to reach it; removed when the run ends.
const fs::path& Database() {
  static const struct Folder {
    Folder() {
      fs::create_directories(path / "lib");
      fs::copy_file(fs::path(DUZEVU_BUILD_FOLDER) / "tests/plugins/sqlite.so", path / "lib/sqlite.so");
      LoadPlugins(CatalogItem::AtPath((path / "program").native()).value());
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      std::string sql =
          "create table t (id integer primary key, name text); with recursive n(i) as (select 1 union "
          "all select i + 1 from n where i < " +
          std::to_string(kRows) + ") insert into t select i, 'name ' || i from n;";
      Require(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, "the rows are made");
      sqlite3_close(db);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path = TemporaryFolderPath() + "/duzevu-bench-database-" + std::to_string(getpid());
    fs::path file = path / "rows.sqlite";
  } folder;
  return folder.file;
}

void ScanFields(State& state) {
  std::string data = Database().native();
  Ref<DatabaseObject> database = connectDatabase("SQLite", data.data(), static_cast<int32_t>(data.size()));
  string name = "name", sql = "select id, name from t";
  for (auto _ : state) {
    Ref<DatabaseCursorObject> rows = Adopt(databaseSQLSelect(database.get(), sql.get()));
    int64_t bytes = 0;
    for (; !cursorEOFGetter(rows.get()); cursorMoveNext(rows.get())) {
      Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByName(rows.get(), name.get()));
      bytes += string::Adopt(cursorFieldStringValueGetter(field.get())).Length();
    }
    Require(bytes > kRows, "every row is read");
  }
}

void ScanSQLite(State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(Database().c_str(), &db);
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "select id, name from t", -1, &statement, nullptr);
    int64_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string text(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                       sqlite3_column_bytes(statement, 1));
      bytes += text.size();
    }
    sqlite3_finalize(statement);
    Require(bytes > kRows, "every row is read");
  }
  sqlite3_close(db);
}

const Case kScan("database", "scan a million rows by field name", 2.5, ScanFields, ScanSQLite);

}  // namespace
}  // namespace duzevu::bench
