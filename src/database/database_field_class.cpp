// The DatabaseField class (and DatabaseCursorField, its older name): one column of a RecordSet's current row, read by
// the kind of value that the cursor reports, and written as the row's pending edit.

#include <cstring>

#include "base/byte_order.h"
#include "core/definitions/class_table.h"
#include "database/database_classes.h"
#include "database/sql_text.h"
#include "duzevu/variants.h"
#include "text/number_text.h"
#include "values/dates/date.h"
#include "values/variants/variant.h"

namespace duzevu {

namespace {

// Copies the bytes because an engine's buffer need not be aligned for T. The buffer must hold at
// least sizeof(T) bytes in the machine's own byte order.
template <class T>
T Read(const void* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

// The 16-bit fields of a date, time or timestamp.
int32_t FieldAt(const CursorValue& value, int index) {
  // Each field takes two bytes, so index 3, the hour of a timestamp, is read from bytes 6 and 7.
  return LoadBigEndian<uint16_t>(static_cast<const uint8_t*>(value.data) + 2 * index);
}

// Keeps the last two characters after putting a zero in front: 7 becomes "07", and 12 becomes
// "012" and then "12". A longer number would lose its leading digits, so the year does not go
// through here.
std::string TwoDigits(int32_t field) {
  std::string text = "0" + std::to_string(field);
  return text.substr(text.size() - 2);
}

// The year is written without padding: 2024, 3, 7 gives "2024-03-07".
std::string DateText(const CursorValue& value) {
  return std::to_string(FieldAt(value, 0)) + "-" + TwoDigits(FieldAt(value, 1)) + "-" + TwoDigits(FieldAt(value, 2));
}

// The hour is at field 0 in a time and at field 3 in a timestamp, where the date's three fields
// precede it.
std::string TimeText(const CursorValue& value, int first) {
  return TwoDigits(FieldAt(value, first)) + ":" + TwoDigits(FieldAt(value, first + 1)) + ":" +
         TwoDigits(FieldAt(value, first + 2));
}

// The length comes from the value, not from a terminator, so zero bytes inside it are kept.
string Bytes(const CursorValue& value) {
  return string(std::string_view(static_cast<const char*>(value.data), value.length), kEncodingUnknown);
}

// Whether the cursor stands on a row whose values can be read.
bool HasValues(DatabaseCursorObject* cursor) {
  // Before the first row and after the last one there is no current row to read, even though the
  // handle is open.
  return cursor && cursor->handle && !cursor->eof && !cursor->bof && cursor->definition &&
         cursor->definition->columnValue;
}

// Formats by the type that the cursor reported, which may differ from the preset that the caller
// asked for. A database null has no data and gives empty text, as does a type with no case here.
string StringOf(const CursorValue& value) {
  if (!value.data) return {};
  switch (value.type) {
    case kDBTypeShort: return ultoa(Read<int16_t>(value.data));
    case kDBTypeLong: return ultoa(Read<int32_t>(value.data));
    case kDBTypeBinary:
    case kDBTypeText:
    case kDBTypeBlob:
    case kDBTypeString:
    case kDBTypeBytes: return Bytes(value);
    case kDBTypeFloat: return DoubleToString(Read<float>(value.data), FormatStyle::kGeneral, 7);
    // Ten digits here, against twenty when a Double is assigned: StringValue may show fewer digits
    // than DoubleValue holds.
    case kDBTypeDouble: return DoubleToString(Read<double>(value.data), FormatStyle::kGeneral, 10);
    case kDBTypeDate: return DateText(value).c_str();
    case kDBTypeTime: return TimeText(value, 0).c_str();
    case kDBTypeTimeStamp: return (DateText(value) + " " + TimeText(value, 3)).c_str();
    case kDBTypeCurrency: return CurrencyToString(Read<int64_t>(value.data));
    case kDBTypeBoolean: return Read<uint8_t>(value.data) ? "true" : "false";
    // The data is a pointer to a string object, not its characters, so the pointer itself is read
    // first.
    case kDBTypeStringObject: return string(Read<stringStorage*>(value.data));
    case kDBTypeInt64: return ulltoa(Read<int64_t>(value.data));
    default: return {};
  }
}

// Keeps numbers, dates and booleans in their own kinds, where StringOf would turn them into text.
// Nil stands for a database null and for a type with no case here.
Ref<> VariantOf(const CursorValue& value) {
  if (!value.data) return nullptr;
  switch (value.type) {
    case kDBTypeShort: return Adopt(Int32ToVariant(Read<int16_t>(value.data)));
    case kDBTypeLong: return Adopt(Int32ToVariant(Read<int32_t>(value.data)));
    case kDBTypeBinary:
    case kDBTypeText:
    case kDBTypeBlob:
    case kDBTypeString:
    case kDBTypeBytes:
    case kDBTypeStringObject: return Adopt(StringToVariant(StringOf(value).get()));
    case kDBTypeFloat: return Adopt(DoubleToVariant(Read<float>(value.data)));
    case kDBTypeDouble: return Adopt(DoubleToVariant(Read<double>(value.data)));
    case kDBTypeDate:
      // ConstructDate's result is a temporary that gives up its reference at the end of the
      // statement, so the returned Ref takes one of its own. Adopt would leave it with none.
      return Ref<>(AsObject(ConstructDate(FieldAt(value, 0), FieldAt(value, 1), FieldAt(value, 2), 0, 0, 0).get()));
    case kDBTypeTime:
      // A time alone has no date, so the year, month and day are passed as zero.
      return Ref<>(AsObject(ConstructDate(0, 0, 0, FieldAt(value, 0), FieldAt(value, 1), FieldAt(value, 2)).get()));
    case kDBTypeTimeStamp:
      return Ref<>(AsObject(ConstructDate(FieldAt(value, 0), FieldAt(value, 1), FieldAt(value, 2), FieldAt(value, 3),
                                          FieldAt(value, 4), FieldAt(value, 5))
                                .get()));
    case kDBTypeCurrency: return Adopt(CurrencyToVariant(Read<int64_t>(value.data)));
    case kDBTypeBoolean: return Adopt(BooleanToVariant(Read<uint8_t>(value.data) != 0));
    case kDBTypeInt64: return Adopt(Int64ToVariant(Read<int64_t>(value.data)));
    default: return nullptr;
  }
}

// The text of an edit, as a read gives it.
string EditText(const string& edit) { return IsEmptyTextMarker(edit) ? string() : edit; }

// Shared by the typed getters and Value. A pending edit wins over the cursor's value and comes
// back as a String whatever the preset, so a typed getter converts the text. After 2.5 is assigned
// to DoubleValue during an edit, IntegerValue converts that text, not the stored column.
Ref<> ValueWithPreset(DatabaseFieldObject* field, uint8_t preset) {
  if (!HasValues(field ? field->cursor.get() : nullptr)) return nullptr;
  if (std::optional<string> edit = PendingEditOf(field->cursor.get(), field->column))
    return Adopt(StringToVariant(EditText(*edit).get()));
  // The value is released when this goes out of scope, after VariantOf has built its result from
  // the data.
  CursorValue value(field->cursor.get(), field->column, preset);
  return VariantOf(value);
}

void Edit(DatabaseFieldObject* field, const string& text) {
  // RecordPendingEdit takes the text only while the RecordSet is editing; otherwise the assignment
  // has no effect.
  if (field) RecordPendingEdit(field->cursor.get(), field->column, text);
}

// The text that assigning the Variant records.
string TextOfVariant(RuntimeObject* variant) {
  // The branches give the same text as the typed setters, so assigning 5 to Value or to
  // IntegerValue records the same edit.
  switch (VarType(variant)) {
    // Plain empty text, without the marker, is what tells Nil from an empty String in the pending
    // edit.
    case kTypeNil:
    case kTypeObject: return {};
    case kTypeInteger: return ultoa(VariantToInt32(variant));
    case kTypeLong: return ulltoa(VariantToInt64(variant));
    // As many digits as DoubleValue gives, so that no digit is lost on the way to the engine.
    case kTypeDouble: return DoubleToString(VariantToDouble(variant), FormatStyle::kGeneral, 20);
    case kTypeDate: {
      // VariantToDate hands over a reference, which Adopt takes so that it is released here.
      Ref<DateObject> date = Adopt(VariantToDate(variant));
      return date ? KXDateToDBDate(date.get()) : string();
    }
    case kTypeBoolean: return VariantToBoolean(variant) ? "true" : "false";
    default: {
      string text = string::Adopt(VariantToString(variant));
      // An empty String is recorded as the marker, which EditText turns back into empty text when
      // the edit is read.
      return text.IsEmpty() ? EmptyTextMarker() : text;
    }
  }
}

}  // namespace

// The typed properties, getString, setString and the conversions are different ways to the same
// getters and the same pending edit. NativeValue has no setter.
ObjectDefinition* DatabaseCursorFieldClass() {
  return DefineClass<DatabaseFieldObject>("DatabaseCursorField", [](auto& table) {
    table.Implements(StringProviderClass);
    table.Finalizer(LINK(databaseCursorFieldDestructor));
    table.Property("Name", stringType, LINK(cursorFieldNameGetter));
    table.Property("StringValue", stringType, LINK(cursorFieldStringValueGetter), LINK(cursorFieldStringValueSetter));
    table.Property("DoubleValue", doubleType, LINK(cursorFieldDoubleValueGetter), LINK(cursorFieldDoubleValueSetter));
    table.Property("IntegerValue", integerType, LINK(cursorFieldIntegerValueGetter),
                   LINK(cursorFieldIntegerValueSetter));
    table.Property("Int64Value", int64Type, LINK(CursorFieldInt64ValueGetter), LINK(CursorFieldInt64ValueSetter));
    table.Property("CurrencyValue", currencyType, LINK(CursorFieldCurrencyValueGetter),
                   LINK(CursorFieldCurrencyValueSetter));
    table.Property("NativeValue", stringType, LINK(cursorFieldNativeValueGetter));
    table.Property("DateValue", DateClass, LINK(cursorFieldDateValueGetter), LINK(cursorFieldDateValueSetter));
    table.Property("BooleanValue", booleanType, LINK(CursorFieldBooleanValueGetter),
                   LINK(CursorFieldBooleanValueSetter));
    table.Property("Value", VariantClass, LINK(CursorFieldValueGetter), LINK(CursorFieldValueSetter));
    table.Function("getString", stringType, LINK(databaseCursorFieldGetString));
    table.Sub("setString", LINK(databaseCursorFieldSetString), Param("v", stringType));
    table.Function("Operator_Convert", DateClass, LINK(CursorFieldConvertToDate));
    table.Function("Operator_Convert", stringType, LINK(CursorFieldConvertToString));
    table.Function("Operator_Convert", integerType, LINK(CursorFieldConvertToInteger));
    table.Function("Operator_Convert", int64Type, LINK(CursorFieldConvertToInt64));
    table.Function("Operator_Convert", doubleType, LINK(CursorFieldConvertToDouble));
    table.Function("Operator_Convert", booleanType, LINK(CursorFieldConvertToBoolean));
  });
}

// Inherits all its members from DatabaseCursorField and adds none. Both use the same object
// layout, so the functions below serve either class.
ObjectDefinition* DatabaseFieldClass() {
  return DefineClass<DatabaseFieldObject>("DatabaseField", DatabaseCursorFieldClass, [](auto&) {});
}

}  // namespace duzevu

using namespace duzevu;

void databaseCursorFieldDestructor(DatabaseFieldObject* self) { DestroyMembersLast(self); }

// Needs no current row, only an open cursor whose engine gives names. Otherwise the name is made
// from the column's number counted from 1, so column 0 is "field1".
stringStorage* cursorFieldNameGetter(DatabaseFieldObject* self) {
  if (!self || !self->cursor) return nullptr;
  DatabaseCursorObject* cursor = self->cursor.get();
  if (cursor->handle && cursor->definition && cursor->definition->columnName)
    return cursor->definition->columnName(cursor->handle, self->column);
  return (string("field") + ultoa(self->column + 1)).ExtractStringStorage();
}

// Asks for text, but formats whatever type the cursor reports. Without a current row it gives
// empty text even if an edit is pending.
string duzevu::CurrentFieldText(DatabaseCursorObject* cursor, int32_t column) {
  if (!HasValues(cursor)) return {};
  if (std::optional<string> edit = PendingEditOf(cursor, column)) return EditText(*edit);
  CursorValue value(cursor, column, kDBTypeText);
  return StringOf(value);
}

stringStorage* cursorFieldStringValueGetter(DatabaseFieldObject* self) {
  return self ? CurrentFieldText(self->cursor.get(), self->column).ExtractStringStorage() : nullptr;
}

void cursorFieldStringValueSetter(DatabaseFieldObject* self, intptr_t, stringStorage* value) { Edit(self, value); }

// A database null, a missing row and a Nil field all read as 0.0; the other numeric getters give 0
// in the same cases.
double cursorFieldDoubleValueGetter(DatabaseFieldObject* self) {
  Ref<> value = ValueWithPreset(self, kDBTypeDouble);
  return value ? VariantToDouble(value.get()) : 0.0;
}

void cursorFieldDoubleValueSetter(DatabaseFieldObject* self, intptr_t, double value) {
  Edit(self, DoubleToString(value, FormatStyle::kGeneral, 20));
}

int32_t cursorFieldIntegerValueGetter(DatabaseFieldObject* self) {
  Ref<> value = ValueWithPreset(self, kDBTypeLong);
  return value ? VariantToInt32(value.get()) : 0;
}

void cursorFieldIntegerValueSetter(DatabaseFieldObject* self, intptr_t, int32_t value) { Edit(self, ultoa(value)); }

int64_t CursorFieldInt64ValueGetter(DatabaseFieldObject* self) {
  Ref<> value = ValueWithPreset(self, kDBTypeInt64);
  return value ? VariantToInt64(value.get()) : 0;
}

void CursorFieldInt64ValueSetter(DatabaseFieldObject* self, intptr_t, int64_t value) { Edit(self, ulltoa(value)); }

int64_t CursorFieldCurrencyValueGetter(DatabaseFieldObject* self) {
  Ref<> value = ValueWithPreset(self, kDBTypeCurrency);
  return value ? VariantToCurrency(value.get()) : 0;
}

void CursorFieldCurrencyValueSetter(DatabaseFieldObject* self, intptr_t, int64_t value) {
  Edit(self, CurrencyToString(value));
}

// Reads past any pending edit and gives the row's own bytes without formatting. A 32-bit integer
// comes back as its four raw bytes, not as digits.
stringStorage* cursorFieldNativeValueGetter(DatabaseFieldObject* self) {
  if (!HasValues(self ? self->cursor.get() : nullptr)) return nullptr;
  CursorValue value(self->cursor.get(), self->column, 255);
  // The bytes of this kind are a pointer, so the string that it points to is returned.
  if (value.type == kDBTypeStringObject) return StringOf(value).ExtractStringStorage();
  return value.data ? Bytes(value).ExtractStringStorage() : nullptr;
}

// Nil when there is no value. A pending edit is converted from its text, like the other typed
// getters.
DateObject* cursorFieldDateValueGetter(DatabaseFieldObject* self) {
  Ref<> value = ValueWithPreset(self, kDBTypeDate);
  return value ? VariantToDate(value.get()) : nullptr;
}

// Assigning Nil here records no edit and leaves an earlier one in place, whereas assigning Nil to
// Value records empty text.
void cursorFieldDateValueSetter(DatabaseFieldObject* self, intptr_t, DateObject* value) {
  if (value) Edit(self, KXDateToDBDate(value));
}

uint8_t CursorFieldBooleanValueGetter(DatabaseFieldObject* self) {
  Ref<> value = ValueWithPreset(self, kDBTypeBoolean);
  return value ? VariantToBoolean(value.get()) : false;
}

void CursorFieldBooleanValueSetter(DatabaseFieldObject* self, intptr_t, uint8_t value) {
  Edit(self, value ? "true" : "false");
}

// The null preset names no kind of value, so the cursor must report one itself. If it leaves the
// type as it is, CursorValue drops the data and the result is Nil.
RuntimeObject* CursorFieldValueGetter(DatabaseFieldObject* self) { return ValueWithPreset(self, kDBTypeNull).Detach(); }

void CursorFieldValueSetter(DatabaseFieldObject* self, intptr_t, RuntimeObject* value) {
  // The editing test comes before the conversion, so a Variant whose text would not be recorded is
  // not converted at all.
  if (self && self->cursor && self->cursor->editing) Edit(self, TextOfVariant(value));
}

stringStorage* databaseCursorFieldGetString(DatabaseFieldObject* self) { return cursorFieldStringValueGetter(self); }
// Records the same edit as assigning StringValue.
void databaseCursorFieldSetString(DatabaseFieldObject* self, stringStorage* value) { Edit(self, value); }

// The conversions call the property getters, so a field used as a plain value also shows its
// pending edit first.
DateObject* CursorFieldConvertToDate(DatabaseFieldObject* self) { return cursorFieldDateValueGetter(self); }
stringStorage* CursorFieldConvertToString(DatabaseFieldObject* self) { return cursorFieldStringValueGetter(self); }
int32_t CursorFieldConvertToInteger(DatabaseFieldObject* self) { return cursorFieldIntegerValueGetter(self); }
int64_t CursorFieldConvertToInt64(DatabaseFieldObject* self) { return CursorFieldInt64ValueGetter(self); }
double CursorFieldConvertToDouble(DatabaseFieldObject* self) { return cursorFieldDoubleValueGetter(self); }
uint8_t CursorFieldConvertToBoolean(DatabaseFieldObject* self) { return CursorFieldBooleanValueGetter(self); }

PictureObject* cursorFieldMactPictGetter(DatabaseFieldObject*) { return nullptr; }
PictureObject* cursorFieldJPEGGetter(DatabaseFieldObject*) { return nullptr; }
void cursorFieldMactPictSetter(DatabaseFieldObject*, intptr_t, PictureObject*) {}
void cursorFieldJPEGSetter(DatabaseFieldObject*, intptr_t, PictureObject*) {}
