#include "binding/notifiers.h"

#include <algorithm>
#include <new>

#include "core/exceptions/exception_classes.h"
#include "core/exceptions/raise.h"

namespace duzevu {

void NotifierHandler::AddHandler(RuntimeObject* receiver) {
  try {
    if (!entries_) entries_ = std::make_unique<Entries>();
    entries_->push_back(std::make_shared<Ref<>>(receiver));
  } catch (const std::bad_alloc&) {
    RaiseExceptionClass(OutOfMemoryExceptionClass());
  }
}

void NotifierHandler::RemoveHandler(RuntimeObject* receiver) {
  if (!entries_) return;
  auto entry = std::find_if(entries_->rbegin(), entries_->rend(), [&](auto& it) { return *it == receiver; });
  if (entry == entries_->rend()) return;
  Ref<> releasedLast = std::move(**entry);  // its destructor may come back to the list
  entries_->erase(std::next(entry).base());
}

void NotifierHandler::Clear() {
  std::unique_ptr<Entries> entries = std::move(entries_);
  if (!entries) return;
  for (auto entry = entries->rbegin(); entry != entries->rend(); ++entry) **entry = nullptr;
}

void NotifierHandler::Notify(DefinitionFunction interface, const char* method) {
  if (!entries_) return;
  const string name = method;
  Entries walk;
  try {
    walk.assign(entries_->rbegin(), entries_->rend());
  } catch (const std::bad_alloc&) {
    return RaiseExceptionClass(OutOfMemoryExceptionClass());
  }
  for (const auto& entry : walk) {
    Ref<> receiver = *entry;
    CallIfImplemented(receiver.get(), interface, name);
    if (ExceptionPending()) return;
  }
}

}  // namespace duzevu
