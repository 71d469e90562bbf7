// Values of every kind go into a real database and come back, through the engine's own slots and through the SQL
// that the library writes when the engine lacks them; SQLite itself then reads the file.

#include "database/sql_text.h"
#include "duzevu/variants.h"
#include "tests/database/sqlite.h"
#include "values/dates/date.h"

namespace duzevu {
namespace {

// Each parameterized test fills a record, inserts it, and in most cases edits or commits it before
// the Database is closed. The file is then queried directly, so the expected rows are what SQLite
// stored and not what the library remembers. The suite runs once with the engine's own slots and
// once without those for adding and updating, and both runs must give the same rows. The last test
// stands apart and checks how a data source is found by name.
constexpr char kSchema[] =
    "create table t (id integer primary key, name text, n integer, big integer, x real, d date, flag boolean, "
    "price currency, data blob, note text)";

void Fill(DatabaseRecordObject* record, const std::string& name) {
  setDatabaseRecordColumn(record, Text("name").get(), Text(name).get());
  setDatabaseRecordIntegerColumn(record, Text("n").get(), 42);
  // Too large for 32 bits, so a path that narrows the value shows up as a wrong number.
  SetDatabaseRecordInt64Column(record, Text("big").get(), 9'000'000'000);
  setDatabaseRecordDoubleColumn(record, Text("x").get(), 123456.789);
  setDatabaseRecordDateColumn(record, Text("d").get(), ConstructDate(2004, 1, 9, 0, 0, 0).get());
  SetDatabaseRecordBooleanColumn(record, Text("flag").get(), true);
  // Currency counts ten-thousandths: 15000 is 1.5, which is how Row reads it back.
  SetDatabaseRecordCurrencyColumn(record, Text("price").get(), 1'5000);
  // Two control bytes and a quote, with no encoding: generated SQL must carry the bytes unchanged
  // and not let the quote end the literal.
  SetDatabaseRecordBlobColumn(record, Text("data").get(), string("\x01\x02'", kEncodingUnknown).get());
  setDatabaseRecordColumn(record, Text("note").get(), nullptr);
}

// The order fixes the order of the parts in Row's result; id is left out because SQLite assigns
// it.
const char* const kColumns[] = {"name", "n", "big", "x", "d", "flag", "price", "data", "note"};

// Joins the fields' texts with bars. A bar is left out while the result is still empty, so the
// first column must not be empty or the next one would follow without a separator; an empty field
// later on still gets its bar, as the null note does at the end of the expected row.
std::string Row(DatabaseCursorObject* rows) {
  std::string row;
  for (const char* column : kColumns) {
    Ref<DatabaseFieldObject> field = FieldOf(rows, column);
    row += (row.empty() ? "" : "|") + TakeBytes(cursorFieldStringValueGetter(field.get()));
  }
  return row;
}

// Callers pass a Variant held by a temporary Ref, which lets go of it at the end of the calling
// statement.
void Assign(DatabaseCursorObject* rows, const char* column, RuntimeObject* value) {
  CursorFieldValueSetter(FieldOf(rows, column).get(), 0, value);
}

// The parameter lists the engine slots to leave out, separated by spaces; an empty one leaves the
// engine whole.
class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, KeepsEveryKindThroughInsertEditCommitAndRollback) {
  SQLiteFile file(kSchema);
  Ref<DatabaseObject> database = file.Connect(GetParam());
  ASSERT_TRUE(database);

  Ref<DatabaseRecordObject> record = NewDatabaseRecord();
  Fill(record.get(), "O'Brien");
  databaseInsertRecord(database.get(), Text("t").get(), record.get());
  EXPECT_FALSE(databaseErrorGetter(database.get())) << TakeText(databaseErrorStringGetter(database.get()));
  databaseCommit(database.get());

  Ref<DatabaseCursorObject> rows = Select(database.get(), "select * from t");
  ASSERT_TRUE(rows);
  EXPECT_EQ(Row(rows.get()), "O'Brien|42|9000000000|123456.789|2004-01-09|true|1.5|\x01\x02'|");
  EXPECT_EQ(CursorFieldCurrencyValueGetter(FieldOf(rows.get(), "price").get()), 1'5000);
  EXPECT_EQ(CursorFieldInt64ValueGetter(FieldOf(rows.get(), "big").get()), 9'000'000'000);

  // The setters below change fields of the row under edit, and cursorUpdate sends them to the
  // engine together.
  cursorEdit(rows.get());
  cursorFieldStringValueSetter(FieldOf(rows.get(), "name").get(), 0, Text("O'Neil; drop table t").get());
  cursorFieldIntegerValueSetter(FieldOf(rows.get(), "n").get(), 0, -5);
  Assign(rows.get(), "x", Adopt(DoubleToVariant(123456.789)).get());
  Assign(rows.get(), "note", Adopt(StringToVariant(nullptr)).get());
  cursorFieldStringValueSetter(FieldOf(rows.get(), "price").get(), 0, nullptr);
  EXPECT_EQ(TakeText(cursorFieldStringValueGetter(FieldOf(rows.get(), "note").get())), "");
  cursorUpdate(rows.get());
  EXPECT_FALSE(databaseErrorGetter(database.get())) << TakeText(databaseErrorStringGetter(database.get()));
  cursorClose(rows.get());
  // Ends the transaction that holds the edit. Without it the rollback below would discard the edit
  // along with the second insert.
  databaseCommit(database.get());

  // The same record is filled again with another name; the single row found at the end shows that
  // this insert was undone.
  Fill(record.get(), "rolled back");
  databaseInsertRecord(database.get(), Text("t").get(), record.get());
  databaseRollback(database.get());
  databaseClose(database.get());

  // An empty text from a Variant stays a text; one from StringValue is NULL.
  EXPECT_THAT(file.Rows("select name, n, x, price, note, typeof(note) from t"),
              ElementsAre("O'Neil; drop table t|-5|123456.789|null||text"));
  // The one entry is table t itself, so the "drop table t" within the name was stored as text and
  // not run.
  EXPECT_THAT(file.Rows("select count(*) from sqlite_master"), ElementsAre("1"));
}

// A quote is doubled as a character, so a text in a wide encoding keeps every character and cannot end its literal.
TEST_P(RoundTrip, WritesTextsOfWideEncodingsAsTheirCharacters) {
  SQLiteFile file("create table t (id integer primary key, name text, note text)");
  Ref<DatabaseObject> database = file.Connect(GetParam());
  ASSERT_TRUE(database);
  // The rows get the ids 1 to 4 in this order, so the row edited below, id 2, is the one inserted
  // as UTF-16BE.
  const TextEncoding encodings[] = {kEncodingUTF16LE, kEncodingUTF16BE, kEncodingUTF32, kEncodingUTF16};
  for (TextEncoding encoding : encodings) {
    Ref<DatabaseRecordObject> record = NewDatabaseRecord();
    setDatabaseRecordColumn(record.get(), Text("name", encoding).get(), Text("it's Чехов", encoding).get());
    // The column name keeps the default encoding while its value is wide, so one statement has to
    // bring several encodings together.
    setDatabaseRecordColumn(record.get(), Text("note").get(), Text("Чехов'); drop table t; --", encoding).get());
    databaseInsertRecord(database.get(), Text("t", encoding).get(), record.get());
    EXPECT_FALSE(databaseErrorGetter(database.get())) << TakeText(databaseErrorStringGetter(database.get()));
  }
  Ref<DatabaseCursorObject> rows = Select(database.get(), "select * from t where id = 2");
  ASSERT_TRUE(rows);
  cursorEdit(rows.get());
  cursorFieldStringValueSetter(FieldOf(rows.get(), "name").get(), 0, Text("Чехов's", kEncodingUTF16BE).get());
  // If the quote ended the literal, the delete would empty the table; the check below still finds
  // all four rows.
  cursorFieldStringValueSetter(FieldOf(rows.get(), "note").get(), 0,
                               Text("'; delete from t; --", kEncodingUTF32).get());
  cursorUpdate(rows.get());
  EXPECT_FALSE(databaseErrorGetter(database.get())) << TakeText(databaseErrorStringGetter(database.get()));
  cursorClose(rows.get());
  databaseCommit(database.get());
  databaseClose(database.get());

  EXPECT_THAT(file.Rows("select id, name, note from t order by id"),
              ElementsAre("1|it's Чехов|Чехов'); drop table t; --", "2|Чехов's|'; delete from t; --",
                          "3|it's Чехов|Чехов'); drop table t; --", "4|it's Чехов|Чехов'); drop table t; --"));
}

// A text put in place of a number or a Boolean keeps its characters, and a number's text goes in as that number.
TEST_P(RoundTrip, KeepsATextThatReplacedANumber) {
  SQLiteFile file(kSchema);
  Ref<DatabaseObject> database = file.Connect(GetParam());
  ASSERT_TRUE(database);
  Ref<DatabaseRecordObject> record = NewDatabaseRecord();
  // The columns first hold typed values, so each text set in the loop has to replace the old
  // value's kind as well as its content.
  setDatabaseRecordIntegerColumn(record.get(), Text("n").get(), 5);
  SetDatabaseRecordInt64Column(record.get(), Text("big").get(), 5);
  setDatabaseRecordDoubleColumn(record.get(), Text("x").get(), 5);
  SetDatabaseRecordBooleanColumn(record.get(), Text("flag").get(), true);
  // One row per insert, in the order n, big, x, flag. "+5" becomes the integer 5 and "1e3" the
  // real 1000.0, while 99999999999999999999 is too large for a 64-bit integer and becomes the real
  // 1.0e+20. "0x10", "inf", "NaN" and "0x1p4" are not decimal numbers and stay texts.
  const char* const texts[][4] = {{"5 apples", "12.5", "abc", "maybe"},
                                  {"-7", "99999999999999999999", "1e3", "yes"},
                                  {"+5", "0x10", "inf", "no"},
                                  {"NaN", "-0", "0x1p4", "off"}};
  for (auto [n, big, x, flag] : texts) {
    setDatabaseRecordColumn(record.get(), Text("n").get(), Text(n).get());
    setDatabaseRecordColumn(record.get(), Text("big").get(), Text(big).get());
    setDatabaseRecordColumn(record.get(), Text("x").get(), Text(x).get());
    setDatabaseRecordColumn(record.get(), Text("flag").get(), Text(flag).get());
    databaseInsertRecord(database.get(), Text("t").get(), record.get());
    EXPECT_FALSE(databaseErrorGetter(database.get())) << TakeText(databaseErrorStringGetter(database.get()));
  }
  databaseCommit(database.get());
  databaseClose(database.get());
  EXPECT_THAT(file.Rows("select n, typeof(n), big, typeof(big), x, typeof(x), flag from t order by id"),
              ElementsAre("5 apples|text|12.5|real|abc|text|maybe", "-7|integer|1.0e+20|real|1000.0|real|yes",
                          "5|integer|0x10|text|inf|text|no", "NaN|text|0|integer|0x1p4|text|off"));
}

// A name that is a word of SQL goes in, whatever its case.
TEST_P(RoundTrip, TakesNamesThatAreWordsOfSQL) {
  // SQL words need quotes or brackets as names, here and in any statement the library generates
  // for this table.
  SQLiteFile file("create table \"order\" (\"group\" text, \"values\" integer, \"key\" text, [select] text)");
  Ref<DatabaseObject> database = file.Connect(GetParam());
  ASSERT_TRUE(database);
  // SQLite matches names without regard to case, so both spellings reach the same table and it
  // ends up with two rows.
  for (const char* table : {"order", "Order"}) {
    Ref<DatabaseRecordObject> record = NewDatabaseRecord();
    setDatabaseRecordColumn(record.get(), Text("group").get(), Text(table).get());
    setDatabaseRecordIntegerColumn(record.get(), Text("VALUES").get(), 7);
    setDatabaseRecordColumn(record.get(), Text("key").get(), Text("k").get());
    setDatabaseRecordColumn(record.get(), Text("Select").get(), Text("s").get());
    databaseInsertRecord(database.get(), Text(table).get(), record.get());
    EXPECT_FALSE(databaseErrorGetter(database.get())) << table << TakeText(databaseErrorStringGetter(database.get()));
  }
  databaseCommit(database.get());
  databaseClose(database.get());
  EXPECT_THAT(file.Rows("select * from \"order\""), ElementsAre("order|7|k|s", "Order|7|k|s"));
}

// The names come from the index because a test name may be neither empty nor hold spaces, and the
// parameters are just that.
INSTANTIATE_TEST_SUITE_P(Slots, RoundTrip, ::testing::Values("", "addRecord updateRow updateFields"),
                         [](const auto& info) { return info.index == 0 ? "Native" : "GeneratedSQL"; });

TEST(Connection, ReachesTheNewestDataSourceOfANameInAnyCase) {
  // Static, because a lambda without captures, as a plain function pointer needs, can still reach
  // it.
  static int called;
  RegisterDataSource("Twice", [](const void*, int32_t) -> DatabaseObject* { return called = 1, nullptr; });
  RegisterDataSource("TWICE", [](const void*, int32_t) -> DatabaseObject* { return called = 2, nullptr; });
  // Both data sources return no Database, so the connection fails either way, and called tells
  // which one was asked: 2, the later registration.
  EXPECT_FALSE(connectDatabase("twice", "", 0));
  EXPECT_EQ(called, 2);
  // Cleared so that the 0 below proves that an unknown name reaches neither of them.
  called = 0;
  EXPECT_FALSE(connectDatabase("thrice", "", 0));
  EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace duzevu
