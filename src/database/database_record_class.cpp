// The DatabaseRecord class: named values, each kept as text with the kind it was set as, for InsertRecord; and the
// rows that a ScrollableCursor hands out.

#include "core/definitions/class_table.h"
#include "database/database_classes.h"
#include "duzevu/number_text.h"
#include "duzevu/numbers.h"
#include "graphics/picture_data.h"
#include "text/characters.h"
#include "text/number_parsing.h"
#include "text/number_text.h"
#include "values/dates/date.h"

namespace duzevu {

namespace {

// A null record reads as one without columns. The search starts at the head and stops at the first
// match, so when two columns share a name, only the one nearer the head can be reached by name.
RecordColumn* FindColumn(DatabaseRecordObject* record, const string& name) {
  for (RecordColumn* column = record ? record->columns : nullptr; column; column = column->next) {
    if (string(column->name).Compare(name) == 0) return column;
  }
  return nullptr;
}

// The value of the first column of that name; the empty text when there is none.
string ValueOf(DatabaseRecordObject* record, stringStorage* name) {
  // FindColumn takes a null record too, so the getters built on this need no test of their own.
  RecordColumn* column = FindColumn(record, name);
  return column ? string(column->value) : string();
}

// Counts from 0 at the head of the list. With three columns, index 3 runs off the end and gives
// null, and a negative index skips the loop, fails the last test and gives null as well.
RecordColumn* ColumnAt(DatabaseRecordObject* record, int32_t index) {
  RecordColumn* column = record ? record->columns : nullptr;
  for (; column && index > 0; --index) column = column->next;
  return index == 0 ? column : nullptr;
}

// A column keeps the kind it was first set as.
void setDatabaseRecordColumnTyped(DatabaseRecordObject* record, const string& name, const string& text, int32_t type) {
  if (!record) return;
  // Only the text is replaced here. A column first set through Column as text and then through
  // IntegerColumn holds the new digits but still reports kDBTypeText.
  if (RecordColumn* column = FindColumn(record, name)) {
    // The node holds a bare pointer with a counted reference behind it, so the new text gains a
    // reference and the old one loses its own before the pointer is overwritten.
    RuntimeLockUnlockStrings(text.get(), column->value);
    column->value = text.get();
    return;
  }
  // A new column goes to the head of the list, so setting A and then B leaves B at index 0 and A
  // at index 1. The temporary strings hand their references over to the node, which keeps them
  // until the destructor runs.
  record->columns =
      new RecordColumn{record->columns, string(name).ExtractStringStorage(), string(text).ExtractStringStorage(), type};
}

// A JPEG stream begins with the bytes FF D8, and the marker that follows starts with another FF.
// The length is given to the string_view so that exactly three bytes are compared.
bool IsJPEG(const string& bytes) {
  return bytes.Length() >= 3 && bytes.Bytes().substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3);
}

}  // namespace

Ref<DatabaseRecordObject> NewDatabaseRecord() { return NewInstance<DatabaseRecordObject>(DatabaseRecordClass()); }

// Unlike the setters, this keeps the order of the calls and does not look for an existing name, so
// a row with two columns of the same name keeps both. The record takes over both texts.
void AppendRecordColumn(DatabaseRecordObject* record, string name, string value, int32_t type) {
  if (!record) return;
  // `end` points at the link to fill rather than at a node, so an empty list needs no case of its
  // own. Each call walks the whole list.
  RecordColumn** end = &record->columns;
  while (*end) end = &(*end)->next;
  *end =
      new RecordColumn{nullptr, std::move(name).ExtractStringStorage(), std::move(value).ExtractStringStorage(), type};
}

