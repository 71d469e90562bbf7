// A database engine over SQLite, registered as the data source "SQLite". The tests and the tour use it, and
// docs/database-engines.md walks through it.
//
// The connect data is the path of the database file, then optionally a line of words, each the name of a slot of the
// engine or cursor table to leave empty, or "stringObjects", which hands texts out as String objects (type 18):
//
//   "/tmp/x.sqlite\nsqlSelect updateRow isEOF"
//
// Every connection keeps a transaction open, so that Commit and Rollback mean what they say; closing rolls back what
// was not committed. Columns declared DATE, TIME, TIMESTAMP or DATETIME, BOOLEAN and CURRENCY or MONEY come out as
// those kinds; the others by what they hold.
//
// A row is written back and deleted by its primary key (the rowid of a table that declares none), which the result
// must show; without it the engine refuses rather than touch every row that looks the same. The edits of one row go
// in one statement for each table, all of them inside one savepoint, so that a failure leaves the row as it was.

#include <ctype.h>
#include <errno.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "duzevu/database_engines.h"
#include "duzevu/plugin_calls.h"
#include "duzevu/plugins.h"
#include "duzevu/strings.h"

// Set by the entry.
static PluginResolverProc resolver;
#define CALL(function) DUZEVU_RESOLVE(resolver, function)

typedef struct Connection {
  struct Connection* next;  // every connection stays until the end of the run: a closed one still tells its error
  sqlite3* db;
  KRVXdbEngineDefinition engine;
  KRVXdbCursorDefinition cursor;
  uint8_t stringObjects;
  int32_t errorCode;
  char errorMessage[256];
  sqlite3_stmt* prepared;  // of the last DatabasePrepare
} Connection;

// A copy of a text bound to a statement's parameter, kept for as long as the statement may run again.
typedef struct Bound {
  char* data;
  int length;
} Bound;

typedef struct Cursor {
  Connection* connection;
  sqlite3_stmt* statement;
  Bound* bound;  // the statement's parameters, in order
  int boundCount;
  int32_t columns;
  int32_t position;  // -1 before the first row, else the 0-based row
  uint8_t onRow;
  union {
    int32_t long_;
    int64_t int64;
    double real;
    uint8_t boolean;
    uint8_t fields[12];
    stringStorage* text;
  } value;
  uint8_t valueIsText;  // value.text holds a reference until releaseValue
  char* name;           // what fieldKey reported last
  char* key;
  int32_t* kinds;   // each column's declared kind, or 0
  int8_t compound;  // whether the statement is a compound SELECT; -1 until asked
  // The rows of a statement that changes the database, which runs once: moving back or counting must not run it again.
  sqlite3_value** kept;  // rows times columns, or null for a statement that only reads
  int32_t keptRows;
} Cursor;

static Connection* connections;

// ---- Texts ----

// The bytes of a library text, in UTF-8 unless they are plain bytes. Release with Release.
typedef struct Bytes {
  const char* data;
  int length;
  stringStorage* converted;
} Bytes;

static Bytes BytesOf(stringStorage* text) {
  Bytes bytes = {"", 0, NULL};
  if (!text) return bytes;
  uint32_t encoding = CALL(ZADAGetStringEncoding)(text);
  if (encoding != kEncodingUTF8 && encoding != kEncodingASCII && encoding != kEncodingUnknown) {
    text = bytes.converted = CALL(ZADAConvertString)(text, kEncodingUTF8);
    if (!text) return bytes;
  }
  bytes.data = CALL(StringGetCString)(text);
  bytes.length = (int)text->length;
  return bytes;
}

static void Release(Bytes bytes) { CALL(ZADAUnlockString)(bytes.converted); }

static stringStorage* NewText(const void* data, int length) {
  return CALL(ZADABuildStringWithEncoding)(data, length, kEncodingUTF8);
}

// ---- A growing SQL text ----

typedef struct Text {
  char* data;
  size_t length, capacity;
} Text;

static void Append(Text* text, const char* data, size_t length) {
  if (text->length + length + 1 > text->capacity) {
    text->capacity = 2 * (text->length + length + 1);
    text->data = realloc(text->data, text->capacity);
  }
  memcpy(text->data + text->length, data, length);
  text->length += length;
  text->data[text->length] = 0;
}

static void AppendC(Text* text, const char* data) { Append(text, data, strlen(data)); }

// An identifier between double quotes, whatever it holds.
static void AppendName(Text* text, const char* data, size_t length) {
  AppendC(text, "\"");
  for (size_t at = 0; at < length; ++at) {
    Append(text, &data[at], 1);
    if (data[at] == '"') Append(text, "\"", 1);
  }
  AppendC(text, "\"");
}

static void AppendNameText(Text* text, stringStorage* name) {
  Bytes bytes = BytesOf(name);
  AppendName(text, bytes.data, (size_t)bytes.length);
  Release(bytes);
}

// ---- Errors ----

static int Check(Connection* connection, int status) {
  if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW) {
    connection->errorCode = sqlite3_extended_errcode(connection->db);
    strncpy(connection->errorMessage, sqlite3_errmsg(connection->db), sizeof connection->errorMessage - 1);
  } else if (status == SQLITE_OK || status == SQLITE_DONE) {
    connection->errorCode = 0;
    connection->errorMessage[0] = 0;
  }
  return status;
}

// After every statement a transaction is open again.
static void KeepTransaction(Connection* connection) {
  if (connection->db && sqlite3_get_autocommit(connection->db)) sqlite3_exec(connection->db, "begin", 0, 0, 0);
}

static int Run(Connection* connection, const char* sql) {
  if (!connection->db) return SQLITE_MISUSE;
  int status = Check(connection, sqlite3_exec(connection->db, sql, 0, 0, 0));
  KeepTransaction(connection);
  return status;
}

// ---- Cursors ----

static int Declared(const char* declared, const char* word) {
  if (!declared) return 0;
  size_t length = strlen(word);
  for (; *declared; ++declared) {
    if (strncasecmp(declared, word, length) == 0) return 1;
  }
  return 0;
}

// The kind that the column's declared type asks for, or 0.
static int32_t KindOfDeclaration(sqlite3_stmt* statement, int32_t column) {
  const char* declared = sqlite3_column_decltype(statement, column);
  if (Declared(declared, "TIMESTAMP") || Declared(declared, "DATETIME")) return kDBTypeTimeStamp;
  if (Declared(declared, "DATE")) return kDBTypeDate;
  if (Declared(declared, "TIME")) return kDBTypeTime;
  if (Declared(declared, "BOOL")) return kDBTypeBoolean;
  if (Declared(declared, "CURRENCY") || Declared(declared, "MONEY")) return kDBTypeCurrency;
  return 0;
}

