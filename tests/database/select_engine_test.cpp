/*
 * Runs SQL select statements against an in-memory engine and checks the rows, errors and engine
 * calls that come out. The tests start from the fixture's two small tables, may add or change
 * tables in the engine, and read results as text with the columns joined by a bar. Taking the
 * engine's log is expected to empty it, so a test drops earlier entries before the step it
 * examines. Besides joins and conditions, the tests cover moving, sorting with temporary files
 * that fail or fill up, grouping, and closing the database under open cursors.
 */
#include <random>

#include "database/engines.h"
#include "database/select/select_cursor.h"
#include "database/select_fixture.h"
#include "loop/background_tasks.h"
#include "support/failing_files.h"
#include "support/fake_clock.h"
#include "support/files.h"

namespace duzevu {
namespace {

class Select : public ::testing::Test {
 protected:
  // The x values 1 to 3 and the y values 2 and 3 overlap only in part, so a join on x = y gives
  // two rows and x = 1 has no partner in b.
  Select() {
    engine.tables["a"] = {{"x", "name"}, {{Int(1), Txt("one")}, {Int(2), Txt("two")}, {Int(3), Txt("three")}}};
    engine.tables["b"] = {{"y", "z"}, {{Int(2), Txt("B2")}, {Int(3), Txt("B3")}}};
  }

  // The rows, or the error.
  std::vector<std::string> Run(std::string_view sql) {
    // An empty Ref means the statement failed. The error then becomes the single element, so a
    // test compares errors the way it compares rows. On success the error must be blank, which
    // also shows that a failure of an earlier statement does not linger.
    Ref<DatabaseCursorObject> records = engine.Select(sql);
    if (!records) return {"error " + engine.Error()};
    EXPECT_EQ(engine.Error(), "") << sql;
    return RowsOf(records.get());
  }

