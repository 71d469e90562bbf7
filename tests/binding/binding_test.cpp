/*
 * Checks how notifier lists call their receivers and how a binder enters and leaves such lists.
 * Receivers append their letter to the shared sLog, and LogOf notifies a list and empties the log,
 * so each result shows who was told and in what order. A listing holds a reference to its
 * receiver, which lets the tests count listings through refCount.
 */
#include "base/sanitizers.h"
#include "binding/binders.h"
#include "binding/notifiers.h"
#include "core/exceptions/raise.h"
#include "support/memory.h"
#include "support/testing.h"

namespace duzevu {
namespace {

std::string sLog;

struct Receiver : RuntimeObject {
  char letter;
  void (*reaction)(Receiver* self);
};

Ref<Receiver> NewReceiver(char letter, void (*reaction)(Receiver*) = nullptr) {
  static RuntimeClass* receiverClass = host::ClassBuilder("Receiver")
                                           .Instance<Receiver>()
                                           .Method(
                                               "dataChanged%%",
                                               +[](Receiver* self) {
                                                 // The reaction may take its own receiver off the
                                                 // list, yet self is read on the next line, so the
                                                 // walk has to keep the receiver alive until the call
                                                 // returns.
                                                 if (self->reaction) self->reaction(self);
                                                 sLog += self->letter;
                                               })
                                           .Method(
                                               "PerformAction%%", +[](Receiver*) { sLog += "not declared"; })
                                           .Implements(ClassOfDefinition(DataNotificationReceiverClass()))
                                           .Build();
  auto receiver = Adopt(static_cast<Receiver*>(RuntimeNewObject(receiverClass)));
  receiver->letter = letter;
  receiver->reaction = reaction;
  return receiver;
}

std::string LogOf(DataNotifierHandler& list) {
  list.DataChanged();
  return std::exchange(sLog, {});
}

TEST(Notifiers, TellTheNewestFirstOnceForEachListing) {
  ObjectLeakCheck leaks;
  DataNotifierHandler list;
  ActionNotifierHandler otherInterface;
  auto a = NewReceiver('a'), b = NewReceiver('b');
  for (Receiver* receiver : {a.get(), b.get(), a.get()}) list.AddHandler(receiver);
  // The receiver's class has a PerformAction method but does not implement the action interface,
  // so the method must not be called. If it were, its text would stand before "aba" in the log.
  otherInterface.AddHandler(a.get());
  otherInterface.PerformAction();
  EXPECT_EQ(LogOf(list), "aba");
  // One removal takes out one listing, the newest. The list a, b, a becomes a, b, which is told as
  // "ba"; losing the oldest instead would give "ab". Removing a receiver that was never listed
  // changes nothing.
  list.RemoveHandler(a.get());
  list.RemoveHandler(NewReceiver('c').get());
  EXPECT_EQ(LogOf(list), "ba");
}

TEST(Notifiers, SurviveReceiversThatChangeTheListOrRaise) {
  ObjectLeakCheck leaks;
  // Static so that the reactions, which are plain function pointers and capture nothing, can reach
  // it. It outlives the leak check, hence the Clear at the end.
  static DataNotifierHandler list;
  static Receiver* victim;
  list.AddHandler(NewReceiver('a').get());
  list.AddHandler(victim = NewReceiver('v').Detach());
  // Leaves the list with the only reference, so the removal during the walk frees the victim
  // before its turn comes.
  RuntimeUnlockObject(victim);
  list.AddHandler(NewReceiver('r', [](Receiver* self) {
                    list.RemoveHandler(self);
                    list.RemoveHandler(victim);
                    list.AddHandler(NewReceiver('n', [](Receiver*) { RaiseNilObjectException(); }).get());
                  }).get());
  // The walk skips v, removed before its turn, and leaves out n, added meanwhile. In the next walk
  // n comes first and still logs its letter after raising, but the pending exception keeps a from
  // being told.
  EXPECT_EQ(LogOf(list), "ra");
  EXPECT_EQ(Raised([] { EXPECT_EQ(LogOf(list), "n"); }), "NilObjectException");
  list.Clear();
}

// Listing a receiver and walking the list take memory; without it they raise, and the list stays whole.
TEST(Notifiers, RaiseWithoutRoomToListOrToWalk) {
  if (kAddressSanitized) GTEST_SKIP() << "the sanitizer reserves the address space that the limit counts";
  // At one 8-byte pointer each, 1,048,576 listings come to 8 MB, twice the limit given below.
  constexpr int32_t kListings = 1 << 20;
  DataNotifierHandler list;
  auto receiver = NewReceiver('a');
  for (int32_t i = 0; i < kListings; ++i) list.AddHandler(receiver.get());
  EXPECT_TRUE(HoldsWithinMemory(4 << 20, [&] {
    bool walkRefused = Raised([&] { list.DataChanged(); }) == "OutOfMemoryException";
    bool listingRefused = Raised([&] {
                            while (!ExceptionPending()) list.AddHandler(receiver.get());
                          }) == "OutOfMemoryException";
    errno = 0;  // the refusals are the outcome looked for
    return walkRefused && sLog.empty() && listingRefused && receiver->refCount > kListings;
  }));
  list.Clear();
  EXPECT_EQ(receiver->refCount, 1);
}

TEST(Binders, MoveBetweenSourcesAndKeepNoneAlive) {
  struct Source : RuntimeObject {
    DataNotifierHandler receivers;
  };
  RuntimeClass* sourceClass =
      host::ClassBuilder("Source")
          .Instance<Source>()
          .Finalizer(+[](Source* self) { self->receivers.Clear(); })
          .Method(
              "addDataNotificationReceiver%%o<dataNotificationReceiver>",
              +[](Source* self, RuntimeObject* receiver) { self->receivers.AddHandler(receiver); })
          .Method(
              "removeDataNotificationReceiver%%o<dataNotificationReceiver>",
              +[](Source* self, RuntimeObject* receiver) { self->receivers.RemoveHandler(receiver); })
          .Implements(ClassOfDefinition(DataNotifierClass()))
          .Build();
  ObjectLeakCheck leaks;
  Ref<> first = Adopt(RuntimeNewObject(sourceClass)), second = Adopt(RuntimeNewObject(sourceClass));
  auto binder = NewInstance<BinderObject>(StringBinderClass());
  // The test's own reference is left out of the count.
  auto listings = [&] { return AsObject(binder.get())->refCount - 1; };
  stringBinderBind(binder.get(), first.get(), nullptr);
  stringBinderBind(binder.get(), second.get(), nullptr);
  EXPECT_EQ(listings(), 1);
  // The binder holds no reference to its source, so this ends the source, whose finalizer clears
  // the list. The binder must then bind again without touching the source that has gone.
  second = nullptr;
  EXPECT_EQ(listings(), 0);
  stringBinderBind(binder.get(), first.get(), nullptr);
  EXPECT_EQ(listings(), 1);
}

}  // namespace
}  // namespace duzevu
