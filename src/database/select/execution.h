// SELECT for engines that offer only table cursors: the statement is parsed, its names are resolved against the
// tables' field schemas, and the rows come from the library's own cursors: the join, then the sort for ORDER BY, then
// the groups for GROUP BY and the aggregates.

#pragma once

#include "database/database_objects.h"

namespace duzevu {

// The Database must be connected. The result has a reference, and
// its owner and SQL text are set. Nil after an error, which becomes the Database's own; also nil, without an error,
// when the engine cannot open table cursors. Each table cursor gets the Database as its owner, through which edits of
// a one-table result are written back.
DatabaseCursorObject* BuiltInSelect(DatabaseObject* database, const string& sql);

}  // namespace duzevu
