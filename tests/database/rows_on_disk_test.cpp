// Rows kept on disk: the ListChunk, the ScrollableCursor that copies a RecordSet into one, and the DatabaseQuery that
// runs into a ScrollableCursor; and a connection named by a resource.

#include <functional>

#include "base/byte_order.h"
#include "core/exceptions/raise.h"
#include "database/list_chunk.h"
#include "database/sql_text.h"
#include "duzevu/threads.h"
#include "host/program.h"
#include "loop/background_tasks.h"
#include "platform/files/resource_file.h"
#include "support/fake_clock.h"
#include "tests/database/fake_engine.h"
#include "tests/database/sqlite.h"

namespace duzevu {

ObjectDefinition* ScrollableCursorClass();

namespace {

std::string Read(RandomAccessMechanism* stream, size_t length) {
  std::string bytes(length, '\0');
  return stream && stream->ReadExactly(bytes.data(), length) ? bytes : "(failed)";
}

TEST(ListChunks, FindRecordsByNumber) {
  std::unique_ptr<ListChunk> list = newListChunk();
  EXPECT_EQ(getListChunk(list.get(), 0), nullptr);
  for (std::string record : {"12345", "", "abcdefg"}) {
    RandomAccessMechanism* stream = addListChunk(list.get());
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->WriteData(record.data(), record.size()));
  }
  EXPECT_EQ(listChunkCount(list.get()), 3);
  EXPECT_EQ(getListChunkOffset(list.get(), 1), 5u);
  EXPECT_EQ(getListChunkOffset(list.get(), 2), 5u);
  EXPECT_EQ(Read(getListChunk(list.get(), 2), 7), "abcdefg");
  EXPECT_EQ(Read(getListChunk(list.get(), 0), 5), "12345");
  EXPECT_EQ(getListChunk(list.get(), 3), nullptr);
  EXPECT_EQ(getListChunk(list.get(), -1), nullptr);
  EXPECT_EQ(listChunkCount(nullptr), 0);

