// An engine for the built-in SELECT engine's tests: it offers only table cursors, over tables in memory, and logs every
// table it opens, with the condition it was given. Its Database and RecordSets are the library's own.

#pragma once

#include <map>
#include <vector>

#include "database/database_classes.h"
#include "support/testing.h"

namespace duzevu {

// The rows of a RecordSet from its current one to its end, columns joined by "|"; nulls read as "~".
std::vector<std::string> RowsOf(DatabaseCursorObject* records);
std::string CurrentRow(DatabaseCursorObject* records);
std::vector<std::string> ColumnNamesOf(DatabaseCursorObject* records);
// A condition as an engine receives it: "(x = '1' and -)", where "-" is a null child.
std::string DescribeConstraints(KRVXcolumnConstraints* node);

// A value in its cursor layout.
struct Cell {
  uint8_t type = kDBTypeNull;
  std::string bytes;
};
Cell Null();
Cell Int(int32_t value);
Cell Short(int16_t value);
Cell Long(int64_t value);
Cell Real(double value);
Cell Money(int64_t tenThousandths);
Cell Bool(bool value);
Cell Txt(std::string_view value);
Cell Blob(std::string_view value);
Cell Obj(std::string_view value);  // a String object
Cell Day(int16_t year, int16_t month, int16_t day);

struct MemoryTable {
  std::vector<std::string> columns;
  std::vector<std::vector<Cell>> rows;
};

class MemoryEngine {
 public:
  MemoryEngine();
  ~MemoryEngine();

  std::map<std::string, MemoryTable> tables;
  // "open TABLE where CONDITION" for each table cursor opened, "close TABLE" when one closes, "update COLUMN=TEXT",
  // and the closing of the database with the number of field schemas still open.
  std::vector<std::string> log;
  int schemasOpen = 0;
  KRVXdbEngineDefinition engine = {};
  KRVXdbCursorDefinition cursor = {};
  Ref<DatabaseObject> database;

  // The log since the last call.
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
  // SQLSelect on the Database; with no sqlSelect of its own, the engine runs the built-in SELECT.
  Ref<DatabaseCursorObject> Select(std::string_view sql);
  // "CODE MESSAGE", or "" without an error.
  std::string Error() const;
};

}  // namespace duzevu
