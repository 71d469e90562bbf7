// Data sources, the markers of engine definitions, and the shutdown contexts.
//
// Closing one object can close others: a select cursor closes its table cursors, and a Database its cursors. So the
// walks that close start again from the head of the list after every close, and hold the object they are closing.

#include "database/engines.h"

#include <algorithm>
#include <vector>

#include "base/immortal.h"
#include "duzevu/database.h"
#include "loop/shutdown.h"
#include "text/compare.h"

namespace duzevu {

struct LoadedDataSource {
  string name;
  DataSourceConnectProc connect;
};

class DBShutdownContext : public runShutdownTask {
 public:
  DBShutdownContext();
  ~DBShutdownContext() override;

  // Newest last.
  std::vector<DatabaseObject*> databases;
  std::vector<DatabaseCursorObject*> cursors;
};

namespace {

// Newest last.
constinit Immortal<std::vector<LoadedDataSource>> gLoadedDataSources;
constinit Immortal<std::vector<DBShutdownContext*>> gContexts;
DBShutdownContext* gCurrentContext = nullptr;

template <class T>
bool Unlist(std::vector<T*>& list, T* object) {
  auto found = std::find(list.rbegin(), list.rend(), object);
  if (found == list.rend()) return false;
  list.erase(std::next(found).base());
  return true;
}

// Closes the newest listed object that `pick` accepts, until none is left. A close that leaves its object listed is
// taken as done, so the walk always ends.
template <class T, class Pick, class Close>
void CloseListed(std::vector<T*>& list, Pick pick, Close close) {
  for (;;) {
    auto found = std::find_if(list.rbegin(), list.rend(), pick);
    if (found == list.rend()) return;
    Ref<T> keepAlive(*found);
    close(keepAlive.get());
    Unlist(list, keepAlive.get());
  }
}

}  // namespace

DBShutdownContext::DBShutdownContext() : runShutdownTask("dbShutdownContext") { gContexts->push_back(this); }

DBShutdownContext::~DBShutdownContext() {
  closeDBShutdownContextConnections(this);
  if (gCurrentContext == this) gCurrentContext = nullptr;
  Unlist(*gContexts, this);
}

Ref<DatabaseObject> pluginConnectDatabase(const string& name, const void* data, int32_t length) {
  for (auto source = gLoadedDataSources->rbegin(); source != gLoadedDataSources->rend(); ++source) {
    if (source->name.Compare(name) == 0) return Adopt(source->connect(data, length));
  }
  return nullptr;
}

Ref<DatabaseObject> connectDatabase(const string& name, const void* data, int32_t length) {
  Ref<DatabaseObject> database = pluginConnectDatabase(name, data, length);
  if (database) database->connected = true;
  return database;
}

void disposeKRVXcolumnConstraint(KRVXcolumnConstraints* node) {
  // Engines receive the nodes as records of the C interface, so their texts are counted and they are freed by hand. A
  // loop, so that a deep tree cannot exhaust the stack.
  std::vector<KRVXcolumnConstraints*> pending{node};
  while (!pending.empty()) {
    KRVXcolumnConstraints* next = pending.back();
    pending.pop_back();
    if (!next) continue;
    pending.push_back(next->right);
    pending.push_back(next->left);
    RuntimeUnlockString(next->column);
    RuntimeUnlockString(next->value);
    delete next;
  }
}

DBShutdownContext* getDBShutdownContext() {
  if (!gCurrentContext) gCurrentContext = new DBShutdownContext;
  return gCurrentContext;
}

void addDBShutdownContextDatabase(DBShutdownContext* context, DatabaseObject* database) {
  if (context && database) context->databases.push_back(database);
}

void addDBShutdownContextCursor(DBShutdownContext* context, DatabaseCursorObject* cursor) {
  if (context && cursor) context->cursors.push_back(cursor);
}

void removeDBShutdownContextDatabase(DatabaseObject* database) {
  for (auto context = gContexts->rbegin(); context != gContexts->rend(); ++context) {
    if (Unlist((*context)->databases, database)) return;
  }
}

void removeDBShutdownContextCursor(DatabaseCursorObject* cursor) {
  for (auto context = gContexts->rbegin(); context != gContexts->rend(); ++context) {
    if (Unlist((*context)->cursors, cursor)) return;
  }
}

void closeDBShutdownContextCursorsForDatabase(DatabaseObject* database) {
  if (!database) return;
  auto ofDatabase = [database](DatabaseCursorObject* cursor) {
    return cursor->owner.get() == database || cursor->schemaOf == database;
  };
  // A close can end a context's life no sooner than shutdown, so the list of contexts stays as it is.
  for (DBShutdownContext* context : std::vector(*gContexts)) CloseListed(context->cursors, ofDatabase, cursorClose);
}

void closeDBShutdownContextConnections(DBShutdownContext* context) {
  if (!context) return;
  auto all = [](auto*) { return true; };
  CloseListed(context->cursors, all, cursorClose);
  CloseListed(context->databases, all, databaseClose);
}

}  // namespace duzevu

using namespace duzevu;

void RegisterDataSource(const char* name, DataSourceConnectProc connect) {
  if (!connect) return;
  gLoadedDataSources->push_back({string(name ? name : "").Tagged(kEncodingASCII), connect});
}

// No code-fragment plug-in is being loaded when a definition is marked, so the flag is always clear.
void PluginRegisterDBEngine(KRVXdbEngineDefinition* definition) {
  if (definition) definition->flags = 0;
}

void PluginRegisterDBCursor(KRVXdbCursorDefinition* definition) {
  if (definition) definition->flags = 0;
}