static void BindAll(sqlite3_stmt* statement, const Bound* bound, int count) {
  for (int at = 0; at < count; ++at)
    sqlite3_bind_text(statement, at + 1, bound[at].data, bound[at].length, SQLITE_STATIC);
}

static Bound Copy(const char* data, int length) {
  Bound bound = {malloc((size_t)length + 1), length};
  memcpy(bound.data, data, (size_t)length);
  bound.data[length] = 0;
  return bound;
}

// The value of the column in the current row. Read on this thread alone, as every value here is.
static sqlite3_value* ValueAt(Cursor* cursor, int32_t column) {
  if (cursor->kept) return cursor->kept[cursor->position * cursor->columns + column];
  return sqlite3_column_value(cursor->statement, column);
}

// Runs a statement that changes the database to its end, and keeps its rows.
static void Keep(Cursor* cursor) {
  int32_t capacity = 0;
  int status;
  cursor->kept = malloc(sizeof *cursor->kept);
  while ((status = sqlite3_step(cursor->statement)) == SQLITE_ROW) {
    if (cursor->keptRows == capacity) {
      capacity = 2 * capacity + 1;
      cursor->kept = realloc(cursor->kept, sizeof *cursor->kept * (size_t)capacity * (size_t)(cursor->columns + 1));
    }
    for (int32_t column = 0; column < cursor->columns; ++column)
      cursor->kept[cursor->keptRows * cursor->columns + column] =
          sqlite3_value_dup(sqlite3_column_value(cursor->statement, column));
    cursor->keptRows += 1;
  }
  Check(cursor->connection, status);
}

// Takes over the bound texts, and binds them.
static DatabaseCursorObject* NewCursor(Connection* connection, sqlite3_stmt* statement, Bound* bound, int boundCount) {
  Cursor* cursor = calloc(1, sizeof *cursor);
  cursor->connection = connection;
  cursor->statement = statement;
  cursor->bound = bound;
  cursor->boundCount = boundCount;
  BindAll(statement, bound, boundCount);
  cursor->columns = sqlite3_column_count(statement);
  cursor->position = -1;
  cursor->compound = -1;
  cursor->kinds = calloc((size_t)cursor->columns + 1, sizeof *cursor->kinds);
  for (int32_t column = 0; column < cursor->columns; ++column)
    cursor->kinds[column] = KindOfDeclaration(statement, column);
  if (!sqlite3_stmt_readonly(statement)) Keep(cursor);
  return CALL(KRVXdbCursorFromDBCursor)(cursor, &connection->cursor);
}

static DatabaseCursorObject* Select(Connection* connection, const char* sql, int length, Bytes* parameter) {
  sqlite3_stmt* statement = NULL;
  if (!connection->db || Check(connection, sqlite3_prepare_v2(connection->db, sql, length, &statement, 0)) != SQLITE_OK)
    return NULL;
  if (!statement) return NULL;  // only a comment
  Bound* bound = NULL;
  if (parameter) {
    bound = malloc(sizeof *bound);
    *bound = Copy(parameter->data, parameter->length);
  }
  return NewCursor(connection, statement, bound, parameter ? 1 : 0);
}

static void ReleaseValue(void* handle) {
  Cursor* cursor = handle;
  if (cursor->valueIsText) CALL(ZADAUnlockString)(cursor->value.text);
  cursor->valueIsText = 0;
}

static void CloseCursor(void* handle) {
  Cursor* cursor = handle;
  ReleaseValue(cursor);
  sqlite3_finalize(cursor->statement);
  for (int at = 0; at < cursor->boundCount; ++at) free(cursor->bound[at].data);
  free(cursor->bound);
  free(cursor->name);
  free(cursor->key);
  free(cursor->kinds);
  for (int32_t at = 0; cursor->kept && at < cursor->keptRows * cursor->columns; ++at)
    sqlite3_value_free(cursor->kept[at]);
  free(cursor->kept);
  free(cursor);
}

static int32_t ColumnCount(void* handle) { return ((Cursor*)handle)->columns; }

static stringStorage* ColumnName(void* handle, int32_t column) {
  const char* name = sqlite3_column_name(((Cursor*)handle)->statement, column);
  return name ? NewText(name, (int)strlen(name)) : NULL;
}

static uint8_t Step(Cursor* cursor) {
  ReleaseValue(cursor);
  if (cursor->kept) {
    cursor->onRow = cursor->position + 1 < cursor->keptRows;
  } else {
    cursor->onRow = Check(cursor->connection, sqlite3_step(cursor->statement)) == SQLITE_ROW;
  }
  cursor->position += 1;
  return cursor->onRow;
}

static void Rewind(Cursor* cursor) {
  ReleaseValue(cursor);
  if (!cursor->kept) sqlite3_reset(cursor->statement);
  cursor->position = -1;
  cursor->onRow = 0;
}

static uint8_t NextRow(void* handle) {
  Cursor* cursor = handle;
  if (cursor->position >= 0 && !cursor->onRow) return 0;  // it stays past the end
  return Step(cursor);
}

static int32_t RowCount(void* handle) {
  Cursor* cursor = handle;
  if (cursor->kept) return cursor->keptRows;
  sqlite3_stmt* counter = NULL;
  if (!cursor->connection->db ||
      sqlite3_prepare_v2(cursor->connection->db, sqlite3_sql(cursor->statement), -1, &counter, 0) != SQLITE_OK)
    return -1;
  BindAll(counter, cursor->bound, cursor->boundCount);
  int32_t rows = 0;
  while (sqlite3_step(counter) == SQLITE_ROW) rows += 1;
  sqlite3_finalize(counter);
  return rows;
}

static void MoveTo(Cursor* cursor, int32_t position) {
  Rewind(cursor);
  while (cursor->position < position && Step(cursor)) {
  }
}

static void PrevRow(void* handle) {
  Cursor* cursor = handle;
  if (cursor->position <= 0) {
    Rewind(cursor);
    return;
  }
  MoveTo(cursor, cursor->position - 1);
}

static void FirstRow(void* handle) { MoveTo(handle, 0); }

static void LastRow(void* handle) { MoveTo(handle, RowCount(handle) - 1); }

static uint8_t IsBOF(void* handle) {
  Cursor* cursor = handle;
  return cursor->position < 0 || (cursor->position == 0 && !cursor->onRow);
}

