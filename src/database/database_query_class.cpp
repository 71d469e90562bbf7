// The DatabaseQuery class: a Database and an SQL text whose "%1" a parameter fills, run into a ScrollableCursor. It
// runs again when an action source that lists it fires, and when its StringInterface receives a new text.

#include "core/definitions/class_table.h"
#include "core/exceptions/raise.h"
#include "database/database_classes.h"
#include "database/sql_text.h"

namespace duzevu {

namespace {

Event<void()> sQueryComplete{DatabaseQueryClass};

// Another run, in another thread or in a handler, may begin and end while this one waits for the engine. So each run
// knows whether it tells the receivers, which hear of every run but the one that a first GetCount starts, and whether
// it is still the newest when its rows come.
void Run(DatabaseQueryObject* self, bool tellReceivers) {
  if (!self) return;
  // A handler may drop the program's last reference to the query.
  Ref<DatabaseQueryObject> keepAlive(self);
  uint32_t run = ++self->runs;
  self->ran = true;
  self->result = nullptr;
  // The program may set another Database, or none, while the engine works.
  if (Ref<DatabaseObject> database = self->database; database && !self->sqlQuery.IsEmpty()) {
    SQLText sql = SubstituteParameter(self->sqlQuery, self->parameter);
    Ref<DatabaseCursorObject> rows;
    if (!sql.ReportTo(database.get())) rows = Adopt(databaseSQLSelect(database.get(), sql.text.get()));
    if (rows) {
      Ref<ScrollableCursorObject> copy = NewInstance<ScrollableCursorObject>(ScrollableCursorClass());
      if (copy) scrollableCursorConstructor(copy.get(), rows.get());
      // A run begun meanwhile read the parameter and the text later than this one did, and its rows stand. A copy that
      // a background task cut short by raising is no answer to the query.
      if (self->runs == run && !ExceptionPending()) self->result = std::move(copy);
    }
  }
  // A raise in the engine or in a receiver ends the run, so no more of the program's code runs on its way out.
  if (ExceptionPending()) return;
  if (tellReceivers) self->receivers.DataReload();
  if (!ExceptionPending()) sQueryComplete.Fire(self);
}

}  // namespace

ObjectDefinition* DatabaseQueryClass() {
  return DefineClass<DatabaseQueryObject>("DatabaseQuery", [](auto& table) {
    table.Implements(ListDataProviderClass);
    table.Implements(ListDataNotifierClass);
    table.Implements(ActionNotificationReceiverClass);
    table.Implements(StringInterfaceClass);
    table.Finalizer(LINK(databaseQueryDestructor));
    table.Event(sQueryComplete, "QueryComplete");
    table.Field("Database", DatabaseClass, &DatabaseQueryObject::database);
    table.Field("SQLQuery", stringType, &DatabaseQueryObject::sqlQuery);
    table.Function("GetCount", integerType, LINK(databaseQueryGetCount));
    table.Function("GetRow", TupleInterfaceClass, LINK(databaseQueryGetRow), Param("v", integerType));
    table.Sub("RunQuery", LINK(databaseQueryRunQuery));
    table.Sub("addListDataNotificationReceiver", LINK(databaseQueryAddLDNR),
              Param("receiver", ListDataNotificationReceiverClass));
    table.Sub("removeListDataNotificationReceiver", LINK(databaseQueryRemoveLDNR),
              Param("receiver", ListDataNotificationReceiverClass));
    table.Sub("PerformAction", LINK(databaseQueryRunQuery));
    table.Sub("setString", LINK(databaseQuerySetParameter), Param("Str", stringType));
  });
}

}  // namespace duzevu

using namespace duzevu;

void databaseQueryDestructor(DatabaseQueryObject* self) { DestroyMembersLast(self); }

void databaseQueryRunQuery(DatabaseQueryObject* self) { Run(self, true); }

int32_t databaseQueryGetCount(DatabaseQueryObject* self) {
  if (!self) return 0;
  if (!self->ran) {
    self->ran = true;
    if (self->database && !self->sqlQuery.IsEmpty()) Run(self, false);
  }
  return self->result ? scrollableCursorGetCount(self->result.get()) : 0;
}

RuntimeObject* databaseQueryGetRow(DatabaseQueryObject* self, int32_t row) {
  return self && self->result ? scrollableCursorGetRow(self->result.get(), row) : nullptr;
}

void databaseQueryAddLDNR(DatabaseQueryObject* self, RuntimeObject* receiver) {
  if (self) self->receivers.AddHandler(receiver);
}

void databaseQueryRemoveLDNR(DatabaseQueryObject* self, RuntimeObject* receiver) {
  if (self) self->receivers.RemoveHandler(receiver);
}

void databaseQuerySetParameter(DatabaseQueryObject* self, stringStorage* parameter) {
  if (!self) return;
  self->parameter = string(parameter);
  databaseQueryRunQuery(self);
}
