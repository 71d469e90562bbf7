/*
 * Keeps a source's receivers and calls one method on them in turn. Notify walks its own copy of
 * the shared entries and touches no member once the first receiver has been called, because that
 * call may destroy the notifier.
 */
#include "binding/notifiers.h"

#include <algorithm>

#include "core/exceptions/exception_classes.h"
#include "core/exceptions/raise.h"

namespace duzevu {

void NotifierHandler::AddHandler(RuntimeObject* receiver) {
  WithMemory([&] {
    if (!entries_) entries_ = std::make_unique<Entries>();
    entries_->push_back(std::make_shared<Ref<>>(receiver));
  });
}

void NotifierHandler::RemoveHandler(RuntimeObject* receiver) {
  if (!entries_) return;
  auto entry = std::find_if(entries_->rbegin(), entries_->rend(), [&](auto& it) { return *it == receiver; });
  if (entry == entries_->rend()) return;
  Ref<> releasedLast = std::move(**entry);  // its destructor may come back to the list
  // A reverse iterator's base lies one element further on, so stepping once first makes it point
  // at the entry itself.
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
  if (!WithMemory([&] { walk.assign(entries_->rbegin(), entries_->rend()); })) return;
  for (const auto& entry : walk) {
    // This reference keeps the receiver alive if it removes itself during the call.
    Ref<> receiver = *entry;
    CallIfImplemented(receiver.get(), interface, name);
    if (ExceptionPending()) return;
  }
}

}  // namespace duzevu