static uint8_t IsEOF(void* handle) {
  Cursor* cursor = handle;
  return cursor->position >= 0 && !cursor->onRow;
}

static int32_t ColumnType(void* handle, int32_t column) {
  Cursor* cursor = handle;
  if (column < 0 || column >= cursor->columns) return -1;
  int32_t kind = cursor->kinds[column];
  if (kind) return kind;
  const char* declared = sqlite3_column_decltype(cursor->statement, column);
  if (Declared(declared, "INT")) return kDBTypeInt64;
  if (Declared(declared, "REAL") || Declared(declared, "DOUB") || Declared(declared, "FLOA")) return kDBTypeDouble;
  if (Declared(declared, "BLOB")) return kDBTypeBinary;
  return kDBTypeText;
}

static void PutBigEndian(uint8_t* at, int value) {
  at[0] = (uint8_t)(value >> 8);
  at[1] = (uint8_t)value;
}

// Reads up to `most` numbers of "YYYY-MM-DD", "HH:MM:SS" or both into big-endian 16-bit fields; how many it read.
static int ReadFields(const char* text, int most, uint8_t* out) {
  int field = 0;
  for (; field < most; ++field) {
    while (*text == '-' || *text == ':' || *text == ' ' || *text == 'T') ++text;
    if (*text < '0' || *text > '9') break;
    PutBigEndian(out + 2 * field, (int)strtol(text, (char**)&text, 10));
  }
  return field;
}

// False when the text does not hold that many fields.
static int ParseFields(const char* text, int count, uint8_t* out) { return ReadFields(text, count, out) == count; }

// Whether the text starts with a date: digits and then "-".
static int HasDate(const char* text) {
  size_t digits = strspn(text, "0123456789");
  return digits && text[digits] == '-';
}

// "HH:MM:SS", or the time of a date and time, as a Date column writes it: a date alone is midnight, and a time without
// its seconds is on the minute. False for any other text.
static int ParseTime(const char* text, uint8_t* out) {
  if (!HasDate(text)) return ParseFields(text, 3, out);
  uint8_t fields[12] = {0};
  if (ReadFields(text, 6, fields) < 3) return 0;
  memcpy(out, fields + 6, 6);
  return 1;
}

// An amount beyond what ten-thousandths in 64 bits hold is cut to the nearest end.
static int64_t CurrencyOfReal(double amount) {
  double units = amount * 10000;
  units += units < 0 ? -0.5 : 0.5;
  if (units != units) return 0;
  if (units >= 9223372036854775808.0) return INT64_MAX;
  if (units <= -9223372036854775808.0) return INT64_MIN;
  return (int64_t)units;
}

// The decimal text "[-]digits[.digits]" in ten-thousandths, rounded half away from zero at the fifth decimal; false
// for any other text.
static int CurrencyOfText(const char* text, int64_t* units) {
  while (*text == ' ') ++text;
  int negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  if (*text < '0' || *text > '9') return 0;
  uint64_t whole = 0, limit = (uint64_t)INT64_MAX + 1;  // the magnitude of INT64_MIN
  int overflow = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    overflow |= whole > (limit - (uint64_t)(*text - '0')) / 10;
    if (!overflow) whole = 10 * whole + (uint64_t)(*text - '0');
  }
  uint64_t fraction = 0;
  int digits = 0, roundUp = 0;
  if (*text == '.') {
    for (++text; *text >= '0' && *text <= '9'; ++text, ++digits) {
      if (digits < 4) fraction = 10 * fraction + (uint64_t)(*text - '0');
      if (digits == 4) roundUp = *text >= '5';
    }
  }
  while (*text == ' ') ++text;
  if (*text) return 0;
  for (; digits < 4; ++digits) fraction *= 10;
  uint64_t magnitude = 0;
  overflow |= whole > (limit - fraction - (uint64_t)roundUp) / 10000;
  if (!overflow) magnitude = whole * 10000 + fraction + (uint64_t)roundUp;
  if (overflow || magnitude >= limit) {
    *units = negative ? INT64_MIN : INT64_MAX;
  } else {
    *units = negative ? -(int64_t)magnitude : (int64_t)magnitude;
  }
  return 1;
}

// A currency column holds the amount as a number or as its decimal text, read exactly where the storage is exact;
// handed out in ten-thousandths.
static int64_t Currency(sqlite3_value* value, int storage) {
  if (storage == SQLITE_INTEGER) {
    int64_t amount = sqlite3_value_int64(value);
    if (amount > INT64_MAX / 10000) return INT64_MAX;
    if (amount < INT64_MIN / 10000) return INT64_MIN;
    return amount * 10000;
  }
  int64_t units;
  if (storage == SQLITE_TEXT && CurrencyOfText((const char*)sqlite3_value_text(value), &units)) return units;
  return CurrencyOfReal(sqlite3_value_double(value));
}

static void ColumnValue(void* handle, int32_t column, const void** value, uint8_t* type, int32_t* length) {
  Cursor* cursor = handle;
  ReleaseValue(cursor);
  if (!cursor->onRow || column < 0 || column >= cursor->columns) return;
  sqlite3_value* stored = ValueAt(cursor, column);
  int storage = sqlite3_value_type(stored);
  if (storage == SQLITE_NULL) {
    *type = kDBTypeNull;
    return;
  }
  int32_t kind = cursor->kinds[column];
  // Asking for the text of a number makes SQLite write it out, so only the kinds read from text ask.
  const char* text = kind || storage == SQLITE_TEXT ? (const char*)sqlite3_value_text(stored) : NULL;
  switch (kind) {
    case kDBTypeDate:
      // A time alone is no date: its hours would read as the year.
      if (!HasDate(text) || !ParseFields(text, 3, cursor->value.fields)) break;
      *type = kDBTypeDate, *value = cursor->value.fields;
      return;
    case kDBTypeTime:
      if (!ParseTime(text, cursor->value.fields)) break;
      *type = kDBTypeTime, *value = cursor->value.fields;
      return;
    case kDBTypeTimeStamp:
      if (!ParseFields(text, 6, cursor->value.fields)) break;
      *type = kDBTypeTimeStamp, *value = cursor->value.fields;
      return;
    case kDBTypeBoolean:
      // Written as a number, or as the text "true" or "false".
      cursor->value.boolean = strcasecmp(text, "true") == 0 || sqlite3_value_int64(stored) != 0;
      *type = kDBTypeBoolean, *value = &cursor->value.boolean;
      return;
    case kDBTypeCurrency:
      cursor->value.int64 = Currency(stored, storage);
      *type = kDBTypeCurrency, *value = &cursor->value.int64;
      return;
  }
  switch (storage) {
    case SQLITE_INTEGER: {
      int64_t number = sqlite3_value_int64(stored);
      if (number == (int32_t)number) {
        cursor->value.long_ = (int32_t)number;
        *type = kDBTypeLong, *value = &cursor->value.long_;
      } else {
        cursor->value.int64 = number;
        *type = kDBTypeInt64, *value = &cursor->value.int64;
      }
      return;
    }
    case SQLITE_FLOAT:
      cursor->value.real = sqlite3_value_double(stored);
      *type = kDBTypeDouble, *value = &cursor->value.real;
      return;
    case SQLITE_BLOB:
      *value = sqlite3_value_blob(stored);
      *length = sqlite3_value_bytes(stored);
      *type = kDBTypeBinary;
      return;
  }
  int bytes = sqlite3_value_bytes(stored);
  if (cursor->connection->stringObjects) {
    cursor->value.text = NewText(text, bytes);
    cursor->valueIsText = 1;
    *type = kDBTypeStringObject, *value = &cursor->value.text;
    return;
  }
  *type = kDBTypeText, *value = text, *length = bytes;
}