  // Members are destroyed in reverse order, so the engine and its database go before this object
  // does. Swapping the two would end the check while the engine still holds its objects.
  ObjectLeakCheck leaks;
  MemoryEngine engine;
};

TEST_F(Select, JoinsByNestedLoops) {
  EXPECT_THAT(Run("select x, y from a, b"), ElementsAre("1|2", "1|3", "2|2", "2|3", "3|2", "3|3"));
  // b is opened again for each of the three rows of a and closed before the next one. a is opened
  // once and closed last.
  EXPECT_THAT(engine.TakeLog(), ElementsAre("open a where -", "open b where -", "close b", "open b where -", "close b",
                                            "open b where -", "close b", "close a"));
  // Semicolons directly after the statement are accepted, even two of them.
  EXPECT_THAT(Run("select name, z from a, b where x = y;;"), ElementsAre("two|B2", "three|B3"));
  // For x = 1 both y values are greater, for x = 2 only 3 is, and for x = 3 none is, which leaves
  // three rows. The star lists the columns of a before those of b, in the order of the from
  // clause.
  EXPECT_THAT(Run("select * from a p, b q where q.y > p.x"), ElementsAre("1|one|2|B2", "1|one|3|B3", "2|two|3|B3"));
  EXPECT_THAT(Run("select a.*, z from a, b where y = 2 and x < 2"), ElementsAre("1|one|B2"));
  Ref<DatabaseCursorObject> wide =
      Adopt(databaseSQLSelect(engine.database.get(), Text("select name from a where x = 2;", kEncodingUTF16).get()));
  EXPECT_THAT(RowsOf(wide.get()), ElementsAre("two"));
}

TEST_F(Select, ReadsTheStatementInEveryEncoding) {
  // In Shift-JIS, ゾ ends in the byte of "]", and 表, 能 and ソ in that of a backslash, as 乗 does in GBK.
  engine.tables["表乗"] = {{"ゾ能"}, {{Txt("ソ'表")}, {Txt("other")}}};
  constexpr TextEncoding kUTF7 = CreateTextEncoding(kEncodingUTF16, 0, 1);
  const TextEncoding encodings[] = {kEncodingUTF16,
                                    kEncodingUTF16LE,
                                    kEncodingUTF16BE,
                                    kEncodingUTF32LE,
                                    kEncodingUTF32BE,
                                    kUTF7,
                                    2080,
                                    2561,
                                    2336,
                                    1057,
                                    1586};
  for (TextEncoding encoding : encodings) {
    // The doubled quote in the literal stands for one, so the value to match is ソ'表.
    string sql = Text("select [ゾ能] from [表乗] where [ゾ能] = 'ソ''表';", encoding);
    Ref<DatabaseCursorObject> rows = Adopt(databaseSQLSelect(engine.database.get(), sql.get()));
    EXPECT_THAT(RowsOf(rows.get()), ElementsAre("ソ'表")) << encoding << " " << engine.Error();
  }
}

TEST_F(Select, GivesEachTableItsShareOfTheCondition) {
  // A dash marks a part that is not put to that table. Matches takes it as true: beside "and" the
  // other side decides, and beside "or" every row passes and is left to the join. The first row of
  // a has x = 1 and name = 'one', so a.x < b.y reaches b turned round as y > '1', and upper(name)
  // = z reaches it as z = 'ONE'.
  const struct {
    const char* where;
    std::vector<std::string> opened;  // a once, then b for a's first row
  } cases[] = {
      {"a.x = b.y", {"open a where -", "open b where y = '1'"}},
      {"b.y = a.x", {"open a where -", "open b where y = '1'"}},
      {"a.x < b.y", {"open a where -", "open b where y > '1'"}},
      {"z = 'B2' and x >= 1", {"open a where (- and x >= '1')", "open b where (z = 'B2' and -)"}},
      {"x = 1 or z = 'B3'", {"open a where (x = '1' or -)", "open b where (- or z = 'B3')"}},
      {"upper(name) = z", {"open a where -", "open b where z = 'ONE'"}},
      {"name like 'o%' and z not like '%3' and y is not null",
       {"open a where (name like 'o%' and (- and -))", "open b where (- and (z not like '%3' and y is not null))"}},
      {"z is null", {"open a where -"}},
  };
  for (const auto& [where, opened] : cases) {
    engine.Select(std::string("select x from a, b where ") + where);
    std::vector<std::string> log = engine.TakeLog();
    // Cutting to the smaller size drops the later opens and closes but never pads, so a log that
    // is too short still differs from the expected list.
    log.resize(std::min(log.size(), opened.size()));
    EXPECT_EQ(log, opened) << where;
  }
}

TEST_F(Select, ReportsNames) {
  // A bare word on the right of a comparison is read as a column, so Smith and NULL are reported
  // as unknown columns. An error about q.x names only x. A semicolon with spaces around it is not
  // dropped but reported as an invalid table name.
  const struct {
    const char* sql;
    std::string error;
  } cases[] = {
      {"select x from nosuch", "202 Invalid table nosuch"},
      {"select * from a, a", "205 Ambiguous column reference: x"},
      {"select x from a p, a q", "205 Ambiguous column reference: x"},
      {"select x from a where nosuch = 1", "206 Unknown column: nosuch"},
      {"select x from a, b where name = Smith", "206 Unknown column: Smith"},
      {"select x from a where x = NULL", "206 Unknown column: NULL"},
      {"select x from a where x = name", "201 Invalid column/table identifier"},
      {"select nosuch from a", "206 Unknown column: nosuch"},
      {"select x from a order by nosuch", "206 Unknown column: nosuch"},
      {"select x from a where q.x = 1", "206 Unknown column: x"},
      {"select x from a ; ", "201 Invalid table name"},
  };
  for (const auto& [sql, error] : cases) EXPECT_THAT(Run(sql), ElementsAre("error " + error)) << sql;
  // count(*) names no column, so two copies of a cause no ambiguity, and the join has 3 * 3 = 9
  // rows.
  EXPECT_THAT(Run("select count(*) from a p, a q"), ElementsAre("9"));
  engine.tables["c"] = {{"x"}, {}};
  // Without a joined row there is no group, so even count(*) gives no row rather than a 0.
  EXPECT_THAT(Run("select count(*) from a, c"), ElementsAre());
  EXPECT_THAT(Run("select count(*) from a, b where x = y"), ElementsAre("2"));
}

TEST_F(Select, NamesColumns) {
  // The star expands to names with a table prefix, while a column written out keeps the text it
  // has in the statement.
  EXPECT_THAT(ColumnNamesOf(engine.Select("select a.*, z, q.y from a, b q").get()),
              ElementsAre("a.x", "a.name", "z", "q.y"));
  EXPECT_THAT(ColumnNamesOf(engine.Select("select name, count(*), sum(a.x), max(x) from a group by name").get()),
              ElementsAre("name", "count(*)", "sum(a.x)", "max(x)"));
  // x is needed for the order but is not selected, so it must not appear among the columns.
  EXPECT_THAT(ColumnNamesOf(engine.Select("select name from a order by x desc").get()), ElementsAre("name"));
}

TEST_F(Select, MovesEveryWay) {
  // A plain join, a sorted result and a grouped one must all move alike. They have 6, 6 and 3
  // rows, so each has a second and a next-to-last row to land on.
  const char* statements[] = {"select x, y from a, b", "select x, y from a, b order by y desc",
                              "select x, count(*) from a, b group by x"};
  for (const char* sql : statements) {
    Ref<DatabaseCursorObject> records = engine.Select(sql);
    std::vector<std::string> all = RowsOf(records.get());
    ASSERT_GE(all.size(), 3u) << sql;
    DatabaseCursorObject* r = records.get();
    CursorMovePrev(r);  // after the end: the last row
    EXPECT_FALSE(cursorEOFGetter(r)) << sql;
    EXPECT_EQ(CurrentRow(r), all.back()) << sql;
    CursorMovePrev(r);
    EXPECT_EQ(CurrentRow(r), all[all.size() - 2]) << sql;
    CursorMoveFirst(r);
    EXPECT_EQ(CurrentRow(r), all[0]) << sql;
    // A step back from the first row stays on it.
    CursorMovePrev(r);
    EXPECT_EQ(CurrentRow(r), all[0]) << sql;
    cursorMoveNext(r);
    EXPECT_EQ(CurrentRow(r), all[1]) << sql;
    CursorMoveLast(r);
    EXPECT_EQ(CurrentRow(r), all.back()) << sql;
    EXPECT_FALSE(cursorEOFGetter(r)) << sql;
    cursorMoveNext(r);
    EXPECT_TRUE(cursorEOFGetter(r)) << sql;
  }
  // The moves back count the rows afresh, so a table that lost rows since an earlier run still ends on its last row.
  for (void (*move)(DatabaseCursorObject*) : {CursorMoveLast, CursorMovePrev}) {
    Ref<DatabaseCursorObject> shrinking = engine.Select("select x from a");
    EXPECT_THAT(RowsOf(shrinking.get()), ElementsAre("1", "2", "3"));
    std::vector<Cell> third = engine.tables["a"].rows.back();
    engine.tables["a"].rows.pop_back();
    move(shrinking.get());
    EXPECT_FALSE(cursorEOFGetter(shrinking.get()));
    EXPECT_EQ(CurrentRow(shrinking.get()), "2");
    // Puts the row back so that the second kind of move also starts from three rows.
    engine.tables["a"].rows.push_back(third);
  }
  // A start that fails ends at EOF.
  Ref<DatabaseCursorObject> gone = engine.Select("select x from a, b");
  // Without the table, openTableCursor returns null, so the restart has nothing to read from.
  engine.tables.erase("a");
  CursorMoveFirst(gone.get());
  EXPECT_TRUE(cursorEOFGetter(gone.get()));
  engine.tables["a"] = {{"x"}, {{Int(1)}, {Int(2)}, {Int(3)}}};
  // Past the end a join starts over.
  Ref<DatabaseCursorObject> records = engine.Select("select x from a");
  EXPECT_EQ(RowsOf(records.get()).size(), 3u);
  // The comma runs the move first and then passes the same cursor to RowsOf, which reads from the
  // current row on. If the move stayed at EOF, the list would be empty.
  EXPECT_THAT(RowsOf((cursorMoveNext(records.get()), records.get())), ElementsAre("1", "2", "3"));
}

// Closing the Database, or ending the program, with a join and a field schema open: every handle closes once, the
// cursors before the database.
TEST_F(Select, ClosesItsCursorsBeforeTheDatabase) {
  for (bool atTheEnd : {false, true}) {
    Ref<DatabaseCursorObject> join = engine.Select("select x, z from a, b where x = y");
    Ref<DatabaseCursorObject> schema = Adopt(databaseFieldSchema(engine.database.get(), Text("a").get()));
    ASSERT_TRUE(join && schema);
    // A joined row needs a row from both tables, so the cursors of a and b are both open when the
    // close comes.
    EXPECT_EQ(CurrentRow(join.get()), "2|B2");
    engine.TakeLog();
    if (atTheEnd) {
      closeDBShutdownContextConnections(getDBShutdownContext());
    } else {
      databaseClose(engine.database.get());
    }
    // The 0 shows that the field schema was closed before the database, because closing a schema
    // lowers the count without a log entry of its own.
    EXPECT_THAT(engine.TakeLog(), ElementsAre("close a", "close b", "close database, 0 schemas open"));
    EXPECT_TRUE(cursorEOFGetter(join.get()));
    EXPECT_TRUE(cursorEOFGetter(schema.get()));
    // Moving a closed cursor, dropping both objects and shutting down once more must not reach the
    // engine again, which the empty log confirms.
    CursorMoveFirst(join.get());
    join = schema = nullptr;
    closeDBShutdownContextConnections(getDBShutdownContext());
    EXPECT_THAT(engine.TakeLog(), ElementsAre());
    // The next round needs an open database, so a new one is made over the same engine and tables.
    engine.database = Adopt(KRVXdbDatabaseFromDBDatabase(&engine, &engine.engine));
  }
}

TEST_F(Select, ConvertsAWholeCondition) {
  SelectError error{};
  auto statement = ParseSelectStatement(Text("select x from a where x = 1 and name like 'o%' or x <> z"), error);
  ASSERT_TRUE(statement);
  // The "or" sits inside the "and", so conditions group from the right, as x = 1 and (name like
  // 'o%' or x <> z). Converted from the condition alone, the like part leaves a dash and the
  // column z ends up as the text 'z'.
  EXPECT_EQ(DescribeConstraints(BuildTableConstraint(statement->condition).get()), "(x = '1' and (- or x <> 'z'))");
}

TEST_F(Select, SurvivesGarbage) {
  // The fixed seed gives the same statements on every run, so a failure can be repeated.
  std::mt19937 random(5);
  const std::string pieces[] = {"select",   "from",   "where", "order", "by",   "group", ",",   ".",    "*",
                                "'v'",      "=",      "<",     "and",   "or",   "is",    "not", "null", "like",
                                "count(*)", "max(x)", "x",     "y",     "name", "a",     "b",   "7",    "desc"};
  for (int round = 0; round < 3000; ++round) {
    std::string sql = "select ";
    for (int n = 1 + random() % 12; n > 0; --n) sql += pieces[random() % std::size(pieces)] + " ";
    Ref<DatabaseCursorObject> records = engine.Select(sql);
    // Either outcome passes: a refusal must carry a code from 200 to 206, and an accepted
    // statement must be readable to its end.
    if (!records) {
      EXPECT_THAT(engine.Error(), ::testing::MatchesRegex("20[0-6] .*")) << sql;
    } else {
      RowsOf(records.get());
    }
  }
}

TEST_F(Select, SortsWideRows) {
  MemoryTable& wide = engine.tables["w"];
  for (int column = 0; column < 130; ++column) wide.columns.push_back("c" + std::to_string(column));
  for (int row = 0; row < 3; ++row) {
    wide.rows.emplace_back();
    // Every column holds the row number except the last, which holds its negative: 0, -1, -2. Only
    // a sort that really uses the last of the 130 columns puts row 2 first, with "|-2" at its end.
    for (int column = 0; column < 130; ++column) wide.rows.back().push_back(Int(column == 129 ? -row : row));
  }
  Ref<DatabaseCursorObject> records = engine.Select("select * from w order by c129");
  ASSERT_TRUE(records);
  EXPECT_EQ(ColumnNamesOf(records.get()).back(), "c129");
  std::vector<std::string> rows = RowsOf(records.get());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(rows[0].rfind('|')), "|-2");
}

TEST_F(Select, CountsOneTableOnly) {
  Ref<DatabaseCursorObject> one = engine.Select("select x from a where x > 1");
  Ref<DatabaseCursorObject> two = engine.Select("select x from a, b");
  // x > 1 leaves the rows 2 and 3. A join gives no count and answers -1, and reading to the end
  // must not change the count of the single table.
  EXPECT_EQ(RecordSetRecordCount(one.get()), 2);
  EXPECT_EQ(RecordSetRecordCount(two.get()), -1);
  RowsOf(one.get());
  EXPECT_EQ(RecordSetRecordCount(one.get()), 2);
}

TEST_F(Select, WritesBackThroughTheTable) {
  auto edit = [](DatabaseCursorObject* records) {
    cursorEdit(records);
    // Field numbers start at 1 here, so 1 is x and 2 is name.
    for (auto [column, text] : {std::pair{1, "9"}, {2, "uno"}}) {
      Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByIndex(records, column));
      cursorFieldStringValueSetter(field.get(), 0, Text(text).get());
    }
    cursorUpdate(records);
    cursorDeleteRecord(records);
  };
  Ref<DatabaseCursorObject> records = engine.Select("select x, name from a");
  engine.TakeLog();
  edit(records.get());
  EXPECT_THAT(engine.TakeLog(), ::testing::UnorderedElementsAre("update name=uno", "update x=9", "delete a"));
  Ref<DatabaseCursorObject> join = engine.Select("select x, y from a, b");
  engine.TakeLog();
  edit(join.get());
  // Edits and deletes on a join must reach neither table.
  EXPECT_THAT(engine.TakeLog(), ElementsAre());
}

