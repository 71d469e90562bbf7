// The registry of data sources, and the shutdown contexts that close every open cursor and database at the end.

#pragma once

#include "database/database_objects.h"

namespace duzevu {

// The Database of the newest data source of that name (names ignore case), or nil; nothing is called for an unknown
// name. connectDatabase also marks what it returns connected.
Ref<DatabaseObject> pluginConnectDatabase(const string& name, const void* data, int32_t length);
Ref<DatabaseObject> connectDatabase(const string& name, const void* data, int32_t length);

// Frees a condition tree whose nodes were made with new, and drops its texts.
void disposeKRVXcolumnConstraint(KRVXcolumnConstraints* node);

// Where the open Databases and RecordSets are listed, without references, so that the end of the run closes them:
// every cursor, newest first, then every database. A context lives until shutdown; the next object after that makes
// a new one.
class DBShutdownContext;

DBShutdownContext* getDBShutdownContext();
void addDBShutdownContextDatabase(DBShutdownContext* context, DatabaseObject* database);
void addDBShutdownContextCursor(DBShutdownContext* context, DatabaseCursorObject* cursor);
// Unlist the object from the newest context that lists it; nothing when none does.
void removeDBShutdownContextDatabase(DatabaseObject* database);
void removeDBShutdownContextCursor(DatabaseCursorObject* cursor);
// Closes, in every context, the cursors that the Database made and its schema cursors.
void closeDBShutdownContextCursorsForDatabase(DatabaseObject* database);
void closeDBShutdownContextConnections(DBShutdownContext* context);

}  // namespace duzevu