// The typed accessors all work on the one list of texts: a setter formats its value and a getter
// parses whatever text it finds, so a column may be read as another kind than it was set as.
ObjectDefinition* DatabaseRecordClass() {
  return DefineClass<DatabaseRecordObject>("DatabaseRecord", [](auto& table) {
    table.Implements(TupleInterfaceClass);
    table.Finalizer(LINK(databaseRecordDestructor));
    auto name = Param("Name", stringType);
    table.Function("Column", stringType, LINK(getDatabaseRecordColumn), LINK(setDatabaseRecordColumn), name);
    table.Function("DoubleColumn", doubleType, LINK(getDatabaseRecordDoubleColumn), LINK(setDatabaseRecordDoubleColumn),
                   name);
    table.Function("IntegerColumn", integerType, LINK(getDatabaseRecordIntegerColumn),
                   LINK(setDatabaseRecordIntegerColumn), name);
    table.Function("Int64Column", int64Type, LINK(GetDatabaseRecordInt64Column), LINK(SetDatabaseRecordInt64Column),
                   name);
    table.Function("CurrencyColumn", currencyType, LINK(GetDatabaseRecordCurrencyColumn),
                   LINK(SetDatabaseRecordCurrencyColumn), name);
    table.Function("DateColumn", DateClass, LINK(getDatabaseRecordDateColumn), LINK(setDatabaseRecordDateColumn), name);
    table.Function("BlobColumn", stringType, LINK(GetDatabaseRecordBlobColumn), LINK(SetDatabaseRecordBlobColumn),
                   name);
    table.Function("BooleanColumn", booleanType, LINK(GetDatabaseRecordBooleanColumn),
                   LINK(SetDatabaseRecordBooleanColumn), name);
    table.Function("FieldCount", integerType, LINK(getDatabaseRecordFieldCount));
    table.Function("getIndString", stringType, LINK(getDatabaseRecordIndString), Param("v", integerType));
  });
}

}  // namespace duzevu

using namespace duzevu;

// An engine's addRecord receives the columns as the C interface's list, so its nodes and texts are released by hand.
void databaseRecordDestructor(DatabaseRecordObject* self) {
  // The list is detached from the record before its nodes are freed, and each `next` is read
  // before its node is deleted.
  for (RecordColumn* column = std::exchange(self->columns, nullptr); column;) {
    RecordColumn* next = column->next;
    RuntimeUnlockString(column->name);
    RuntimeUnlockString(column->value);
    delete column;
    column = next;
  }
}

// The caller receives its own reference to the text. A missing column gives the empty text, just
// as a column set to empty does.
stringStorage* getDatabaseRecordColumn(DatabaseRecordObject* self, stringStorage* name) {
  return ValueOf(self, name).ExtractStringStorage();
}

void setDatabaseRecordColumn(DatabaseRecordObject* self, stringStorage* name, stringStorage* value) {
  setDatabaseRecordColumnTyped(self, name, value, kDBTypeText);
}

double getDatabaseRecordDoubleColumn(DatabaseRecordObject* self, stringStorage* name) {
  return StringValHelper(ValueOf(self, name));
}

void setDatabaseRecordDoubleColumn(DatabaseRecordObject* self, stringStorage* name, double value) {
  setDatabaseRecordColumnTyped(self, name, DoubleToString(value, FormatStyle::kGeneral, 20), kDBTypeDouble);
}

// The text is brought to plain ASCII before its bytes are parsed, for the reason given at the
// Currency getter below.
int32_t getDatabaseRecordIntegerColumn(DatabaseRecordObject* self, stringStorage* name) {
  return uatol(ReadableAsASCII(ValueOf(self, name)).Bytes());
}

void setDatabaseRecordIntegerColumn(DatabaseRecordObject* self, stringStorage* name, int32_t value) {
  setDatabaseRecordColumnTyped(self, name, ultoa(value), kDBTypeLong);
}

int64_t GetDatabaseRecordInt64Column(DatabaseRecordObject* self, stringStorage* name) {
  return runCLong(ValueOf(self, name).get());
}

void SetDatabaseRecordInt64Column(DatabaseRecordObject* self, stringStorage* name, int64_t value) {
  setDatabaseRecordColumnTyped(self, name, ulltoa(value), kDBTypeInt64);
}

int64_t GetDatabaseRecordCurrencyColumn(DatabaseRecordObject* self, stringStorage* name) {
  string text = ValueOf(self, name);
  // Its digits are characters, which text in wider units, after shifts or in EBCDIC keeps in other bytes.
  if (std::optional<int64_t> amount = ExactCurrency(ReadableAsASCII(text).Bytes())) return *amount;
  // Reached only when ExactCurrency yields nothing. A double carries about 15 to 17 significant
  // digits, fewer than a 64-bit amount can have, so trying this conversion first would round large
  // amounts.
  return RuntimeCvtReal64ToCurrency(runCDbl(text.get()));
}