TEST_F(Select, Orders) {
  engine.tables["t"] = {{"k", "v"},
                        {{Int(2), Txt("b")},
                         {Real(1.5), Txt("B")},
                         {Null(), Txt("n")},
                         {Long(int64_t(1) << 60), Txt("big")},
                         {Long((int64_t(1) << 60) + 1), Txt("bigger")},
                         {Short(-7), Txt("a")},
                         {Money(15000), Txt("c")},
                         {Int(2), Txt("A")},
                         {Txt(""), Txt("e")},
                         {Txt("a"), Txt("t")},
                         {Txt("B"), Txt("t")},
                         {Txt("A"), Txt("t")},
                         {Obj("Ab"), Txt("s")},
                         {Bool(true), Txt("y")},
                         {Blob("\xff"), Txt("x")},
                         {Day(1900, 5, 1), Txt("d")},
                         {Day(2004, 1, 9), Txt("d")}}};
  // Kinds rank as null, number, boolean, text, blob, date. Numbers compare by value across types:
  // Money(15000) is 1.5 and ties with Real(1.5), so the second key puts B before c. The two values
  // near 1 << 60 differ by 1, which a double cannot show, so they have to be compared as integers.
  // Among texts a capital comes just before its small letter at each place, which gives "", A, Ab,
  // a, B.
  EXPECT_THAT(Run("select v from t order by k, 2"),
              ElementsAre("n", "a", "B", "c", "A", "b", "big", "bigger", "y", "e", "t", "s", "t", "t", "x", "d", "d"));
  EXPECT_THAT(Run("select k from t where v = 't' order by k desc"), ElementsAre("B", "a", "A"));
  EXPECT_THAT(Run("select k from t where v = 'd' order by k desc"), ElementsAre("2004-1-9", "1900-5-1"));
  EXPECT_THAT(Run("select v, k from t where v = 's' order by 1"), ElementsAre("s|Ab"));
  // Column numbers start at 1, so 0 names no column, yet the statement is accepted and returns its
  // rows.
  EXPECT_THAT(Run("select v from t where v = 't' order by 0"), ElementsAre("t", "t", "t"));
}