static void Fail(Connection* connection, const char* message) {
  connection->errorCode = SQLITE_MISUSE;
  strncpy(connection->errorMessage, message, sizeof connection->errorMessage - 1);
}

// How many columns make the table's primary key; 1, the rowid, for a table that declares none.
static int KeyColumnCount(Connection* connection, const char* schema, const char* table) {
  sqlite3_stmt* statement = NULL;
  int count = 0;
  if (sqlite3_prepare_v2(connection->db, "select count(*) from pragma_table_info(?1, ?2) where pk > 0", -1, &statement,
                         0) == SQLITE_OK) {
    sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, schema ? schema : "main", -1, SQLITE_STATIC);
    if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int(statement, 0);
  }
  sqlite3_finalize(statement);
  return count ? count : 1;
}

static void AppendLiteral(Text* text, sqlite3_value* stored) {
  char* literal;
  switch (sqlite3_value_type(stored)) {
    case SQLITE_INTEGER: literal = sqlite3_mprintf(" = %lld", sqlite3_value_int64(stored)); break;
    case SQLITE_FLOAT: literal = sqlite3_mprintf(" = %!.17g", sqlite3_value_double(stored)); break;
    case SQLITE_BLOB: {
      const uint8_t* bytes = sqlite3_value_blob(stored);
      int length = sqlite3_value_bytes(stored);
      AppendC(text, " = x'");
      for (int at = 0; at < length; ++at) {
        char hex[3];
        snprintf(hex, sizeof hex, "%02x", bytes[at]);
        Append(text, hex, 2);
      }
      AppendC(text, "'");
      return;
    }
    default: {
      // Written byte by byte, since a zero byte would end a C text early and the key would name another row: each
      // quote doubled, each zero byte joined in as char(0).
      const char* value = (const char*)sqlite3_value_text(stored);
      int length = sqlite3_value_bytes(stored);
      AppendC(text, " = '");
      for (int at = 0; at < length; ++at) {
        if (value[at] == 0) {
          AppendC(text, "' || char(0) || '");
        } else {
          Append(text, &value[at], 1);
          if (value[at] == '\'') Append(text, "'", 1);
        }
      }
      AppendC(text, "'");
      return;
    }
  }
  AppendC(text, literal);
  sqlite3_free(literal);
}

// Whether the column comes from that table of that schema.
static int FromTable(sqlite3_stmt* statement, int32_t column, const char* schema, const char* table) {
  const char* from = sqlite3_column_table_name(statement, column);
  const char* in = sqlite3_column_database_name(statement, column);
  return from && in && strcmp(from, table) == 0 && strcmp(in, schema) == 0;
}

// The table as a statement names it. The bare name reaches the table only in "main" with no temporary table of that
// name before it, or in "temp"; a table of another schema, or one that a temporary table hides, is named with its
// schema, or an edit would write to another table's row of the same key. The library splits a field's name at its
// first "!", so a table whose name holds one, or starts with a quote, is always named in quotes.
static void AppendTable(Text* text, sqlite3* db, const char* schema, const char* table) {
  int plain = !strchr(table, '!') && table[0] != '"' &&
              (strcmp(schema, "temp") == 0 ||
               (strcmp(schema, "main") == 0 &&
                sqlite3_table_column_metadata(db, "temp", table, NULL, NULL, NULL, NULL, NULL, NULL) != SQLITE_OK));
  if (plain) {
    AppendC(text, table);
    return;
  }
  AppendName(text, schema, strlen(schema));
  AppendC(text, ".");
  AppendName(text, table, strlen(table));
}

// Past the quoted text or name that starts at `at`; a doubled quote stays inside it.
static const char* SkipQuoted(const char* at, char close) {
  for (++at; *at; ++at) {
    if (*at != close) continue;
    if (close != ']' && at[1] == close) {
      ++at;
      continue;
    }
    return at + 1;
  }
  return at;
}

static int IsNameByte(char byte) { return isalnum((unsigned char)byte) || byte == '_' || byte == '$' || byte & 0x80; }

static int IsCompound(sqlite3* db, const char* sql, int depth, int view);

// Whether a view of that name, in any schema, is a compound SELECT.
static int ViewIsCompound(sqlite3* db, const char* name, size_t length, int depth) {
  sqlite3_stmt* schemas = NULL;
  int compound = 0;
  if (sqlite3_prepare_v2(db, "select name from pragma_database_list", -1, &schemas, 0) != SQLITE_OK) return 1;
  while (!compound && sqlite3_step(schemas) == SQLITE_ROW) {
    char* sql = sqlite3_mprintf("select sql from \"%w\".sqlite_master where type = 'view' and name = ?1 collate nocase",
                                (const char*)sqlite3_column_text(schemas, 0));
    sqlite3_stmt* view = NULL;
    if (sqlite3_prepare_v2(db, sql, -1, &view, 0) == SQLITE_OK) {
      sqlite3_bind_text(view, 1, name, (int)length, SQLITE_STATIC);
      if (sqlite3_step(view) == SQLITE_ROW)
        compound = IsCompound(db, (const char*)sqlite3_column_text(view, 0), depth + 1, 1);
    }
    sqlite3_finalize(view);
    sqlite3_free(sql);
  }
  sqlite3_finalize(schemas);
  return compound;
}