void SetDatabaseRecordCurrencyColumn(DatabaseRecordObject* self, stringStorage* name, int64_t value) {
  setDatabaseRecordColumnTyped(self, name, CurrencyToString(value), kDBTypeCurrency);
}

// An absent column and an empty one both give what NewDate makes rather than nil, so a result
// alone does not show that the column held a date. The caller owns the returned object.
DateObject* getDatabaseRecordDateColumn(DatabaseRecordObject* self, stringStorage* name) {
  string text = ValueOf(self, name);
  return (text.IsEmpty() ? NewDate() : dbDateToKXDate(text)).Detach();
}

// A nil date changes nothing: an existing column keeps its earlier value, and no new column is
// made.
void setDatabaseRecordDateColumn(DatabaseRecordObject* self, stringStorage* name, DateObject* value) {
  if (value) setDatabaseRecordColumnTyped(self, name, KXDateToDBDate(value), kDBTypeDate);
}

stringStorage* GetDatabaseRecordBlobColumn(DatabaseRecordObject* self, stringStorage* name) {
  return ValueOf(self, name).ExtractStringStorage();
}

// The bytes are kept just as Column would keep them. Only the kind differs, and only when the name
// is new.
void SetDatabaseRecordBlobColumn(DatabaseRecordObject* self, stringStorage* name, stringStorage* value) {
  setDatabaseRecordColumnTyped(self, name, value, kDBTypeBlob);
}

// A missing column reads as the empty text and therefore as false.
uint8_t GetDatabaseRecordBooleanColumn(DatabaseRecordObject* self, stringStorage* name) {
  return ValueOf(self, name).Matches("true");
}

// Every nonzero value is stored as the one text that the getter looks for.
void SetDatabaseRecordBooleanColumn(DatabaseRecordObject* self, stringStorage* name, uint8_t value) {
  setDatabaseRecordColumnTyped(self, name, value ? "true" : "false", kDBTypeBoolean);
}

// Counted afresh on each call, with columns of the same name counted separately.
int32_t getDatabaseRecordFieldCount(DatabaseRecordObject* self) {
  int32_t count = 0;
  for (RecordColumn* column = self ? self->columns : nullptr; column; column = column->next) ++count;
  return count;
}

// This index counts from 1, as the rows of a tuple are read, while the field functions below count
// from 0. Index 1 is the head of the list; 0, negative numbers and numbers past the end give null.
// The test comes before the subtraction, so the smallest integer cannot overflow.
stringStorage* getDatabaseRecordIndString(DatabaseRecordObject* self, int32_t index) {
  RecordColumn* column = index >= 1 ? ColumnAt(self, index - 1) : nullptr;
  return column ? string(column->value).ExtractStringStorage() : nullptr;
}

// Index 0 here is the column that getDatabaseRecordIndString gives for 1.
stringStorage* GetDatabaseRecordFieldName(DatabaseRecordObject* self, int32_t index) {
  RecordColumn* column = index >= 0 ? ColumnAt(self, index) : nullptr;
  return column ? string(column->name).ExtractStringStorage() : nullptr;
}

// The kind is the one the column was made with, whichever setter wrote its value last; -1 means
// that there is no such column.
int32_t GetDatabaseRecordFieldType(DatabaseRecordObject* self, int32_t index) {
  RecordColumn* column = index >= 0 ? ColumnAt(self, index) : nullptr;
  return column ? column->type : -1;
}

// The bytes are decoded where they are: no caller can tell that from a round trip through a temporary file.
PictureObject* getDatabaseRecordJPEGColumn(DatabaseRecordObject* self, stringStorage* name) {
  string bytes = ValueOf(self, name);
  // Bytes that do not begin as a JPEG give nil without reaching the decoder, which covers a
  // missing column too.
  return IsJPEG(bytes) ? DecodePicture(bytes.Bytes()).Detach() : nullptr;
}

void setDatabaseRecordJPEGColumn(DatabaseRecordObject* self, stringStorage* name, PictureObject* value) {
  if (value) setDatabaseRecordColumnTyped(self, name, {}, kDBTypeText);
}

PictureObject* getDatabaseRecordMacPictColumn(DatabaseRecordObject*, stringStorage*) { return nullptr; }

void setDatabaseRecordMacPictColumn(DatabaseRecordObject* self, stringStorage* name, PictureObject* value) {
  if (value) setDatabaseRecordColumnTyped(self, name, {}, kDBTypeText);
}
