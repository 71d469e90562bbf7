// ORDER BY of a million rows: the built-in SELECT engine over table cursors of SQLite, against SQLite's own sort.
//
// The engine here is the least that offers table cursors over SQLite, and the RecordSet the least that the SELECT
// engine needs; both read every value of every row, as a program that walks the result does.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "bench.h"
#include "database/select/execution.h"
#include "host/class_builder.h"
#include "platform/files/open_file.h"

namespace duzevu::bench {
namespace {

constexpr int kRows = 1'000'000;
constexpr const char* kQuery = "select id, name, score from t order by score";

// ---- The database ----

struct Database {
  // Building the table happens wholly in the constructor, so whoever holds a Database can query it
  // at once.
  Database() : path(TemporaryFolderPath() + "/duzevu-bench-" + std::to_string(getpid()) + ".sqlite") {
    sqlite3_open(path.c_str(), &db);
    // One transaction holds every insert, which spares a commit for each of the million rows.
    sqlite3_exec(db, "create table t (id integer, name text, score integer); begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert;
    sqlite3_prepare_v2(db, "insert into t values (?, ?, ?)", -1, &insert, nullptr);
    // Seeded with a constant, so each run sorts identical rows.
    std::mt19937 random(7);
    for (int row = 0; row < kRows; ++row) {
      std::string name(8 + random() % 12, 'a');
      for (char& letter : name) letter = 'a' + random() % 26;
      sqlite3_bind_int(insert, 1, row);
      // The text is copied at binding, as `name` doesn't outlive the loop pass.
      sqlite3_bind_text(insert, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 3, static_cast<int>(random() % 1'000'000'000));
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  }
  // The connection is closed first, so that SQLite has let go of the file before it is removed.
  ~Database() {
    sqlite3_close(db);
    std::remove(path.c_str());
  }
  std::string path;
  sqlite3* db = nullptr;
};

// The first call fills the table and later calls reuse the same connection. Both bodies call this
// before their timed loop, directly or through NewDatabase, so that filling is never timed.
sqlite3* TheDatabase() {
  static Database database;
  return database.db;
}

// ---- The least engine: table cursors over SQLite ----

struct Cursor {
  sqlite3_stmt* statement;
  // columnValue hands out pointers into this union, so a number read from a cursor is overwritten
  // by the next number read from the same cursor.
  union {
    int32_t integer;
    int64_t wide;
    double real;
  } value;
};

Cursor* Of(void* handle) { return static_cast<Cursor*>(handle); }

DatabaseCursorObject* Wrap(void* handle, KRVXdbCursorDefinition* definition);

KRVXdbCursorDefinition* CursorTable() {
  // Starting from an empty definition leaves every entry that isn't set here null. MoveNext relies
  // on that when it tests isEOF before calling it.
  static KRVXdbCursorDefinition table = [] {
    KRVXdbCursorDefinition d = {};
    // The statement must be finalized before the delete, because its pointer lives in the Cursor
    // being freed.
    d.closeCursor = [](void* h) {
      sqlite3_finalize(Of(h)->statement);
      delete Of(h);
    };
    d.columnCount = [](void* h) { return sqlite3_column_count(Of(h)->statement); };
    d.columnName = [](void* h, int32_t column) {
      return string(sqlite3_column_name(Of(h)->statement, column)).ExtractStringStorage();
    };
    // Anything but a row gives 0, so an error in stepping ends the rows just as their real end
    // does.
    d.nextRow = [](void* h) -> uint8_t { return sqlite3_step(Of(h)->statement) == SQLITE_ROW; };
    d.columnValue = [](void* h, int32_t column, const void** value, uint8_t* type, int32_t* length) {
      Cursor* c = Of(h);
      // SQLite types each value rather than each column, so the choice is made anew for every row.
      switch (sqlite3_column_type(c->statement, column)) {
        case SQLITE_INTEGER:
          c->value.wide = sqlite3_column_int64(c->statement, column);
          *type = kDBTypeInt64, *value = &c->value.wide;
          return;
        case SQLITE_FLOAT:
          c->value.real = sqlite3_column_double(c->statement, column);
          *type = kDBTypeDouble, *value = &c->value.real;
          return;
        case SQLITE_TEXT:
          *value = sqlite3_column_text(c->statement, column);
          *length = sqlite3_column_bytes(c->statement, column);
          *type = kDBTypeText;
          // The text stays SQLite's own memory and holds only until the statement is stepped or
          // finalized.
          return;
        // Nulls arrive here, and so do blobs, which are reported as null too.
        default: *type = kDBTypeNull;
      }
    };
    return d;
  }();
  return &table;
}

// Returns null when the SQL doesn't compile, for instance for an unknown table. Otherwise the
// record set owns the new Cursor and already stands on the first row, if there is one.
DatabaseCursorObject* Open(const std::string& sql) {
  sqlite3_stmt* statement;
  if (sqlite3_prepare_v2(TheDatabase(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return nullptr;
  return Wrap(new Cursor{statement}, CursorTable());
}

KRVXdbEngineDefinition* EngineTable() {
  static KRVXdbEngineDefinition table = [] {
    KRVXdbEngineDefinition e = {};
    e.getFieldSchema = [](void*, stringStorage* name) {
      // For table t this yields three rows, id, name and score; ordering by cid keeps them in the
      // order of the table's columns.
      return Open("select name from pragma_table_info('" + std::string(BytesOf(name)) + "') order by cid");
    };
    e.openTableCursor = [](void*, stringStorage* name, selectColumn*, KRVXcolumnConstraints*) {
      // The wanted column and the constraints are ignored: the cursor gives every row and column
      // without an ORDER BY, so the sorting is left to the SELECT engine.
      return Open("select * from " + std::string(BytesOf(name)));
    };
    return e;
  }();
  return &table;
}

// ---- The least RecordSet ----

void MoveNext(DatabaseCursorObject* self) {
  ++self->rowCounter;
  // Without a handle the set is at its end at once, and nextRow isn't called. If the definition
  // has isEOF, its answer then replaces the one from nextRow.
  self->eof = !self->handle || !self->definition->nextRow(self->handle);
  if (self->handle && self->definition->isEOF) self->eof = self->definition->isEOF(self->handle);
}

RuntimeClass* RecordSetClass() {
  // Destroying a record set closes its cursor through the definition it was wrapped with, so a
  // handle must not be closed anywhere else.
  static RuntimeClass* recordSets = host::ClassBuilder("BenchRecordSet")
                                        .Instance<DatabaseCursorObject>()
                                        .Destructor(+[](DatabaseCursorObject* self) {
                                          if (self->handle) self->definition->closeCursor(self->handle);
                                          self->owner = nullptr;
                                          self->sql = string();
                                        })
                                        .Build();
  return recordSets;
}

DatabaseCursorObject* Wrap(void* handle, KRVXdbCursorDefinition* definition) {
  auto* records = static_cast<DatabaseCursorObject*>(RuntimeNewObject(RecordSetClass()));
  records->handle = handle;
  records->definition = definition;
  // Handle and definition must be set before this call, which uses both. It puts the new set on
  // its first row or at its end, so WalkOurs can test eof before moving.
  MoveNext(records);
  return records;
}

// The entries match SelectCalls by position, so they must keep the order of its members. Three of
// them do nothing, as this benchmark only reads.
const SelectCalls kCalls = {
    Wrap,
    MoveNext,
    [](DatabaseCursorObject* self) { return self->eof; },
    [](DatabaseCursorObject*) {},
    [](DatabaseCursorObject* self, int32_t column) {
      // Text is asked for whatever the column holds, because the bytes are read as characters just
      // below.
      CursorValue value(self, column, kDBTypeText);
      return string(std::string_view(static_cast<const char*>(value.data), value.length), kEncodingUTF8)
          .ExtractStringStorage();
    },
    [](DatabaseCursorObject*, int32_t, stringStorage*) {},
    [](DatabaseCursorObject*) {},
};

Ref<DatabaseObject> NewDatabase() {
  static RuntimeClass* databases = host::ClassBuilder("BenchDatabase")
                                       .Instance<DatabaseObject>()
                                       .Destructor(+[](DatabaseObject* self) { self->errorText = string(); })
                                       .Build();
  auto database = Adopt(static_cast<DatabaseObject*>(RuntimeNewObject(databases)));
  // The engine's functions ignore the handle they are passed and go through TheDatabase(), which
  // is the same connection.
  database->handle = TheDatabase();
  database->definition = EngineTable();
  // Set by hand, since no connect call is made here.
  database->connected = 1;
  return database;
}

// ---- The cases ----

int64_t WalkOurs(DatabaseObject* database) {
  // The select runs anew on every walk, so planning and sorting are timed along with the reading.
  // A null result skips the loop and gives 0.
  auto records = Adopt(BuiltInSelect(kCalls, database, kQuery));
  int64_t sum = 0;
  for (; records && !records->eof; MoveNext(records.get())) {
    for (int32_t column = 0; column < 3; ++column) sum += CursorValue(records.get(), column).length;
  }
  return sum;
}

int64_t WalkSQLite() {
  sqlite3_stmt* statement;
  sqlite3_prepare_v2(TheDatabase(), kQuery, -1, &statement, nullptr);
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
    // Only a line that begins with the field counts; the number after it is read up to the unit.
    // If no line matches, the result is 0.
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
  }
  return 0;
}

// Once: what the sort adds to the resident memory at its peak.
void ReportResidentMemory(DatabaseObject* database) {
  static bool reported = false;
  if (std::exchange(reported, true)) return;
  // This brings the recorded peak down to the present size, so it has to come before the walk
  // whose peak is wanted.
  std::ofstream("/proc/self/clear_refs") << "5";
  int64_t before = ResidentKilobytes("VmRSS:");
  WalkOurs(database);
  // With 50,000 KB before the walk and a peak of 80,000 KB, this prints 30,000.
  std::printf("database   an ORDER BY of a million rows adds %lld KB resident at its peak (target 32768)\n",
              static_cast<long long>(ResidentKilobytes("VmHWM:") - before));
}

void Ours(State& state) {
  Ref<DatabaseObject> database = NewDatabase();
  ReportResidentMemory(database.get());
  for (auto _ : state) DoNotOptimize(WalkOurs(database.get()));
}

void Baseline(State& state) {
  // Fills the table outside the timed loop in case this body is the first to need it.
  TheDatabase();
  for (auto _ : state) DoNotOptimize(WalkSQLite());
}

const Case kOrderBy("database", "ORDER BY of a million rows, table cursors only", 2.5, Ours, Baseline);

}  // namespace
}  // namespace duzevu::bench