// Whether the SELECT joins results with UNION, INTERSECT or EXCEPT, in its own text or in that of a view it names.
// SQLite then gives each column the table of the first SELECT's column, whichever table the row came from. The text of
// a view is read from its "as" on, past its own name.
static int IsCompound(sqlite3* db, const char* sql, int depth, int view) {
  if (!sql || depth > 16) return 1;
  int body = !view;
  for (const char* at = sql; *at;) {
    if (at[0] == '-' && at[1] == '-') {
      at += strcspn(at, "\n");
    } else if (at[0] == '/' && at[1] == '*') {
      const char* end = strstr(at + 2, "*/");
      at = end ? end + 2 : at + strlen(at);
    } else if (*at == '\'') {
      at = SkipQuoted(at, '\'');
    } else if (*at == '"' || *at == '`' || *at == '[') {
      const char* start = at + 1;
      at = SkipQuoted(at, *at == '[' ? ']' : *at);
      if (body && at > start && ViewIsCompound(db, start, (size_t)(at - start - 1), depth)) return 1;
    } else if (IsNameByte(*at) && !isdigit((unsigned char)*at)) {
      const char* start = at;
      while (IsNameByte(*at)) ++at;
      size_t length = (size_t)(at - start);
      if (!body) {
        body = length == 2 && strncasecmp(start, "as", 2) == 0;
        continue;
      }
      int keyword = (length == 5 && strncasecmp(start, "union", 5) == 0) ||
                    (length == 9 && strncasecmp(start, "intersect", 9) == 0) ||
                    (length == 6 && strncasecmp(start, "except", 6) == 0);
      if (keyword || ViewIsCompound(db, start, length, depth)) return 1;
    } else {
      ++at;
    }
  }
  return 0;
}

// The condition that picks the current row out of the column's table: every column of the table's primary key, each
// shown in the result and none NULL. False without them, since any other condition may name more rows than this one,
// and for a compound SELECT, whose columns do not tell which table a row came from.
static int RowKey(Cursor* cursor, const char* schema, const char* table, Text* key) {
  sqlite3_stmt* statement = cursor->statement;
  int found = 0, needed = 0;
  if (cursor->compound < 0) cursor->compound = (int8_t)IsCompound(cursor->connection->db, sqlite3_sql(statement), 0, 0);
  if (cursor->compound) return 0;
  for (int32_t column = 0; column < cursor->columns; ++column) {
    const char* from = sqlite3_column_table_name(statement, column);
    const char* origin = sqlite3_column_origin_name(statement, column);
    if (!origin || !FromTable(statement, column, schema, table)) continue;
    int primary = 0;
    sqlite3_table_column_metadata(cursor->connection->db, schema, from, origin, 0, 0, 0, &primary, 0);
    if (!primary) continue;
    int shownBefore = 0;
    for (int32_t earlier = 0; earlier < column && !shownBefore; ++earlier) {
      const char* earlierOrigin = sqlite3_column_origin_name(statement, earlier);
      shownBefore = earlierOrigin && FromTable(statement, earlier, schema, table) && strcmp(earlierOrigin, origin) == 0;
    }
    if (shownBefore) continue;
    if (sqlite3_value_type(ValueAt(cursor, column)) == SQLITE_NULL) break;
    if (!needed) needed = KeyColumnCount(cursor->connection, schema, table);
    if (key->length) AppendC(key, " and ");
    AppendName(key, origin, strlen(origin));
    AppendLiteral(key, ValueAt(cursor, column));
    found += 1;
  }
  if (found && found >= needed) return 1;
  key->length = 0;
  return 0;
}

static uint8_t FieldKey(void* handle, int32_t column, const char** name, int32_t* nameLength, const char** key,
                        int32_t* keyLength) {
  Cursor* cursor = handle;
  if (!cursor->onRow || column < 0 || column >= cursor->columns) return 0;
  const char* table = sqlite3_column_table_name(cursor->statement, column);
  const char* schema = sqlite3_column_database_name(cursor->statement, column);
  const char* origin = sqlite3_column_origin_name(cursor->statement, column);
  if (!table || !schema || !origin) return 0;
  Text text = {0}, condition = {0};
  if (!RowKey(cursor, schema, table, &condition)) {
    free(condition.data);
    return 0;
  }
  AppendTable(&text, cursor->connection->db, schema, table);
  AppendC(&text, "!");
  AppendC(&text, origin);
  free(cursor->name);
  free(cursor->key);
  *name = cursor->name = text.data;
  *nameLength = (int32_t)text.length;
  *key = cursor->key = condition.data;
  *keyLength = (int32_t)condition.length;
  return 1;
}

// One edited column: table "!" column and the key of its row, as fieldKey gives them, and the value. The table is its
// bare name or a quoted, qualified one.
typedef struct Change {
  char* name;
  size_t bang;  // where the "!" stands in the name
  char* key;
  stringStorage* value;  // borrowed
} Change;

// The "!" that ends the table part of a field's name: the first one, or the first after the quoted names.
static const char* TableEnd(const char* name, int32_t length) {
  const char* end = name + length;
  const char* at = name;
  while (at < end && *at == '"') {
    for (++at; at < end; ++at) {
      if (*at != '"') continue;
      if (at + 1 == end || at[1] != '"') break;
      ++at;  // a doubled quote
    }
    if (at < end) ++at;  // the closing quote
    if (at < end && *at == '.') ++at;
  }
  return memchr(at, '!', (size_t)(end - at));
}

static int AddChange(Change* changes, int count, const char* name, int32_t nameLength, const char* key,
                     int32_t keyLength, stringStorage* value) {
  const char* bang = TableEnd(name, nameLength);
  if (!bang) return count;
  changes[count] = (Change){Copy(name, nameLength).data, (size_t)(bang - name), Copy(key, keyLength).data, value};
  return count + 1;
}

static void FreeChanges(Change* changes, int count) {
  for (int at = 0; at < count; ++at) free(changes[at].name), free(changes[at].key);
  free(changes);
}

static int SameRow(const Change* a, const Change* b) {
  return a->bang == b->bang && memcmp(a->name, b->name, a->bang) == 0 && strcmp(a->key, b->key) == 0;
}

