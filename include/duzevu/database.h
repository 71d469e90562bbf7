// The database classes: Database, RecordSet (and its older name DatabaseCursor), DatabaseField, DatabaseRecord,
// ScrollableCursor and DatabaseQuery. They do all their work through an engine's operations (database_engines.h).
//
// No database call raises an exception of its own. An operation that needs a connection and has none does nothing and
// answers nil, the empty text or 0; failures show only through a Database's Error, ErrorCode and ErrorMessage.

#ifndef DUZEVU_DATABASE_H
#define DUZEVU_DATABASE_H

#include "duzevu/database_engines.h"
#include "duzevu/dates.h"
#include "duzevu/graphics.h"

DUZEVU_OPAQUE(DatabaseFieldObject);     // a DatabaseField
DUZEVU_OPAQUE(DatabaseRecordObject);    // a DatabaseRecord
DUZEVU_OPAQUE(ScrollableCursorObject);  // a ScrollableCursor
DUZEVU_OPAQUE(DatabaseQueryObject);     // a DatabaseQuery

// ---- Database ----

// A new Database is not connected; the destructor closes it, with its RecordSets, and forgets its settings.
DUZEVU_API void DatabaseConstructor(DatabaseObject* self);
DUZEVU_API void databaseDestructor(DatabaseObject* self);
// Whether ErrorCode is not 0. Code and text are the Database's own error while it has one, else the engine's.
DUZEVU_API uint8_t databaseErrorGetter(DatabaseObject* self);
DUZEVU_API int32_t databaseErrorCodeGetter(DatabaseObject* self);
DUZEVU_API stringStorage* databaseErrorStringGetter(DatabaseObject* self);
// Clear the error, connect when need be, and hand the statement to the engine. An engine without SELECT of its own has
// it run by the built-in engine over its table cursors.
DUZEVU_API void databaseSQLExecute(DatabaseObject* self, stringStorage* sql);
DUZEVU_API DatabaseCursorObject* databaseSQLSelect(DatabaseObject* self, stringStorage* sql);
// A nil record inserts nothing. Names that are no plain or quoted identifiers go between brackets; one that holds "]"
// runs nothing and sets error 201.
DUZEVU_API void databaseInsertRecord(DatabaseObject* self, stringStorage* table, DatabaseRecordObject* record);
// New RecordSets from the engine: one row for each table, field or index.
DUZEVU_API DatabaseCursorObject* databaseTableSchema(DatabaseObject* self);
DUZEVU_API DatabaseCursorObject* databaseFieldSchema(DatabaseObject* self, stringStorage* table);
DUZEVU_API DatabaseCursorObject* databaseIndexSchema(DatabaseObject* self, stringStorage* table);
// These two do nothing while the Database is not connected.
DUZEVU_API void databaseCommit(DatabaseObject* self);
DUZEVU_API void databaseRollback(DatabaseObject* self);
// The engine's text for the named property.
DUZEVU_API stringStorage* getDatabaseProperty(DatabaseObject* self, stringStorage* name);
// Closes the Database's RecordSets first. It can connect again when it has a data source.
DUZEVU_API void databaseClose(DatabaseObject* self);
// Always False.
DUZEVU_API uint8_t DatabaseConnect(DatabaseObject* self);

// ---- RecordSet ----

