/*
 * Links the weak references to one target into a chain through mNextWeakRef, with a map from the
 * target to the chain's first reference. Registering adds a reference to its target's chain,
 * unregistering takes it out, and forgetting a target empties the chain. Between calls, a
 * reference has a non-null mTarget only while it is in that target's chain.
 */
#include "core/objects/weak_refs.h"

#include "base/errors.h"
#include "base/immortal.h"
#include "base/int_map.h"
#include "core/exceptions/exception_classes.h"
#include "core/objects/classes.h"
#include "core/objects/objects.h"

namespace duzevu {
namespace {

RuntimeClass* sWeakRefClass = nullptr;
// Keeps the cached class from dangling: once it is destroyed, the next WeakRefClass call looks the
// name up again.
const ClassDestructionObserver kForgetClass([](RuntimeClass* doomed) {
  if (sWeakRefClass == doomed) sWeakRefClass = nullptr;
});

}  // namespace

Immortal<IntMap<WeakRefObject*>> gWeakRefChains;

namespace {

void RemoveChain(RuntimeObject* target) {
  gWeakRefChains->RemoveEntry(target);
  NoteWeakRefsExist(!gWeakRefChains->IsEmpty());
}

}  // namespace

void ForgetWeakRefsTo(RuntimeObject* target) {
  WeakRefObject** first = gWeakRefChains->GetEntry(target);
  if (!first) return;
  // The exchange reads the next link before clearing it, so the loop can go on.
  for (WeakRefObject* ref = *first; ref; ref = std::exchange(ref->mNextWeakRef, nullptr)) ref->mTarget = nullptr;
  RemoveChain(target);
}

RuntimeClass* WeakRefClass() {
  if (!sWeakRefClass) sWeakRefClass = FindClassByName("WeakRef");
  return sWeakRefClass;
}

Ref<WeakRefObject> NewWeakRef(RuntimeObject* target) {
  RuntimeClass* weakRefClass = WeakRefClass();
  if (weakRefClass && !HasRoomFor(weakRefClass, sizeof(WeakRefObject))) return nullptr;
  auto ref = Adopt(static_cast<WeakRefObject*>(RuntimeNewObject(weakRefClass)));
  if (!ref) return nullptr;
  RegisterWeakRef(ref.get(), target);
  // Without room to list it, it raised and points at nothing.
  return !target || ref->mTarget ? ref : nullptr;
}

}  // namespace duzevu

using namespace duzevu;

void RegisterWeakRef(WeakRefObject* ref, RuntimeObject* target) {
  if (!target) return;
  // One mNextWeakRef can serve only one chain, so the old one is left first.
  UnregisterWeakRef(ref);
  if (WeakRefObject** first = gWeakRefChains->GetEntry(target)) {
    // The newcomer goes second, which leaves the map's entry alone: A, B becomes A, C, B.
    ref->mNextWeakRef = std::exchange((*first)->mNextWeakRef, ref);
  } else {
    // A first reference to the target takes an entry; without room for it, the reference points at nothing.
    if (!WithMemory([&] { gWeakRefChains->AddEntry(target, ref); })) return;
    ref->mNextWeakRef = nullptr;
    NoteWeakRefsExist(true);
  }
  ref->mTarget = target;
}

void UnregisterWeakRef(WeakRefObject* ref) {
  if (!ref->mTarget) return;
  WeakRefObject** first = gWeakRefChains->GetEntry(ref->mTarget);
  Require(first, "false");
  // The link starts at the map's own slot, so removing the first reference updates the map too.
  WeakRefObject** link = first;
  while (*link != ref) {
    link = &(*link)->mNextWeakRef;
    Require(*link, "temp->mNextWeakRef");
  }
  *link = std::exchange(ref->mNextWeakRef, nullptr);
  // No entry may stay with a null first reference, since RegisterWeakRef dereferences it.
  if (!*first) RemoveChain(ref->mTarget);
  ref->mTarget = nullptr;
}

RuntimeObject* ResolveWeakRef(WeakRefObject* ref) { return Retained(ref->mTarget); }
