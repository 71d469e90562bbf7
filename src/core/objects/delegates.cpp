#include "core/objects/delegates.h"

#include <cinttypes>
#include <cstdio>

#include "base/errors.h"
#include "core/exceptions/raise.h"
#include "core/exceptions/stack.h"
#include "core/objects/objects.h"
#include "core/objects/weak_refs.h"

namespace duzevu {
namespace {

void DelegateFinalizer(RuntimeObject* it) {
  Require(it, "it");
  auto* delegate = static_cast<RuntimeDelegate*>(it);
  RuntimeUnlockObject(delegate->target);
  RuntimeUnlockString(delegate->signature);
}

// Nameless, and not on the class list.
RuntimeClass sDelegateClass = {.instanceSize = sizeof(RuntimeDelegate), .finalizer = DelegateFinalizer};

}  // namespace

RuntimeDelegate* AsDelegate(RuntimeObject* object) {
  return RuntimeClassOf(object) == &sDelegateClass ? static_cast<RuntimeDelegate*>(object) : nullptr;
}

}  // namespace duzevu

using namespace duzevu;

RuntimeObject* RuntimeCreateDelegate(RuntimeCode entry, RuntimeCode code, RuntimeObject* target,
                                     stringStorage* signature, uint8_t weak) {
  if (!entry || !code) {
    RaiseNilObjectException();
    return nullptr;
  }
  Ref<> held = weak ? Ref<>(NewWeakRef(target)) : Ref(target);
  if (weak && !held) return nullptr;
  auto* delegate = static_cast<RuntimeDelegate*>(AllocateObject(sizeof(RuntimeDelegate)));
  if (!delegate) {
    RaiseAllocationFailure();
    return nullptr;
  }
  *delegate = {{}, entry, code, held.Detach(), string(signature).ExtractStringStorage(), weak};
  RegisterNewInstance(delegate, &sDelegateClass);
  return delegate;
}

uint8_t RuntimeDelegateIsA(RuntimeObject* object, stringStorage* signature) {
  RuntimeDelegate* delegate = AsDelegate(object);
  return delegate && string(signature).Compare(delegate->signature) == 0;
}

RuntimeObject* RuntimeCheckDelegateCast(RuntimeObject* object, stringStorage* signature) {
  if (!object || RuntimeDelegateIsA(object, signature)) return Retained(object);
  RaiseIllegalCastException();
  return nullptr;
}

uint8_t RuntimeCompareDelegates(RuntimeObject* a, RuntimeObject* b) {
  RuntimeDelegate *first = AsDelegate(a), *second = AsDelegate(b);
  if (!first || !second) return a == b;
  return first->code == second->code && first->target == second->target;
}

stringStorage* DelegateTargetGetter(RuntimeObject* object) {
  RuntimeDelegate* delegate = AsDelegate(object);
  if (!delegate || !delegate->code) return string("Nil").ExtractStringStorage();
  auto address = reinterpret_cast<uintptr_t>(delegate->code);
  if (auto function = LocateFunctionInformation(address)) return function->name.ExtractStringStorage();
  char text[24];
  std::snprintf(text, sizeof text, "&h%08" PRIXPTR, address);
  return string(text).ExtractStringStorage();
}