TEST_F(Select, SortsFarBeyondItsBudget) {
  MemoryTable& big = engine.tables["big"] = {{"k", "v"}, {}};
  std::vector<std::string> expected;
  for (int at = 0; at < 40000; ++at) {
    // 7919 shares no factor with 40000, so each key from 0 to 39999 turns up exactly once, in
    // scattered order. The largest product, about 317 million, fits an int. Multiples of 97 become
    // null, 413 of them with 0 included.
    int key = (at * 7919) % 40000;
    big.rows.push_back({key % 97 == 0 ? Null() : Int(key), Txt(std::to_string(at) + std::string(20, 'x'))});
  }
  big.rows.push_back({Int(-1), Txt(std::string(1 << 20, 'm'))});
  Ref<DatabaseCursorObject> records = engine.Select("select k, v from big order by k desc");
  ASSERT_TRUE(records) << engine.Error();
  std::vector<std::string> rows = RowsOf(records.get());
  ASSERT_EQ(rows.size(), big.rows.size());
  EXPECT_EQ(rows[0].substr(0, 6), "39999|");
  // In descending order the 413 nulls come last, so the -1 row lands at size - 414, and its long
  // text must come back whole.
  EXPECT_TRUE(rows[rows.size() - 414] == "-1|" + std::string(1 << 20, 'm'));
  EXPECT_EQ(rows.back().substr(0, 2), "~|");
  std::vector<std::string> sorted = rows;
  // stoi stops at the bar, so only the key is read. A null prints as ~ and counts as lower than
  // any key.
  auto key = [](const std::string& row) { return row[0] == '~' ? INT32_MIN : std::stoi(row); };
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [&](auto& a, auto& b) { return key(a) > key(b); }));
}