// A RecordSet stands on one row at a time. A closed one calls its engine no more, is at EOF, and answers as a cursor
// without operations does.
// The destructor closes it.
DUZEVU_API void databaseCursorDestructor(DatabaseCursorObject* self);
// Whether it stands before the first row or past the last; the number of columns.
DUZEVU_API uint8_t cursorBOFGetter(DatabaseCursorObject* self);
DUZEVU_API uint8_t cursorEOFGetter(DatabaseCursorObject* self);
DUZEVU_API int32_t cursorFieldCount(DatabaseCursorObject* self);
// Moving drops the edits that Update has not written.
DUZEVU_API void cursorMoveNext(DatabaseCursorObject* self);
DUZEVU_API void CursorMovePrev(DatabaseCursorObject* self);
DUZEVU_API void CursorMoveFirst(DatabaseCursorObject* self);
DUZEVU_API void CursorMoveLast(DatabaseCursorObject* self);
// Names ignore case; of two columns with one name, the later wins. Nil for an unknown name.
DUZEVU_API DatabaseFieldObject* cursorGetFieldByName(DatabaseCursorObject* self, stringStorage* name);
// From 1. Nil outside 1 to FieldCount.
DUZEVU_API DatabaseFieldObject* cursorGetFieldByIndex(DatabaseCursorObject* self, int32_t index);
// Deletes the current row through the engine; nothing at EOF.
DUZEVU_API void cursorDeleteRecord(DatabaseCursorObject* self);
// Starts the edits of the current row, which the fields' setters record.
DUZEVU_API void cursorEdit(DatabaseCursorObject* self);
// Writes the edits of the current row back: through the cursor, or the Database's updateFields, or UPDATE statements.
DUZEVU_API void cursorUpdate(DatabaseCursorObject* self);
// Drops the edits and closes the engine's cursor.
DUZEVU_API void cursorClose(DatabaseCursorObject* self);
// -1 when the engine cannot tell.
DUZEVU_API int32_t RecordSetRecordCount(DatabaseCursorObject* self);
// The column counts from 0 here, unlike IdxField. -1 when the engine cannot tell.
DUZEVU_API int32_t RecordSetColumnType(DatabaseCursorObject* self, int32_t column);
// The column from 1; False when the cursor has no key for it. The bytes are the cursor's.
DUZEVU_API uint8_t cursorGetFieldKey(DatabaseCursorObject* self, int32_t column, const char** name, int32_t* nameLength,
                                     const char** key, int32_t* keyLength);

// ---- DatabaseField: one column of a RecordSet's current row ----