// An edit's value: the empty text stands for NULL, and the text of the one zero byte for the empty text.
static void BindEdit(sqlite3_stmt* statement, int index, stringStorage* value) {
  Bytes bytes = BytesOf(value);
  if (!bytes.length) {
    sqlite3_bind_null(statement, index);
  } else if (bytes.length == 1 && bytes.data[0] == 0) {
    sqlite3_bind_text(statement, index, "", 0, SQLITE_STATIC);
  } else {
    sqlite3_bind_text(statement, index, bytes.data, bytes.length, SQLITE_TRANSIENT);
  }
  Release(bytes);
}

// Writes each row's edits with one UPDATE, all inside one savepoint: the first failure undoes them all and stays the
// connection's error. Frees the changes.
static void ApplyChanges(Connection* connection, Change* changes, int count) {
  int failed = !connection->db || sqlite3_exec(connection->db, "savepoint edit", 0, 0, 0) != SQLITE_OK;
  if (failed) Check(connection, connection->db ? sqlite3_errcode(connection->db) : SQLITE_MISUSE);
  for (int first = 0; first < count && !failed; ++first) {
    if (!changes[first].name) continue;  // written with an earlier change of its row
    Text sql = {0};
    AppendC(&sql, "update ");
    if (changes[first].name[0] == '"') {
      Append(&sql, changes[first].name, changes[first].bang);
    } else {
      AppendName(&sql, changes[first].name, changes[first].bang);
    }
    int columns = 0;
    for (int at = first; at < count; ++at) {
      if (!changes[at].name || !SameRow(&changes[first], &changes[at])) continue;
      AppendC(&sql, columns++ ? ", " : " set ");
      const char* column = changes[at].name + changes[at].bang + 1;
      AppendName(&sql, column, strlen(column));
      AppendC(&sql, " = ?");
    }
    AppendC(&sql, " where ");
    AppendC(&sql, changes[first].key);
    sqlite3_stmt* statement = NULL;
    failed = Check(connection, sqlite3_prepare_v2(connection->db, sql.data, -1, &statement, 0)) != SQLITE_OK;
    for (int at = first, index = 1; at < count && !failed; ++at) {
      if (!changes[at].name || !SameRow(&changes[first], &changes[at])) continue;
      BindEdit(statement, index++, changes[at].value);
      if (at > first) {
        free(changes[at].name);
        free(changes[at].key);
        changes[at].name = changes[at].key = NULL;
      }
    }
    if (!failed) failed = Check(connection, sqlite3_step(statement)) != SQLITE_DONE;
    sqlite3_finalize(statement);
    free(sql.data);
  }
  if (connection->db) {
    if (failed) sqlite3_exec(connection->db, "rollback to edit", 0, 0, 0);
    sqlite3_exec(connection->db, "release edit", 0, 0, 0);
  }
  FreeChanges(changes, count);
  KeepTransaction(connection);
}

static int CountEdits(PendingEdit* edits) { return edits ? 1 + CountEdits(edits->next) : 0; }

static void UpdateRow(void* handle, PendingEdit* edits) {
  Cursor* cursor = handle;
  Change* changes = calloc((size_t)CountEdits(edits) + 1, sizeof *changes);
  int count = 0;
  for (; edits; edits = edits->next) {
    const char* name;
    const char* key;
    int32_t nameLength, keyLength;
    if (!FieldKey(cursor, edits->column, &name, &nameLength, &key, &keyLength)) {
      FreeChanges(changes, count);
      Fail(cursor->connection, "The result does not show the key of the row");
      return;
    }
    count = AddChange(changes, count, name, nameLength, key, keyLength, edits->value);
  }
  ApplyChanges(cursor->connection, changes, count);
}

static void DeleteRow(void* handle) {
  Cursor* cursor = handle;
  if (!cursor->onRow) return;
  // The row is deleted from the table of the first column that comes from one.
  const char *table = NULL, *schema = NULL;
  for (int32_t column = 0; column < cursor->columns && !table; ++column) {
    table = sqlite3_column_table_name(cursor->statement, column);
    schema = sqlite3_column_database_name(cursor->statement, column);
  }
  Text condition = {0}, sql = {0};
  if (table && schema && RowKey(cursor, schema, table, &condition)) {
    AppendC(&sql, "delete from ");
    AppendName(&sql, schema, strlen(schema));
    AppendC(&sql, ".");
    AppendName(&sql, table, strlen(table));
    AppendC(&sql, " where ");
    AppendC(&sql, condition.data);
    Run(cursor->connection, sql.data);
  } else {
    Fail(cursor->connection, "The result does not show the key of the row");
  }
  free(condition.data);
  free(sql.data);
}

// ---- The engine ----

static void CloseDatabase(void* handle) {
  Connection* connection = handle;
  sqlite3_finalize(connection->prepared);
  connection->prepared = NULL;
  sqlite3_close_v2(connection->db);
  connection->db = NULL;
}

static DatabaseCursorObject* TableSchema(void* handle) {
  static const char sql[] =
      "select name from sqlite_master where type = 'table' and name not like 'sqlite!_%' "
      "escape '!' order by name";
  return Select(handle, sql, -1, NULL);
}

static DatabaseCursorObject* FieldSchema(void* handle, stringStorage* table) {
  static const char sql[] =
      "select name as ColumnName, type as FieldType, pk as IsPrimary, \"notnull\" as \"NotNull\", "
      "dflt_value as DefaultValue from pragma_table_info(?) order by cid";
  Bytes bytes = BytesOf(table);
  DatabaseCursorObject* cursor = Select(handle, sql, -1, &bytes);
  Release(bytes);
  return cursor;
}

static DatabaseCursorObject* IndexSchema(void* handle, stringStorage* table) {
  static const char sql[] = "select name as IndexName from pragma_index_list(?) order by name";
  Bytes bytes = BytesOf(table);
  DatabaseCursorObject* cursor = Select(handle, sql, -1, &bytes);
  Release(bytes);
  return cursor;
}

static DatabaseCursorObject* SQLSelect(void* handle, stringStorage* sql) {
  Bytes bytes = BytesOf(sql);
  DatabaseCursorObject* cursor = Select(handle, bytes.data, bytes.length, NULL);
  Release(bytes);
  return cursor;
}

static void SQLExecute(void* handle, stringStorage* sql) {
  Bytes bytes = BytesOf(sql);
  Run(handle, bytes.data);
  Release(bytes);
}

// Past the digits at `at`, or null where there are none.
static const char* PastDigits(const char* at, const char* end) {
  const char* start = at;
  while (at < end && isdigit((unsigned char)*at)) ++at;
  return at > start ? at : NULL;
}