TEST_F(Select, FailsRatherThanCutsASort) {
  MemoryTable& big = engine.tables["big"] = {{"v"}, {}};
  for (int at = 0; at < 2000; ++at) big.rows.push_back({Txt(std::string(1000, 'a' + at % 26))});
  // The 2000 values hold 2,000,000 characters, far above the limit, so the sort has to fail as a
  // whole instead of returning the rows that fit.
  FileSizeLimit limit(100000);
  EXPECT_FALSE(engine.Select("select v from big order by v"));
  EXPECT_EQ(engine.Error(), "203 Temporary file error");
}

// A background task that raises while a sort gathers its rows ends the select, which hands out no rows and reports no
// error of its own.
TEST_F(Select, EndsASortWhenABackgroundTaskRaises) {
  struct RaisingTask final : BackgroundTask {
    RaisingTask() : BackgroundTask(0) {}
    void PerformTask() override { RaiseNilObjectException(); }
  };
  FakeClock clock;
  RaisingTask task;
  // Both statements have to gather their rows before the first can be handed out, so the task
  // raises within Select itself.
  for (const char* sql : {"select x from a order by x desc", "select count(*) from a order by x"}) {
    Ref<DatabaseCursorObject> records;
    EXPECT_EQ(Raised([&] { records = engine.Select(sql); }), "NilObjectException") << sql;
    EXPECT_FALSE(records) << sql;
    EXPECT_EQ(engine.Error(), "") << sql;
    clock.Pass(17);
  }
}