  // Past 4 GiB an offset would wrap onto the start of the file.
  ASSERT_TRUE(getChunkStorage(list.get())->SetLength(uint64_t{1} << 32 | 1));
  EXPECT_EQ(addListChunk(list.get()), nullptr);
  EXPECT_EQ(listChunkCount(list.get()), 3);
}

constexpr char kPeople[] =
    "create table people (id integer primary key, name text);"
    "insert into people (name) values ('Ann'), ('Bo'), ('Cy'), ('O''Hara');";

Ref<ScrollableCursorObject> Scroll(DatabaseCursorObject* rows) {
  Ref<ScrollableCursorObject> scroll = NewInstance<ScrollableCursorObject>(ScrollableCursorClass());
  scrollableCursorConstructor(scroll.get(), rows);
  return scroll;
}

std::string Cell(ScrollableCursorObject* scroll, int32_t row, int32_t column) {
  Ref<> record = Adopt(scrollableCursorGetRow(scroll, row));
  if (!record) return "(nil)";
  return TakeText(getDatabaseRecordIndString(reinterpret_cast<DatabaseRecordObject*>(record.get()), column));
}

TEST(ScrollableCursors, CopyFromTheCurrentRowOn) {
  SQLiteFile file(kPeople);
  Ref<DatabaseObject> database = file.Connect();
  Ref<DatabaseCursorObject> rows = Select(database.get(), "select id, name from people order by id");
  cursorMoveNext(rows.get());
  cursorMoveNext(rows.get());
  Ref<ScrollableCursorObject> scroll = Scroll(rows.get());
  EXPECT_TRUE(cursorEOFGetter(rows.get()));
  EXPECT_EQ(scrollableCursorGetCount(scroll.get()), 2);
  EXPECT_EQ(Cell(scroll.get(), 1, 1), "3");
  EXPECT_EQ(Cell(scroll.get(), 2, 2), "O'Hara");
  EXPECT_EQ(Cell(scroll.get(), 3, 1), "(nil)");
  EXPECT_EQ(Cell(scroll.get(), 0, 1), "(nil)");
  EXPECT_EQ(Cell(scroll.get(), INT32_MIN, 1), "(nil)");
  Ref<> record = Adopt(scrollableCursorGetRow(scroll.get(), 1));
  EXPECT_EQ(getDatabaseRecordFieldCount(reinterpret_cast<DatabaseRecordObject*>(record.get())), 2);
}

// Before the first row there is no row to copy: the copy starts with the first, and has no blank row of its own.
TEST(ScrollableCursors, CopyNothingFromBeforeTheFirstRow) {
  for (const char* sql : {"select id, name from people order by id", "select id, name from people where id = 2"}) {
    SQLiteFile file(kPeople);
    Ref<DatabaseObject> database = file.Connect();
    Ref<DatabaseCursorObject> rows = Select(database.get(), sql);
    CursorMovePrev(rows.get());
    ASSERT_TRUE(cursorBOFGetter(rows.get())) << sql;
    int32_t expected = RecordSetRecordCount(rows.get());
    Ref<ScrollableCursorObject> scroll = Scroll(rows.get());
    EXPECT_EQ(scrollableCursorGetCount(scroll.get()), expected) << sql;
    EXPECT_EQ(Cell(scroll.get(), 1, 1), expected == 1 ? "2" : "1") << sql;
    EXPECT_EQ(Cell(scroll.get(), expected, 2), expected == 1 ? "Bo" : "O'Hara") << sql;
  }
}

TEST(ScrollableCursors, KeepOnlyWholeRowsWhenTheDiskIsFull) {
  SQLiteFile file("create table t (text text);");
  file.Run(
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
      "insert into t select printf('%0100d', i) from n;");
  Ref<DatabaseObject> database = file.Connect();
  Ref<DatabaseCursorObject> rows = Select(database.get(), "select text from t");
  Ref<ScrollableCursorObject> scroll;
  {
    FileSizeLimit limit(64 * 1024);
    scroll = Scroll(rows.get());
  }
  int32_t count = scrollableCursorGetCount(scroll.get());
  EXPECT_GT(count, 100);
  EXPECT_LT(count, 2000);
  EXPECT_EQ(databaseErrorCodeGetter(database.get()), 203);
  EXPECT_EQ(TakeText(databaseErrorStringGetter(database.get())), "Temporary file error");
  char last[101];
  std::snprintf(last, sizeof last, "%0100d", count);
  EXPECT_EQ(Cell(scroll.get(), count, 1), last);
}

// A background task that raises while rows are copied ends the copy, and the source is read no further. A query whose
// run ends so keeps none of them, as if its select had raised.
TEST(ScrollableCursors, StopCopyingWhenABackgroundTaskRaises) {
  struct RaisingTask final : BackgroundTask {
    RaisingTask() : BackgroundTask(0) {}
    void PerformTask() override { RaiseNilObjectException(); }
  };
  SQLiteFile file(kPeople);
  Ref<DatabaseObject> database = file.Connect();
  Ref<DatabaseCursorObject> rows = Select(database.get(), "select id from people order by id");
  Ref<DatabaseQueryObject> query = NewInstance<DatabaseQueryObject>(DatabaseQueryClass());
  query->database = database;
  query->sqlQuery = Text("select id from people");
  FakeClock clock;
  RaisingTask task;
  Ref<ScrollableCursorObject> scroll;
  EXPECT_EQ(Raised([&] { scroll = Scroll(rows.get()); }), "NilObjectException");
  EXPECT_EQ(scrollableCursorGetCount(scroll.get()), 1);
  EXPECT_FALSE(cursorEOFGetter(rows.get()));
  clock.Pass(17);
  EXPECT_EQ(Raised([&] { databaseQueryRunQuery(query.get()); }), "NilObjectException");
  EXPECT_EQ(databaseQueryGetCount(query.get()), 0);
}

TEST(DatabaseQueries, PutTheParameterWhereItCanChangeNothing) {
  struct {
    const char* sql;
    const char* parameter;
    const char* result;  // null when nothing runs
  } cases[] = {
      {"where name = '%1'", "O'Hara", "where name = 'O''Hara'"},
      {"where name = \"%1\" or '%1'", "a\"b'", "where name = \"a\"\"b'\" or 'a\"b'''"},
      {"where id = %1", "7", "where id = 7"},
      {"where id = %1", "-1.5e3", "where id = -1.5e3"},
      {"where id = %1", "1 or 1=1", "where id = '1 or 1=1'"},
      {"where 'it''s %1' = x", "'", "where 'it''s ''' = x"},
      {"select [%1] from t", "name", "select [name] from t"},
      {"select [%1] from t", "x] from t; --", nullptr},
      {"no placeholder", "x", "no placeholder"},
      // A quote within a comment opens no literal, and a value cannot end the comment it would stand in.
      {"-- don't\nwhere id = %1", "1 or 1=1", "-- don't\nwhere id = '1 or 1=1'"},
      {"/* it's */ where id = %1 -- %1", "1 or 1=1", "/* it's */ where id = '1 or 1=1' -- %1"},
      {"where id = 1 /* %1 */", "*/ or 1=1", "where id = 1 /* %1 */"},
      {"select `%1` from t", "x` from t; --", "select `x`` from t; --` from t"},
  };
  for (auto [sql, parameter, result] : cases) {
    SQLText substituted = SubstituteParameter(Text(sql), Text(parameter));
    ASSERT_EQ(bool(substituted), result != nullptr) << sql;
    if (result) {
      EXPECT_EQ(UTF8Of(substituted.text), result) << sql;
    }
  }
}

// Query and parameter meet in one encoding, so a quote is found as a character whatever either came in, and a negative
// number never joins a minus before it into a comment.
TEST(DatabaseQueries, SubstituteAcrossEncodingsAndKeepsNegativeNumbersApart) {
  struct {
    const char* sql;
    TextEncoding sqlEncoding;
    const char* parameter;
    TextEncoding parameterEncoding;
    const char* result;
  } cases[] = {
      {"where id < 5-%1", kEncodingUTF8, "-1", kEncodingUTF8, "where id < 5- -1"},
      {"where id < 5 - %1", kEncodingUTF8, "-1", kEncodingUTF8, "where id < 5 - -1"},
      {"where id < %1", kEncodingUTF8, "-1", kEncodingUTF8, "where id < -1"},
      {"where name = '%1'", kEncodingUTF16LE, "it's Чехов", kEncodingUTF8, "where name = 'it''s Чехов'"},
      {"where name = %1", kEncodingUTF8, "it's Чехов", kEncodingUTF16BE, "where name = 'it''s Чехов'"},
      {"where name = \"%1\"", kEncodingUTF32, "Ч\"", kEncodingUTF16LE, "where name = \"Ч\"\"\""},
      {"where [%1] = 1", kEncodingUTF16BE, "Чехов", kEncodingUTF16LE, "where [Чехов] = 1"},
  };
  for (auto [sql, sqlEncoding, parameter, parameterEncoding, result] : cases) {
    SQLText substituted = SubstituteParameter(Text(sql, sqlEncoding), Text(parameter, parameterEncoding));
    ASSERT_TRUE(substituted) << sql;
    EXPECT_EQ(UTF8Of(substituted.text), result) << sql << " with " << parameter;
  }
}

// A raise ends the run where it happens, as it would end any other call: neither a select that raises nor a receiver
// that raises is followed by more of the program's code, in the receivers or in QueryComplete.
TEST(DatabaseQueries, RunNoFurtherOnceSomethingRaises) {
  struct Receiver : RuntimeObject {
    bool raises;
  };
  static std::string log;
  static RuntimeClass* receiverClass = host::ClassBuilder("ReloadReceiver")
                                           .Instance<Receiver>()
                                           .Method(
                                               "listDataReload%%",
                                               +[](Receiver* self) {
                                                 log += self->raises ? "R" : "r";
                                                 if (self->raises) RaiseNilObjectException();
                                               })
                                           .Implements(ClassOfDefinition(ListDataNotificationReceiverClass()))
                                           .Build();
  KRVXdbEngineDefinition engine{};
  engine.sqlSelect = [](void*, stringStorage*) -> DatabaseCursorObject* {
    log += "s";
    RaiseOutOfBoundsException();
    return nullptr;
  };
  int32_t handle = 0;
  struct {
    bool selectRaises, receiverRaises;
    const char* raised;
    const char* log;
  } cases[] = {
      {false, false, "", "rrc"},
      {false, true, "NilObjectException", "R"},
      {true, false, "OutOfBoundsException", "s"},
  };
  for (auto [selectRaises, receiverRaises, raised, expected] : cases) {
    ObjectLeakCheck leaks;
    Ref<DatabaseQueryObject> query = NewInstance<DatabaseQueryObject>(DatabaseQueryClass());
    if (selectRaises) {
      query->database = Adopt(KRVXdbDatabaseFromDBDatabase(&handle, &engine));
      query->sqlQuery = Text("select 1");
    }
    for (bool raises : {false, receiverRaises}) {
      auto receiver = Adopt(static_cast<Receiver*>(RuntimeNewObject(receiverClass)));
      receiver->raises = raises;
      databaseQueryAddLDNR(query.get(), receiver.get());
    }
    host::AddHandler(query.get(), "QueryComplete", [](RuntimeObject*) { log += "c"; });
    log.clear();
    EXPECT_EQ(Raised([&] { databaseQueryRunQuery(query.get()); }), raised) << expected;
    EXPECT_EQ(log, expected);
  }
}

// A query whose engine holds a select, while other threads run, until the test lets it go; it then gives one row. A
// select whose text holds a 2 gives two rows at once.
class WaitingSelect {
 public:
  WaitingSelect() {
    waiting = released = false;
    engine_.sqlSelect = [](void*, stringStorage* sql) -> DatabaseCursorObject* {
      static FakeCursor one{"one", {"n"}, {{Long(1)}}}, two{"two", {"n"}, {{Long(1)}, {Long(2)}}};
      static KRVXdbCursorDefinition cursorTable = FullCursor();
      if (UTF8Of(string(sql)).find('2') != std::string::npos) return KRVXdbCursorFromDBCursor(&two, &cursorTable);
      for (waiting = true; !released;) YieldToNextThread();
      return KRVXdbCursorFromDBCursor(&one, &cursorTable);
    };
    query->database = Adopt(KRVXdbDatabaseFromDBDatabase(&handle_, &engine_));
    query->sqlQuery = Text("select %1");
  }