// Whether the whole text is a number as the library's INSERT writes one bare: digits, with a minus sign, a fraction and
// an exponent where they come. Infinity, NaN and hexadecimal are none, though strtod reads them.
static int IsPlainNumber(Bytes bytes) {
  const char* end = bytes.data + bytes.length;
  const char* at = PastDigits(bytes.data + (bytes.data[0] == '-'), end);
  if (at && at < end && *at == '.') at = PastDigits(at + 1, end);
  if (at && at < end && (*at == 'e' || *at == 'E'))
    at = PastDigits(at + 1 + (at + 1 < end && (at[1] == '+' || at[1] == '-')), end);
  return at == end;
}

// Binds the number as SQLite reads it in the text of a statement: an integer where it is one that fits, else a real.
static void BindNumber(sqlite3_stmt* statement, int index, Bytes bytes) {
  char* end;
  errno = 0;
  sqlite3_int64 integer = strtoll(bytes.data, &end, 10);
  if (end == bytes.data + bytes.length && errno == 0) {
    sqlite3_bind_int64(statement, index, integer);
  } else {
    sqlite3_bind_double(statement, index, strtod(bytes.data, NULL));
  }
}

// A record's value. An empty one is the empty text, as in the INSERT that the library writes, and so is the text of the
// one zero byte. A value of a number kind goes in as a number, and a Boolean as 1 or 0, only when its text is one; a
// text that the program put in its place goes in as it is, as in the library's INSERT.
static void BindValue(sqlite3_stmt* statement, int index, RecordColumn* column) {
  Bytes bytes = BytesOf(column->value);
  int32_t type = column->type;
  if (type == kDBTypeBlob || type == kDBTypeBinary) {
    sqlite3_bind_blob(statement, index, bytes.data, bytes.length, SQLITE_TRANSIENT);
  } else if (!bytes.length || (bytes.length == 1 && bytes.data[0] == 0)) {
    sqlite3_bind_text(statement, index, "", 0, SQLITE_STATIC);
  } else if ((type == kDBTypeLong || type == kDBTypeInt64 || type == kDBTypeDouble) && IsPlainNumber(bytes)) {
    BindNumber(statement, index, bytes);
  } else if (type == kDBTypeBoolean && (strcasecmp(bytes.data, "true") == 0 || strcasecmp(bytes.data, "false") == 0)) {
    sqlite3_bind_int(statement, index, strcasecmp(bytes.data, "true") == 0);
  } else {
    sqlite3_bind_text(statement, index, bytes.data, bytes.length, SQLITE_TRANSIENT);
  }
  Release(bytes);
}

static void AddRecord(void* handle, stringStorage* table, RecordColumn* columns) {
  Connection* connection = handle;
  Text sql = {0};
  AppendC(&sql, "insert into ");
  AppendNameText(&sql, table);
  int count = 0;
  for (RecordColumn* column = columns; column; column = column->next) {
    AppendC(&sql, count++ ? ", " : " (");
    AppendNameText(&sql, column->name);
  }
  AppendC(&sql, count ? ") values (" : " default values");
  for (int at = 0; at < count; ++at) AppendC(&sql, at + 1 < count ? "?, " : "?)");
  sqlite3_stmt* statement = NULL;
  if (Check(connection, sqlite3_prepare_v2(connection->db, sql.data, -1, &statement, 0)) == SQLITE_OK) {
    int index = 1;
    for (RecordColumn* column = columns; column; column = column->next) BindValue(statement, index++, column);
    Check(connection, sqlite3_step(statement));
  }
  sqlite3_finalize(statement);
  free(sql.data);
  KeepTransaction(connection);
}

static const char* const kOperators[] = {" = ?",  " < ?",    " > ?",        " <= ?",    " >= ?",
                                         " <> ?", " like ?", " not like ?", " is null", " is not null"};

// Writes the condition, and binds its values in order afterwards; a missing side of "and" or "or" restricts nothing.
static void AppendCondition(Text* sql, KRVXcolumnConstraints* node, stringStorage** values, int* count) {
  if (!node) {
    AppendC(sql, "1");
    return;
  }
  if (node->op == kDBOperatorAnd || node->op == kDBOperatorOr) {
    AppendC(sql, "(");
    AppendCondition(sql, node->left, values, count);
    AppendC(sql, node->op == kDBOperatorAnd ? " and " : " or ");
    AppendCondition(sql, node->right, values, count);
    AppendC(sql, ")");
    return;
  }
  if (node->op < 0 || node->op > kDBOperatorIsNotNull) {
    AppendC(sql, "0");
    return;
  }
  AppendC(sql, node->function == kDBFunctionUpper ? "upper(" : node->function == kDBFunctionLower ? "lower(" : "(");
  AppendNameText(sql, node->column);
  AppendC(sql, ")");
  AppendC(sql, kOperators[node->op]);
  if (node->op < kDBOperatorIsNull) values[(*count)++] = node->value;
}

static int CountValues(KRVXcolumnConstraints* node) {
  return node ? 1 + CountValues(node->left) + CountValues(node->right) : 0;
}

static DatabaseCursorObject* OpenTableCursor(void* handle, stringStorage* table, selectColumn* columns,
                                             KRVXcolumnConstraints* where) {
  Connection* connection = handle;
  Text sql = {0};
  AppendC(&sql, "select ");
  int count = 0;
  for (selectColumn* column = columns; column; column = column->next) {
    if (count++) AppendC(&sql, ", ");
    Bytes name = BytesOf(column->column);
    if (name.length == 1 && name.data[0] == '*') {
      AppendC(&sql, "*");
    } else {
      AppendName(&sql, name.data, (size_t)name.length);
    }
    Release(name);
  }
  if (!count) AppendC(&sql, "*");
  AppendC(&sql, " from ");
  AppendNameText(&sql, table);
  stringStorage** values = calloc((size_t)CountValues(where) + 1, sizeof *values);
  int valueCount = 0;
  if (where) {
    AppendC(&sql, " where ");
    AppendCondition(&sql, where, values, &valueCount);
  }
  DatabaseCursorObject* result = NULL;
  sqlite3_stmt* statement = NULL;
  if (connection->db &&
      Check(connection, sqlite3_prepare_v2(connection->db, sql.data, -1, &statement, 0)) == SQLITE_OK) {
    Bound* bound = calloc((size_t)valueCount + 1, sizeof *bound);
    for (int at = 0; at < valueCount; ++at) {
      Bytes bytes = BytesOf(values[at]);
      bound[at] = Copy(bytes.data, bytes.length);
      Release(bytes);
    }
    result = NewCursor(connection, statement, bound, valueCount);
  }
  free(values);
  free(sql.data);
  return result;
}

