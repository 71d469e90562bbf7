// The lists through which a source calls one method of every receiver that registered with it.

#pragma once

#include <memory>
#include <vector>

#include "binding/interfaces.h"

namespace duzevu {

// Holds a reference for each time that a receiver is listed. All zero is an empty list, so an instance can embed one.
class NotifierHandler {
 public:
  NotifierHandler() = default;
  NotifierHandler(const NotifierHandler&) = delete;
  NotifierHandler& operator=(const NotifierHandler&) = delete;
  ~NotifierHandler() { Clear(); }

  void AddHandler(RuntimeObject* receiver);
  // Takes away the newest entry of the receiver, if any.
  void RemoveHandler(RuntimeObject* receiver);
  // Releases the receivers newest first. One whose destructor comes back to the list finds it empty.
  void Clear();

 protected:
  // Calls the method of each receiver, newest first, until one raises. A receiver may change the list or destroy its
  // owner: those added meanwhile are not told, and nor are those removed.
  void Notify(DefinitionFunction interface, const char* method);

 private:
  // Oldest first. A walk shares the entries, and finds Nil in one that has been removed.
  using Entries = std::vector<std::shared_ptr<Ref<>>>;
  std::unique_ptr<Entries> entries_;
};

class ActionNotifierHandler : public NotifierHandler {
 public:
  void PerformAction() { Notify(ActionNotificationReceiverClass, "PerformAction"); }
};

class ListDataNotifierHandler : public NotifierHandler {
 public:
  void DataReload() { Notify(ListDataNotificationReceiverClass, "listDataReload"); }
};

class DataNotifierHandler : public NotifierHandler {
 public:
  void DataChanged() { Notify(DataNotificationReceiverClass, "DataChanged"); }
};

}  // namespace duzevu