TEST_F(Select, ReportsASortedRowThatCannotBeReadBack) {
  MemoryTable& big = engine.tables["big"] = {{"v"}, {}};
  for (int at = 0; at < 2000; ++at) big.rows.push_back({Txt(std::string(1000, 'a' + at % 26))});
  Ref<DatabaseCursorObject> records = engine.Select("select v from big order by v");
  // The sort has succeeded up to here, so the error checked at the end can only come from reading
  // the rows back.
  ASSERT_EQ(engine.Error(), "");
  {
    // The block limits the failing files to the reading. RowsOf stops only at EOF, so the failed
    // row has to lead there.
    FailingFiles failing(1);
    RowsOf(records.get());
  }
  EXPECT_EQ(engine.Error(), "203 Temporary file error");
}

TEST_F(Select, Aggregates) {
  engine.tables["m"] = {{"g", "n"},
                        {{Txt("a"), Int(-5)},
                         {Txt("a"), Money(25000)},
                         {Txt("A"), Real(0.5)},
                         {Txt("b"), Txt("text")},
                         {Txt("b"), Short(4)},
                         {Txt("b"), Null()}}};
  // Group a mixes kinds: -5 + 2.5 = -2.5, and half of that is -1.25. In group b the text and the
  // null count as rows but not as numbers, so the average is 4 / 1. a and A stay separate groups.
  EXPECT_THAT(Run("select g, count(*), sum(n), avg(n), min(n), max(n) from m group by g"),
              ElementsAre("A|1|0.5|0.5|0.5|0.5", "a|2|-2.5|-1.25|-5|2.5", "b|3|4|4|4|4"));
  // The one matching row has a null n: count includes it, while an average over no numbers is 0.
  EXPECT_THAT(Run("select count(*), avg(n) from m where g = 'b' and n is null"), ElementsAre("1|0"));
  // There is no group by here, yet the rows are grouped by the plain column g.
  EXPECT_THAT(Run("select g, count(*) from m order by g desc"), ElementsAre("b|3", "a|2", "A|1"));
  EXPECT_THAT(Run("select count(*) from m where g = 'none'"), ElementsAre());
}

}  // namespace
}  // namespace duzevu
