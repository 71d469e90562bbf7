// The texts and Variants that DatabaseField makes of each kind of value, the texts that it records for edits, and the
// columns of a DatabaseRecord.

#include <functional>

#include "duzevu/variants.h"
#include "tests/database/fake_engine.h"
#include "values/dates/date.h"

namespace duzevu {
namespace {

template <class T>
FakeValue Raw(uint8_t type, T value) {
  return {type, std::string(reinterpret_cast<const char*>(&value), sizeof value)};
}

FakeValue BigEndian(uint8_t type, std::initializer_list<int> fields) {
  std::string bytes;
  for (int field : fields) bytes += static_cast<char>(field >> 8), bytes += static_cast<char>(field);
  return {type, bytes};
}

class Fields : public ::testing::Test {
 protected:
  // A RecordSet on one row of these values.
  Ref<DatabaseCursorObject> Row(std::vector<FakeValue> values) {
    cursor.columns.assign(values.size(), "c");
    cursor.rows = {std::move(values)};
    cursor.position = -1;
    return Adopt(KRVXdbCursorFromDBCursor(&cursor, &table));
  }

  FakeCursor cursor{"c"};
  KRVXdbCursorDefinition table = FullCursor();
};

TEST_F(Fields, ReadEachKindAsTextAndVariant) {
  stringStorage* shared = Text("shared").ExtractStringStorage();
  struct {
    FakeValue value;
    const char* text;
    int32_t varType;
  } cases[] = {
      {{kDBTypeNull, ""}, "", kTypeNil},
      {Raw<int16_t>(kDBTypeShort, -2), "-2", kTypeInteger},
      {Raw<int32_t>(kDBTypeLong, 70000), "70000", kTypeInteger},
      {Raw<int64_t>(kDBTypeInt64, -9'000'000'000), "-9000000000", kTypeLong},
      {Raw<float>(kDBTypeFloat, 0.1f), "0.1", kTypeDouble},
      {Raw<double>(kDBTypeDouble, 1234.56789012), "1234.56789", kTypeDouble},
      {Raw<int64_t>(kDBTypeCurrency, 1'5000), "1.5", kTypeCurrency},
      {Raw<uint8_t>(kDBTypeBoolean, 2), "true", kTypeBoolean},
      {BigEndian(kDBTypeDate, {2004, 1, 9}), "2004-01-09", kTypeDate},
      {BigEndian(kDBTypeTime, {5, 6, 7}), "05:06:07", kTypeDate},
      {BigEndian(kDBTypeTimeStamp, {1999, 12, 31, 23, 59, 0}), "1999-12-31 23:59:00", kTypeDate},
      {Raw<stringStorage*>(kDBTypeStringObject, shared), "shared", kTypeString},
      {{kDBTypeBlob, std::string("a\0b", 3)}, "a\0b", kTypeString},
      {{13, "junk"}, "", kTypeNil},
  };
  for (const auto& [value, text, varType] : cases) {
    Ref<DatabaseCursorObject> rows = Row({value});
    Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByIndex(rows.get(), 1));
    EXPECT_EQ(TakeBytes(cursorFieldStringValueGetter(field.get())),
              std::string(text, value.type == kDBTypeBlob ? 3 : strlen(text)));
    Ref<> variant = Adopt(CursorFieldValueGetter(field.get()));
    EXPECT_EQ(VarType(variant.get()), varType) << text;
  }
  RuntimeUnlockString(shared);

  Ref<DatabaseCursorObject> rows =
      Row({BigEndian(kDBTypeTimeStamp, {1999, 12, 31, 23, 59, 0}), Raw<int64_t>(kDBTypeInt64, 5)});
  Ref<DateObject> date = Adopt(cursorFieldDateValueGetter(Adopt(cursorGetFieldByIndex(rows.get(), 1)).get()));
  EXPECT_EQ(UTF8Of(KXDateToDBDate(date.get())), "1999-12-31 23:59:00");
  EXPECT_EQ(TakeBytes(cursorFieldNativeValueGetter(Adopt(cursorGetFieldByIndex(rows.get(), 2)).get())),
            std::string("\5\0\0\0\0\0\0\0", 8));
}

// An amount that a text holds, in the row or in the row's edit, reads without passing through a Double.
TEST_F(Fields, ReadCurrencyFromTextExactly) {
  const struct {
    FakeValue value;
    int64_t amount;
  } cases[] = {
      {{kDBTypeText, "1234567890123.4567"}, 12'345'678'901'234'567},
      {{kDBTypeText, "-922337203685477.5808"}, INT64_MIN},
      {{kDBTypeText, "922337203685477.5807"}, INT64_MAX},
      {{kDBTypeBlob, "0.0001"}, 1},
      {{kDBTypeText, "2.5e3"}, 2500'0000},
  };
  for (const auto& [value, amount] : cases) {
    Ref<DatabaseCursorObject> rows = Row({value});
    Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByIndex(rows.get(), 1));
    EXPECT_EQ(CursorFieldCurrencyValueGetter(field.get()), amount) << value.bytes;
  }
  Ref<DatabaseCursorObject> rows = Row({Raw<int32_t>(kDBTypeLong, 3)});
  Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByIndex(rows.get(), 1));
  cursorEdit(rows.get());
  CursorFieldCurrencyValueSetter(field.get(), 0, 98'765'432'109'876'543);
  EXPECT_EQ(CursorFieldCurrencyValueGetter(field.get()), 98'765'432'109'876'543);
}

TEST_F(Fields, ReadNothingFromACursorThatWritesNothing) {
  table.columnValue = [](void*, int32_t, const void**, uint8_t*, int32_t*) {};
  Ref<DatabaseCursorObject> rows = Row({Raw<int32_t>(kDBTypeLong, 3)});
  Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByIndex(rows.get(), 1));
  EXPECT_EQ(cursorFieldStringValueGetter(field.get()), nullptr);
  EXPECT_EQ(cursorFieldNativeValueGetter(field.get()), nullptr);
  EXPECT_EQ(cursorFieldIntegerValueGetter(field.get()), 0);
}

TEST_F(Fields, ReadNothingAtTheEnd) {
  Ref<DatabaseCursorObject> rows = Row({Raw<int32_t>(kDBTypeLong, 3)});
  Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByIndex(rows.get(), 1));
  cursorMoveNext(rows.get());
  EXPECT_EQ(cursorFieldStringValueGetter(field.get()), nullptr);
  EXPECT_EQ(cursorFieldIntegerValueGetter(field.get()), 0);
  EXPECT_EQ(CursorFieldValueGetter(field.get()), nullptr);
}

TEST_F(Fields, RecordEditsOnlyWhileEditing) {
  Ref<DatabaseCursorObject> rows = Row({Raw<int32_t>(kDBTypeLong, 3)});
  Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByIndex(rows.get(), 1));
  auto text = [&] { return TakeBytes(cursorFieldStringValueGetter(field.get())); };
  cursorFieldIntegerValueSetter(field.get(), 0, -5);
  EXPECT_EQ(text(), "3");

  cursorEdit(rows.get());
  struct {
    std::function<void()> assign;
    std::string recorded;
  } cases[] = {
      {[&] { cursorFieldIntegerValueSetter(field.get(), 0, -5); }, "-5"},
      {[&] { cursorFieldDoubleValueSetter(field.get(), 0, 0.5); }, "0.5"},
      {[&] { CursorFieldValueSetter(field.get(), 0, Adopt(DoubleToVariant(123456.789)).get()); },
       "123456.78900000000431"},
      {[&] { CursorFieldCurrencyValueSetter(field.get(), 0, -1'2345); }, "-1.2345"},
      {[&] { CursorFieldBooleanValueSetter(field.get(), 0, true); }, "true"},
      {[&] { CursorFieldValueSetter(field.get(), 0, Adopt(StringToVariant(nullptr)).get()); }, std::string(1, '\0')},
      {[&] { cursorFieldDateValueSetter(field.get(), 0, nullptr); }, std::string(1, '\0')},
      {[&] { cursorFieldStringValueSetter(field.get(), 0, nullptr); }, ""},
  };
  for (const auto& [assign, recorded] : cases) {
    assign();
    EXPECT_EQ(std::string(string(rows->edits->value).Bytes()), recorded);
  }
  EXPECT_EQ(rows->edits->next, nullptr);
}

using Record = Ref<DatabaseRecordObject>;

TEST(DatabaseRecords, ListNewestFirstAndKeepTheFirstKind) {
  Record record = NewDatabaseRecord();
  setDatabaseRecordColumn(record.get(), Text("a").get(), Text("1").get());
  setDatabaseRecordIntegerColumn(record.get(), Text("b").get(), 2);
  setDatabaseRecordColumn(record.get(), Text("B").get(), Text("x").get());
  EXPECT_EQ(getDatabaseRecordFieldCount(record.get()), 2);
  EXPECT_EQ(TakeText(getDatabaseRecordIndString(record.get(), 1)), "x");
  EXPECT_EQ(TakeText(getDatabaseRecordIndString(record.get(), 2)), "1");
  EXPECT_EQ(TakeText(getDatabaseRecordIndString(record.get(), 0)), "");
  EXPECT_EQ(TakeText(GetDatabaseRecordFieldName(record.get(), 0)), "b");
  EXPECT_EQ(GetDatabaseRecordFieldType(record.get(), 0), kDBTypeLong);
  EXPECT_EQ(GetDatabaseRecordFieldType(record.get(), 2), -1);
  EXPECT_EQ(getDatabaseRecordIntegerColumn(record.get(), Text("missing").get()), 0);
  EXPECT_TRUE(Adopt(getDatabaseRecordDateColumn(record.get(), Text("missing").get())));
}

TEST(DatabaseRecords, ReadTheirOwnCurrencyAndBooleanTextsExactly) {
  Record record = NewDatabaseRecord();
  auto name = Text("c");
  for (int64_t amount : {int64_t{1'5000}, int64_t{-1}, INT64_MAX, INT64_MIN, int64_t{123456789012345'6789}}) {
    SetDatabaseRecordCurrencyColumn(record.get(), name.get(), amount);
    EXPECT_EQ(GetDatabaseRecordCurrencyColumn(record.get(), name.get()), amount);
  }
  struct {
    const char* text;
    bool value;
  } booleans[] = {{"true", true}, {"TRUE", true}, {"yes", false}, {"1", false}};
  for (auto [text, value] : booleans) {
    setDatabaseRecordColumn(record.get(), name.get(), Text(text).get());
    EXPECT_EQ(GetDatabaseRecordBooleanColumn(record.get(), name.get()), value) << text;
  }
}

TEST(DatabaseRecords, ReadNumbersFromTextOfEveryEncoding) {
  Record record = NewDatabaseRecord();
  auto name = Text("n");
  auto set = [&](const string& value) { setDatabaseRecordColumn(record.get(), name.get(), value.get()); };
  const TextEncoding encodings[] = {kEncodingUTF8, kEncodingUTF16BE, kEncodingUTF16LE, kEncodingUTF32BE, 0xC01};
  for (TextEncoding encoding : encodings) {
    set(Text("-42", encoding));
    EXPECT_EQ(getDatabaseRecordIntegerColumn(record.get(), name.get()), -42) << encoding;
    set(Text("922337203685477.5807", encoding));
    EXPECT_EQ(GetDatabaseRecordCurrencyColumn(record.get(), name.get()), INT64_MAX) << encoding;
  }
  // ISO-2022-JP that designates ASCII before its digits and letters.
  set(string("\x1B(B-42"sv, 2080));
  EXPECT_EQ(getDatabaseRecordIntegerColumn(record.get(), name.get()), -42);
  set(string("\x1B(B922337203685477.5807"sv, 2080));
  EXPECT_EQ(GetDatabaseRecordCurrencyColumn(record.get(), name.get()), INT64_MAX);
  set(string("\x1B(BTrue"sv, 2080));
  EXPECT_TRUE(GetDatabaseRecordBooleanColumn(record.get(), name.get()));
}

}  // namespace
}  // namespace duzevu