static void UpdateFields(void* handle, EditedField* fields) {
  int total = 0;
  for (EditedField* field = fields; field; field = field->next) total += 1;
  Change* changes = calloc((size_t)total + 1, sizeof *changes);
  int count = 0;
  for (; fields; fields = fields->next)
    count = AddChange(changes, count, fields->name, fields->nameLength, fields->key, fields->keyLength, fields->value);
  ApplyChanges(handle, changes, count);
}

static int32_t ErrorCode(void* handle) { return ((Connection*)handle)->errorCode; }

static stringStorage* ErrorMessage(void* handle) {
  Connection* connection = handle;
  return NewText(connection->errorMessage, (int)strlen(connection->errorMessage));
}

static void Commit(void* handle) { Run(handle, "commit"); }

static void Rollback(void* handle) { Run(handle, "rollback"); }

static stringStorage* Property(void* handle, stringStorage* name) {
  (void)handle;
  Bytes bytes = BytesOf(name);
  stringStorage* result = NULL;
  if (bytes.length && strcasecmp(bytes.data, "version") == 0)
    result = NewText(sqlite3_libversion(), (int)strlen(sqlite3_libversion()));
  Release(bytes);
  return result;
}

static void* Prepare(void* handle, stringStorage* sql) {
  Connection* connection = handle;
  if (!connection->db) return NULL;
  sqlite3_finalize(connection->prepared);
  connection->prepared = NULL;
  Bytes bytes = BytesOf(sql);
  Check(connection, sqlite3_prepare_v2(connection->db, bytes.data, bytes.length, &connection->prepared, 0));
  Release(bytes);
  return connection->prepared;
}

static KRVXdbEngineDefinition engine = {
    .version = 1,
    .closeDatabase = CloseDatabase,
    .getTableSchema = TableSchema,
    .getFieldSchema = FieldSchema,
    .sqlSelect = SQLSelect,
    .sqlExecute = SQLExecute,
    .addRecord = AddRecord,
    .openTableCursor = OpenTableCursor,
    .updateFields = UpdateFields,
    .getIndexSchema = IndexSchema,
    .getErrorCode = ErrorCode,
    .getErrorMessage = ErrorMessage,
    .commit = Commit,
    .rollback = Rollback,
    .getProperty = Property,
    .prepare = Prepare,
};

static KRVXdbCursorDefinition cursor = {
    .version = 1,
    .closeCursor = CloseCursor,
    .columnCount = ColumnCount,
    .columnName = ColumnName,
    .rowCount = RowCount,
    .columnValue = ColumnValue,
    .releaseValue = ReleaseValue,
    .nextRow = NextRow,
    .deleteRow = DeleteRow,
    .fieldKey = FieldKey,
    .updateRow = UpdateRow,
    .prevRow = PrevRow,
    .firstRow = FirstRow,
    .lastRow = LastRow,
    .columnType = ColumnType,
    .isBOF = IsBOF,
    .isEOF = IsEOF,
};

// Whether the blank-separated words hold the word.
static int Listed(const char* words, const char* word) {
  size_t length = strlen(word);
  for (const char* at = words; (at = strstr(at, word)); at += length) {
    if ((at == words || at[-1] == ' ') && (at[length] == ' ' || at[length] == 0)) return 1;
  }
  return 0;
}

#define SWITCH_OFF(table, slot) \
  if (Listed(off, #slot)) (table).slot = NULL

static void SwitchOff(Connection* connection, const char* off) {
  KRVXdbEngineDefinition* e = &connection->engine;
  SWITCH_OFF(*e, closeDatabase);
  SWITCH_OFF(*e, getTableSchema);
  SWITCH_OFF(*e, getFieldSchema);
  SWITCH_OFF(*e, sqlSelect);
  SWITCH_OFF(*e, sqlExecute);
  SWITCH_OFF(*e, addRecord);
  SWITCH_OFF(*e, openTableCursor);
  SWITCH_OFF(*e, updateFields);
  SWITCH_OFF(*e, getIndexSchema);
  SWITCH_OFF(*e, getErrorCode);
  SWITCH_OFF(*e, getErrorMessage);
  SWITCH_OFF(*e, commit);
  SWITCH_OFF(*e, rollback);
  SWITCH_OFF(*e, getProperty);
  SWITCH_OFF(*e, prepare);
  KRVXdbCursorDefinition* c = &connection->cursor;
  SWITCH_OFF(*c, closeCursor);
  SWITCH_OFF(*c, columnCount);
  SWITCH_OFF(*c, columnName);
  SWITCH_OFF(*c, rowCount);
  SWITCH_OFF(*c, columnValue);
  SWITCH_OFF(*c, releaseValue);
  SWITCH_OFF(*c, nextRow);
  SWITCH_OFF(*c, deleteRow);
  SWITCH_OFF(*c, fieldKey);
  SWITCH_OFF(*c, updateRow);
  SWITCH_OFF(*c, prevRow);
  SWITCH_OFF(*c, firstRow);
  SWITCH_OFF(*c, lastRow);
  SWITCH_OFF(*c, columnType);
  SWITCH_OFF(*c, isBOF);
  SWITCH_OFF(*c, isEOF);
  connection->stringObjects = (uint8_t)Listed(off, "stringObjects");
}

static DatabaseObject* Connect(const void* data, int32_t length) {
  if (!data || length <= 0) return NULL;
  char* path = calloc(1, (size_t)length + 1);
  memcpy(path, data, (size_t)length);
  char* off = strchr(path, '\n');
  if (off) *off++ = 0;
  Connection* connection = calloc(1, sizeof *connection);
  connection->engine = engine;
  connection->cursor = cursor;
  SwitchOff(connection, off ? off : "");
  if (sqlite3_open_v2(path, &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 0) != SQLITE_OK) {
    sqlite3_close_v2(connection->db);
    free(connection);
    free(path);
    return NULL;
  }
  free(path);
  connection->next = connections;
  connections = connection;
  KeepTransaction(connection);
  return CALL(KRVXdbDatabaseFromDBDatabase)(connection, &connection->engine);
}

DUZEVU_PLUGIN_MAIN(libraryResolver) {
  resolver = libraryResolver;
  CALL(RegisterPluginVersion)(9);
  CALL(PluginRegisterDBEngine)(&engine);
  CALL(PluginRegisterDBCursor)(&cursor);
  CALL(RegisterDataSource)("SQLite", Connect);
}