// The finalizer lets go of the RecordSet.
DUZEVU_API void databaseCursorFieldDestructor(DatabaseFieldObject* self);
// The column's name, or "field" and its number from 1 when the engine cannot name it.
DUZEVU_API stringStorage* cursorFieldNameGetter(DatabaseFieldObject* self);
// The value of the current row as that type, or the edit that Update has not yet written; 0, nil or "" off a row. A
// setter records an edit.
DUZEVU_API stringStorage* cursorFieldStringValueGetter(DatabaseFieldObject* self);
DUZEVU_API void cursorFieldStringValueSetter(DatabaseFieldObject* self, intptr_t unused, stringStorage* value);
DUZEVU_API double cursorFieldDoubleValueGetter(DatabaseFieldObject* self);
DUZEVU_API void cursorFieldDoubleValueSetter(DatabaseFieldObject* self, intptr_t unused, double value);
DUZEVU_API int32_t cursorFieldIntegerValueGetter(DatabaseFieldObject* self);
DUZEVU_API void cursorFieldIntegerValueSetter(DatabaseFieldObject* self, intptr_t unused, int32_t value);
DUZEVU_API int64_t CursorFieldInt64ValueGetter(DatabaseFieldObject* self);
DUZEVU_API void CursorFieldInt64ValueSetter(DatabaseFieldObject* self, intptr_t unused, int64_t value);
DUZEVU_API int64_t CursorFieldCurrencyValueGetter(DatabaseFieldObject* self);
DUZEVU_API void CursorFieldCurrencyValueSetter(DatabaseFieldObject* self, intptr_t unused, int64_t value);
// The value's bytes as the engine holds them.
DUZEVU_API stringStorage* cursorFieldNativeValueGetter(DatabaseFieldObject* self);
// The same for a Date, a Boolean and a Variant; setting a nil Date records nothing.
DUZEVU_API DateObject* cursorFieldDateValueGetter(DatabaseFieldObject* self);
DUZEVU_API void cursorFieldDateValueSetter(DatabaseFieldObject* self, intptr_t unused, DateObject* value);
DUZEVU_API uint8_t CursorFieldBooleanValueGetter(DatabaseFieldObject* self);
DUZEVU_API void CursorFieldBooleanValueSetter(DatabaseFieldObject* self, intptr_t unused, uint8_t value);
DUZEVU_API RuntimeObject* CursorFieldValueGetter(DatabaseFieldObject* self);
DUZEVU_API void CursorFieldValueSetter(DatabaseFieldObject* self, intptr_t unused, RuntimeObject* value);
// The same reads and writes under the class's other names.
DUZEVU_API stringStorage* databaseCursorFieldGetString(DatabaseFieldObject* self);
DUZEVU_API void databaseCursorFieldSetString(DatabaseFieldObject* self, stringStorage* value);
DUZEVU_API DateObject* CursorFieldConvertToDate(DatabaseFieldObject* self);
DUZEVU_API stringStorage* CursorFieldConvertToString(DatabaseFieldObject* self);
DUZEVU_API int32_t CursorFieldConvertToInteger(DatabaseFieldObject* self);
DUZEVU_API int64_t CursorFieldConvertToInt64(DatabaseFieldObject* self);
DUZEVU_API double CursorFieldConvertToDouble(DatabaseFieldObject* self);
DUZEVU_API uint8_t CursorFieldConvertToBoolean(DatabaseFieldObject* self);
// Picture columns: nil, and nothing.
DUZEVU_API PictureObject* cursorFieldMactPictGetter(DatabaseFieldObject* self);
DUZEVU_API PictureObject* cursorFieldJPEGGetter(DatabaseFieldObject* self);
DUZEVU_API void cursorFieldMactPictSetter(DatabaseFieldObject* self, intptr_t unused, PictureObject* value);
DUZEVU_API void cursorFieldJPEGSetter(DatabaseFieldObject* self, intptr_t unused, PictureObject* value);

// ---- DatabaseRecord: named values for InsertRecord, newest column first ----