  // Runs the body in another thread and, once its select waits, the rest here; then lets the select go and waits for
  // the body to end.
  void Overlap(const std::function<void()>& body, const std::function<void()>& meanwhile) {
    bool over = false;
    auto other = host::StartThread([&] {
      body();
      over = true;
    });
    while (!waiting) YieldToNextThread();
    meanwhile();
    released = true;
    while (!over) YieldToNextThread();
  }

  Ref<DatabaseQueryObject> query = NewInstance<DatabaseQueryObject>(DatabaseQueryClass());

 private:
  static inline bool waiting, released;
  KRVXdbEngineDefinition engine_{};
  int32_t handle_ = 0;
};

// Runs overlap when one waits for the engine while another thread, or a handler, runs the query again. Only the run
// that GetCount starts keeps quiet, and the rows of the run begun last stay, whichever ends last.
TEST(DatabaseQueries, KeepTheNewestRunAndTellItsReceiversWhileAnotherThreadCounts) {
  static int32_t reloads = 0;
  static RuntimeClass* receiverClass = host::ClassBuilder("CountingReceiver")
                                           .Method(
                                               "listDataReload%%", +[](RuntimeObject*) { ++reloads; })
                                           .Implements(ClassOfDefinition(ListDataNotificationReceiverClass()))
                                           .Build();
  ObjectLeakCheck leaks;
  WaitingSelect select;
  Ref<> receiver = Adopt(RuntimeNewObject(receiverClass));
  databaseQueryAddLDNR(select.query.get(), receiver.get());
  int32_t counted = -1;
  select.Overlap([&] { counted = databaseQueryGetCount(select.query.get()); },
                 [&] { databaseQuerySetParameter(select.query.get(), Text("2").get()); });
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(counted, 2);
}

// The program may let go of the Database while a run waits for it.
TEST(DatabaseQueries, HoldTheirDatabaseThroughARun) {
  ObjectLeakCheck leaks;
  WaitingSelect select;
  select.Overlap([&] { databaseQueryRunQuery(select.query.get()); }, [&] { select.query->database = nullptr; });
  EXPECT_EQ(databaseQueryGetCount(select.query.get()), 1);
}

TEST(Connection, GoesThroughADataSourceResource) {
  SQLiteFile file(kPeople);
  file.Connect();  // loads the plug-in
  TemporaryFolder folder;
  CatalogItem item = folder.Item("resources");
  ASSERT_EQ(CreateResourceFork(item, 1, 2), kFileOK);
  ResourceFileNumber number = OpenResourceFork(item, ResourceAccess::kWriteIfAllowed).value();
  auto record = [](std::string name, std::string data) {
    std::string bytes(4, '\0');
    StoreBigEndian<uint32_t>(bytes.data(), name.size());
    bytes += name + std::string(4, '\0');
    StoreBigEndian<uint32_t>(bytes.data() + 4 + name.size(), data.size());
    return bytes + data;
  };
  std::string good = record("SQLITE", file.ConnectData());
  std::string longName = good, longData = good;
  StoreBigEndian<uint32_t>(longName.data(), 1000);
  StoreBigEndian<uint32_t>(longData.data() + 10, 0x7FFFFFF0);
  int16_t id = 128;
  for (const std::string& data : {good, longName, longData, good.substr(0, 6)})
    ASSERT_TRUE(ResourceView(number).Add({FourCharCode("DBAS"), id++, 0, "", data}));

  Ref<DatabaseObject> database = Adopt(RuntimeGetDatabaseFromResource(128));
  ASSERT_TRUE(database);
  EXPECT_TRUE(database->connected);
  EXPECT_THAT(RowsOf(Select(database.get(), "select name from people where id = 2").get(), {"name"}),
              ElementsAre("Bo"));
  for (int16_t bad : {129, 130, 131, 132}) EXPECT_FALSE(Adopt(RuntimeGetDatabaseFromResource(bad))) << bad;
  CloseResourceFile(number);
}

}  // namespace
}  // namespace duzevu
