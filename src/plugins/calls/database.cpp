// What plug-ins read and set of Database and RecordSet objects.

#include "database/database_classes.h"
#include "database/engines.h"

using namespace duzevu;

stringStorage* ZADAGetDBHost(DatabaseObject* database) { return database->host.ExtractStringStorage(); }
stringStorage* ZADAGetDBDatabaseName(DatabaseObject* database) { return database->databaseName.ExtractStringStorage(); }
stringStorage* ZADAGetDBPassword(DatabaseObject* database) { return database->password.ExtractStringStorage(); }
stringStorage* ZADAGetDBUserName(DatabaseObject* database) { return database->userName.ExtractStringStorage(); }

void* ZADAGetDBFromKRVXdbDatabase(DatabaseObject* database) { return database->handle; }

void* ZADAGetCursorFromKRVXdbCursor(DatabaseCursorObject* cursor) { return cursor->handle; }

void ZADAConstructDBDatabase(DatabaseObject* database, void* handle, KRVXdbEngineDefinition* definition) {
  database->handle = handle;
  database->definition = definition;
  database->connected = true;
  // Listed once, however often it is filled.
  removeDBShutdownContextDatabase(database);
  addDBShutdownContextDatabase(getDBShutdownContext(), database);
}

// A Database whose flag is cleared stays listed, and its destruction unlists it.
void ZADASetDBIsConnected(DatabaseObject* database, uint8_t connected) { database->connected = connected != 0; }