// The destructor frees the columns.
DUZEVU_API void databaseRecordDestructor(DatabaseRecordObject* self);
// A column's value as text, or read as a number; an absent one is "" or 0. A setter replaces the value, and the column
// keeps the type that it was first set with, or adds the column.
DUZEVU_API stringStorage* getDatabaseRecordColumn(DatabaseRecordObject* self, stringStorage* name);
DUZEVU_API void setDatabaseRecordColumn(DatabaseRecordObject* self, stringStorage* name, stringStorage* value);
DUZEVU_API double getDatabaseRecordDoubleColumn(DatabaseRecordObject* self, stringStorage* name);
DUZEVU_API void setDatabaseRecordDoubleColumn(DatabaseRecordObject* self, stringStorage* name, double value);
DUZEVU_API int32_t getDatabaseRecordIntegerColumn(DatabaseRecordObject* self, stringStorage* name);
DUZEVU_API void setDatabaseRecordIntegerColumn(DatabaseRecordObject* self, stringStorage* name, int32_t value);
DUZEVU_API int64_t GetDatabaseRecordInt64Column(DatabaseRecordObject* self, stringStorage* name);
DUZEVU_API void SetDatabaseRecordInt64Column(DatabaseRecordObject* self, stringStorage* name, int64_t value);
DUZEVU_API int64_t GetDatabaseRecordCurrencyColumn(DatabaseRecordObject* self, stringStorage* name);
DUZEVU_API void SetDatabaseRecordCurrencyColumn(DatabaseRecordObject* self, stringStorage* name, int64_t value);
// An absent column gives a new Date. Setting nil sets nothing.
DUZEVU_API DateObject* getDatabaseRecordDateColumn(DatabaseRecordObject* self, stringStorage* name);
DUZEVU_API void setDatabaseRecordDateColumn(DatabaseRecordObject* self, stringStorage* name, DateObject* value);
DUZEVU_API stringStorage* GetDatabaseRecordBlobColumn(DatabaseRecordObject* self, stringStorage* name);
DUZEVU_API void SetDatabaseRecordBlobColumn(DatabaseRecordObject* self, stringStorage* name, stringStorage* value);
// True for "true" in any case.
DUZEVU_API uint8_t GetDatabaseRecordBooleanColumn(DatabaseRecordObject* self, stringStorage* name);
DUZEVU_API void SetDatabaseRecordBooleanColumn(DatabaseRecordObject* self, stringStorage* name, uint8_t value);
// The number of columns.
DUZEVU_API int32_t getDatabaseRecordFieldCount(DatabaseRecordObject* self);
// From 1, newest first; the empty text outside the columns.
DUZEVU_API stringStorage* getDatabaseRecordIndString(DatabaseRecordObject* self, int32_t index);
// From 0, newest first: nil and -1 outside the columns.
DUZEVU_API stringStorage* GetDatabaseRecordFieldName(DatabaseRecordObject* self, int32_t index);
DUZEVU_API int32_t GetDatabaseRecordFieldType(DatabaseRecordObject* self, int32_t index);
// A column's bytes as a picture: only JPEG is decoded, and nil for anything else. Setting a picture stores the empty
// text.
DUZEVU_API PictureObject* getDatabaseRecordJPEGColumn(DatabaseRecordObject* self, stringStorage* name);
DUZEVU_API void setDatabaseRecordJPEGColumn(DatabaseRecordObject* self, stringStorage* name, PictureObject* value);
DUZEVU_API PictureObject* getDatabaseRecordMacPictColumn(DatabaseRecordObject* self, stringStorage* name);
DUZEVU_API void setDatabaseRecordMacPictColumn(DatabaseRecordObject* self, stringStorage* name, PictureObject* value);

// ---- ScrollableCursor: the rest of a RecordSet's rows, on disk, by number ----

// Copies from the current row to the end, and leaves the RecordSet at EOF.
DUZEVU_API void scrollableCursorConstructor(ScrollableCursorObject* self, DatabaseCursorObject* cursor);
// The destructor drops the copied rows; Count is their number.
DUZEVU_API void scrollableCursorDestructor(ScrollableCursorObject* self);
DUZEVU_API int32_t scrollableCursorGetCount(ScrollableCursorObject* self);
// From 1: a DatabaseRecord of the row's texts in column order, or nil.
DUZEVU_API RuntimeObject* scrollableCursorGetRow(ScrollableCursorObject* self, int32_t row);

// ---- DatabaseQuery: an SQL text whose "%1" the parameter fills, run into a ScrollableCursor ----

// The destructor lets go of the Database, the result and the receivers.
DUZEVU_API void databaseQueryDestructor(DatabaseQueryObject* self);
// The result's rows, as a ScrollableCursor gives them. Count runs the query first when it has not run.
DUZEVU_API int32_t databaseQueryGetCount(DatabaseQueryObject* self);
DUZEVU_API RuntimeObject* databaseQueryGetRow(DatabaseQueryObject* self, int32_t row);
// Runs the query afresh, tells the receivers to reload, and raises QueryComplete. A parameter that breaks a name sets
// error 201.
DUZEVU_API void databaseQueryRunQuery(DatabaseQueryObject* self);
// Receivers are told when the rows change.
DUZEVU_API void databaseQueryAddLDNR(DatabaseQueryObject* self, RuntimeObject* receiver);
DUZEVU_API void databaseQueryRemoveLDNR(DatabaseQueryObject* self, RuntimeObject* receiver);
// Sets the text that replaces "%1", and runs the query.
DUZEVU_API void databaseQuerySetParameter(DatabaseQueryObject* self, stringStorage* parameter);

#endif
