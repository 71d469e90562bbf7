/*
 * Four binder classes connect a source object to a destination through the interfaces that these
 * implement. String and enabling binders register themselves with the source as receivers of data
 * notifications and remember it weakly, so that a later bind can first detach them. Action and
 * list binders only introduce the two objects to each other and keep nothing.
 * CreateDataBindClasses registers the binders together with the interfaces.
 */
#include "binding/binders.h"

#include "binding/interfaces.h"
#include "core/definitions/class_table.h"
#include "core/exceptions/raise.h"

namespace duzevu {

struct BinderObject : RuntimeObject {
  // Weak, because the source holds the binder as a receiver. Only the links are used: this is no live object.
  WeakRefObject source;
};

namespace {

using BinderTable = ClassTable<BinderObject>;

// Shared by all four classes, so that `bind` has the same parameters in each.
template <class F>
void DescribeBind(BinderTable& table, Link<F> bind) {
  table.Implements(BindingInterfaceClass);
  table.Sub("bind", bind, Param("source", ObjectClass), Param("dest", ObjectClass));
}

void Rebind(BinderObject* self, RuntimeObject* source) {
  // The old source may hold the last reference to the binder.
  Ref<BinderObject> keepAlive(self);
  // The old source is held in a local until the end, since it is still called after being looked
  // up.
  Ref<> oldSource = Adopt(ResolveWeakRef(&self->source));
  CallIfImplemented(oldSource.get(), DataNotifierClass, "removeDataNotificationReceiver", AsObject(self));
  // An exception here leaves the weak reference on the old source, so the next bind tries to
  // detach from it again.
  if (ExceptionPending()) return;
  // The one WeakRefObject is used for each source in turn, so it leaves the old one before it is
  // registered for the new.
  UnregisterWeakRef(&self->source);
  RegisterWeakRef(&self->source, source);
  if (ExceptionPending()) return;
  CallIfImplemented(source, DataNotifierClass, "addDataNotificationReceiver", AsObject(self));
}

}  // namespace

ObjectDefinition* StringBinderClass() {
  return DefineClass<BinderObject>("stringBinder", [](BinderTable& table) {
    // The weak reference is registered by its address inside the binder, so it must be
    // unregistered before that memory goes.
    table.Finalizer(LINK(BinderFinalizer));
    DescribeBind(table, LINK(stringBinderBind));
    table.Implements(DataNotificationReceiverClass);
    table.Sub("DataChanged", LINK(stringBinderReload));
  });
}

ObjectDefinition* EnablingBinderClass() {
  return DefineClass<BinderObject>("enablingBinder", [](BinderTable& table) {
    table.Finalizer(LINK(BinderFinalizer));
    table.Implements(DataNotificationReceiverClass);
    DescribeBind(table, LINK(enablingBinderBind));
    table.Sub("DataChanged", LINK(enablingBinderReload));
  });
}

// No finalizer, here or in listBinder: their bind methods never register the weak reference.
ObjectDefinition* ActionBinderClass() {
  return DefineClass<BinderObject>("actionBinder",
                                   [](BinderTable& table) { DescribeBind(table, LINK(actionBinderBind)); });
}

ObjectDefinition* ListBinderClass() {
  return DefineClass<BinderObject>("listBinder", [](BinderTable& table) { DescribeBind(table, LINK(listBinderBind)); });
}

void CreateDataBindClasses() {
  constexpr DefinitionFunction kClasses[] = {
      StringProviderClass,
      BooleanProviderClass,
      StringInterfaceClass,
      ListInterfaceClass,
      DataAvailableProviderClass,
      DataNotifierClass,
      DataNotificationReceiverClass,
      ListSelectionNotifierClass,
      ListSelectionNotificationReceiverClass,
      ListDataProviderClass,
      ListDataNotifierClass,
      ListDataNotificationReceiverClass,
      TupleInterfaceClass,
      ActionSourceClass,
      ActionNotificationReceiverClass,
      BindingInterfaceClass,
      EnablingBinderClass,
      ActionBinderClass,
      StringBinderClass,
      ListBinderClass,
      BindingPartInterfaceClass,
  };
  // The functions are handed over uncalled.
  for (DefinitionFunction definition : kClasses) addIntrinsicClass(definition);
}

}  // namespace duzevu

using namespace duzevu;

void stringBinderBind(BinderObject* self, RuntimeObject* source, RuntimeObject*) { Rebind(self, source); }

void enablingBinderBind(BinderObject* self, RuntimeObject* source, RuntimeObject*) { Rebind(self, source); }

void BinderFinalizer(BinderObject* self) { UnregisterWeakRef(&self->source); }

void stringBinderReload(BinderObject*) {}

void enablingBinderReload(BinderObject*) {}

void actionBinderBind(BinderObject*, RuntimeObject* source, RuntimeObject* dest) {
  // The destination itself becomes the receiver, so the connection does not depend on the binder
  // afterwards.
  CallIfImplemented(source, ActionSourceClass, "addActionNotificationReceiver", dest);
}

// The call goes the other way than in actionBinderBind: the destination is asked to bind, and the
// source is the argument.
void listBinderBind(BinderObject*, RuntimeObject* source, RuntimeObject* dest) {
  CallIfImplemented(dest, ListInterfaceClass, "BindList", source);
}
