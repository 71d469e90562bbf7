// Reading a million rows through the SQLite test engine, and sorting them in the built-in SELECT engine, each against
// SQLite itself.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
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

// The table that the ORDER BY case sorts: names of 8 to 19 letters, and scores in no order.
void FillScores(sqlite3* db) {
  // The open transaction spans all the inserts; without it SQLite would commit every row on its
  // own, which is far slower.
  sqlite3_exec(db, "create table s (id integer, name text, score integer); begin", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert;
  sqlite3_prepare_v2(db, "insert into s values (?, ?, ?)", -1, &insert, nullptr);
  // The fixed seed gives the same names and scores on every run, so that results stay comparable.
  std::mt19937 random(7);
  for (int row = 0; row < kRows; ++row) {
    std::string name(8 + random() % 12, 'a');
    for (char& letter : name) letter = 'a' + random() % 26;
    sqlite3_bind_int(insert, 1, row);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since `name` is gone at the end of this pass
    // while the binding stays.
    sqlite3_bind_text(insert, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 3, static_cast<int>(random() % 1'000'000'000));
    sqlite3_step(insert);
    // A stepped statement must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Require(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK, "the scores are made");
}

// A database of a million named rows, and the test engine's plug-in loaded to reach it; removed when the run ends.
const fs::path& Database() {
  // Built on the first call and destroyed at exit, so every case shares one database. Callers make
  // that first call before their timed loop.
  static const struct Folder {
    Folder() {
      fs::create_directories(path / "lib");
      // The plug-in has to be in lib before LoadPlugins runs, which is given a program path right
      // beside that folder.
      fs::copy_file(fs::path(DUZEVU_BUILD_FOLDER) / "tests/plugins/sqlite.so", path / "lib/sqlite.so");
      LoadPlugins(CatalogItem::AtPath((path / "program").native()).value());
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      // The recursive query starts at 1 and adds 1 while i is below kRows, so the ids run from 1
      // to 1,000,000 and the names from 'name 1' to 'name 1000000'.
      std::string sql =
          "create table t (id integer primary key, name text); with recursive n(i) as (select 1 union "
          "all select i + 1 from n where i < " +
          std::to_string(kRows) + ") insert into t select i, 'name ' || i from n;";
      Require(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, "the rows are made");
      FillScores(db);
      sqlite3_close(db);
    }
    ~Folder() { fs::remove_all(path); }
    // Both members are initialised before the constructor's body, in the order declared, so `path`
    // must stay above `file`. The process id keeps runs at the same time apart.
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
    // The end is tested before anything is read, so the cursor must already stand on its first row
    // when the select returns.
    for (; !cursorEOFGetter(rows.get()); cursorMoveNext(rows.get())) {
      // The field is looked up by name again for each row, because that lookup is part of what
      // this case measures.
      Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByName(rows.get(), name.get()));
      bytes += string::Adopt(cursorFieldStringValueGetter(field.get())).Length();
    }
    // A full scan sums 10,888,896 bytes: five for 'name ' and one to seven digits a row. An empty
    // result gives 0 and fails here.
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

// ---- ORDER BY in the built-in engine, over the plug-in's table cursors with its own SELECT switched off ----

constexpr const char* kOrderBy = "select id, name, score from s order by score";

// Every value of every row is read, as a program that walks the result does.
int64_t WalkOurs(DatabaseObject* database) {
  string sql = kOrderBy;
  Ref<DatabaseCursorObject> rows = Adopt(databaseSQLSelect(database, sql.get()));
  int64_t sum = 0;
  for (; !cursorEOFGetter(rows.get()); cursorMoveNext(rows.get())) {
    for (int32_t column = 0; column < 3; ++column) sum += CursorValue(rows.get(), column).length;
  }
  return sum;
}

int64_t WalkSQLite(sqlite3* db) {
  sqlite3_stmt* statement;
  sqlite3_prepare_v2(db, kOrderBy, -1, &statement, nullptr);
  int64_t sum = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    sum += sizeof(sqlite3_column_int64(statement, 0));
    sum += sqlite3_column_bytes(statement, 1);
    sum += sizeof(sqlite3_column_int64(statement, 2));
  }
  sqlite3_finalize(statement);
  return sum;
}

int64_t ResidentKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The name must open the line. stoll skips the blanks after it and stops at the unit, so
    // "VmRSS:   5120 kB" gives 5120.
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
  }
  return 0;
}

// Once: what the sort adds to the resident memory at its peak.
void ReportResidentMemory(DatabaseObject* database) {
  static bool reported = false;
  // The benchmark library may call a body several times to settle on an iteration count; the
  // exchange lets only the first call through.
  if (std::exchange(reported, true)) return;
  // Writing 5 resets the kernel's peak, VmHWM, to the present resident size, so earlier work
  // doesn't count. The temporary stream flushes at the end of this statement, before the walk
  // begins.
  std::ofstream("/proc/self/clear_refs") << "5";
  int64_t before = ResidentKilobytes("VmRSS:");
  WalkOurs(database);
  std::printf("database   an ORDER BY of a million rows adds %lld KB resident at its peak (target 32768)\n",
              static_cast<long long>(ResidentKilobytes("VmHWM:") - before));
}

void SortOurs(State& state) {
  // The second line of the connection data is what differs from ScanFields: it switches off the
  // plug-in's own SELECT, leaving the sort to the built-in engine.
  std::string data = Database().native() + "\nsqlSelect";
  Ref<DatabaseObject> database = connectDatabase("SQLite", data.data(), static_cast<int32_t>(data.size()));
  ReportResidentMemory(database.get());
  for (auto _ : state) Require(WalkOurs(database.get()) > kRows, "every row is read");
}

void SortSQLite(State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(Database().c_str(), &db);
  for (auto _ : state) Require(WalkSQLite(db) > kRows, "every row is read");
  sqlite3_close(db);
}

const Case kOrder("database", "ORDER BY of a million rows, table cursors only", 2.5, SortOurs, SortSQLite);

}  // namespace
}  // namespace duzevu::bench
