#include "core/objects/objects.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/immortal.h"
#include "base/probes.h"
#include "base/small_blocks.h"
#include "base/tokens.h"
#include "core/exceptions/exception_classes.h"
#include "core/exceptions/raise.h"
#include "core/objects/events.h"
#include "core/objects/weak_refs.h"
#include "text/reports.h"
#include "text/string.h"

// An object's probes give the object and its class's name first.
#define OBJECT_PROBE(probe, object, ...) \
  DUZEVU_PROBE(probe, object, duzevu::BytesOf(object->classPtr->name).data(), __VA_ARGS__)

DUZEVU_DEFINE_PROBE_SEMAPHORE(object__create);
DUZEVU_DEFINE_PROBE_SEMAPHORE(object__lock);
// In one word: a tracer listening to either keeps a last reference from leaving quietly, and one load tells.
DUZEVU_DEFINE_PROBE_SEMAPHORE_PAIR(object__unlock, object__destroy);

namespace duzevu {

constinit RuntimeObject* live_objects::gNewest = nullptr;
constinit int32_t live_objects::gCount = 0;
constinit RuntimeObject* live_objects::gCursor = nullptr;

namespace {

using live_objects::gCount, live_objects::gCursor, live_objects::gNewest;

RuntimeObjectHook sObjectDestructionMonitor = nullptr;

// What keeps every object from leaving quietly, whatever its class: a destruction under way, which must finish first,
// and a monitor, which must see it. And what keeps it from leaving without a call: weak references, among which its
// own must be looked for, and identifiers handed out, whose own must be revoked. One word, so that a release tests
// them all at once.
enum : uint8_t { kDestroying = 1, kMonitored = 2, kWeakRefs = 4, kTokens = 8 };
uint8_t sWatched = 0;

void Watch(uint8_t reason, bool on) { sWatched = on ? sWatched | reason : sWatched & ~reason; }

// What keeps any object from leaving without its hooks' code, a tracer's destruction probe among them; nonzero while
// anything does.
[[gnu::always_inline]] inline uintptr_t Watchers() {
  return uintptr_t(sWatched & (kDestroying | kMonitored)) | VIDurivoz_object__destroy_semaphore;
}

constinit RuntimeClass* const kNoQuietClass = nullptr;

int32_t sCursorIndex = 0;

// An object that dies inside a finalizer waits here, so that a long chain is freed by a loop and not by recursion.
constinit Immortal<std::vector<RuntimeObject*>> sPendingDestruction;
// Set once the queue could not grow, until the destruction under way is over.
bool sQueueIsFull = false;

// The object whose finalizers are running, and what destroys its record's members after them. Finalizations never
// nest: an object that dies meanwhile waits in sPendingDestruction.
RuntimeObject* sFinalizing = nullptr;
RuntimeObjectHook sMemberDestructor = nullptr;

// The superclass's first. Out of line, so that making an instance of classes without constructors takes no frame.
[[gnu::noinline]] void RunConstructors(RuntimeObject* object, RuntimeClass* objectClass) {
  if (objectClass->superclass) RunConstructors(object, objectClass->superclass);
  if (objectClass->constructor) objectClass->constructor(object);
}

[[gnu::always_inline]] inline bool HasConstructors(const RuntimeClass* objectClass) {
  for (; objectClass; objectClass = objectClass->superclass) {
    if (objectClass->constructor) return true;
  }
  return false;
}

// Returns false when a destructor kept the object.
bool RunDestructors(RuntimeObject* object) {
  object->refCount = 1;
  for (RuntimeClass* level = object->classPtr; level; level = level->superclass) {
    if (!level->destructor) continue;
    PendingExceptionShield shield;
    level->destructor(object);
    if (object->refCount > 1) {
      --object->refCount;
      return false;
    }
  }
  object->refCount = 0;
  return true;
}

// Off the list of live objects, and its identifier with it, so that a later object at the same address gets another.
[[gnu::always_inline]] inline void Unlink(RuntimeObject* object) {
  if (sWatched & kTokens) [[unlikely]]
    RevokeToken(object);
  // Read once: the stores through one neighbour could, for all the compiler knows, change the other.
  RuntimeObject *prev = object->prevActive, *next = object->nextActive;
  (prev ? prev->nextActive : gNewest) = next;
  if (next) next->prevActive = prev;
  gCursor = nullptr;
  --gCount;
}

// Off the list, and back to the free memory.
inline void Unlist(RuntimeObject* object) {
  Unlink(object);
  DeallocateObject(object);
}

[[gnu::always_inline]] inline void Finalize(RuntimeObject* object) {
  OBJECT_PROBE(object__destroy, object, object->classPtr->instanceSize, object->refCount);
  bool ranCode = false;
  sFinalizing = object;
  for (RuntimeClass* level = object->classPtr; level; level = level->superclass) {
    if (!level->finalizer) continue;
    PendingExceptionShield shield;
    level->finalizer(object);
    ranCode = true;
  }
  sFinalizing = nullptr;
  if (RuntimeObjectHook destroy = std::exchange(sMemberDestructor, nullptr)) {
    PendingExceptionShield shield;
    destroy(object);
  }
  if (sObjectDestructionMonitor) {
    sObjectDestructionMonitor(object);
    ranCode = true;
  }
  if (ranCode) ClearWeakRefsTo(object);  // those that the code made
  if (HasOwnEventTable(object)) ReleaseOwnEventTable(object);
  Unlist(object);
}

// What keeps an object from leaving quietly whatever its classes' hooks: what Watchers gives, and an event table of its
// own. Nonzero while anything does.
[[gnu::always_inline]] inline uintptr_t Refusals(const RuntimeObject* object, uintptr_t watched = Watchers()) {
  return watched |
         (reinterpret_cast<uintptr_t>(object->eventTable) ^ reinterpret_cast<uintptr_t>(object->classPtr->events.rows));
}

// An instance none of whose classes runs code on its way out, and whose going nothing watches or waits for, leaves at
// once: no destructor, finalizer or monitor to call, no probe listening, no event table of its own, no destruction
// under way that would have to finish first. Its weak references still read Nil afterwards. The class's own hooks are
// read together, as one test, since a program may set them at any time; then those of the classes above it, which a
// program's class always has, without a call. `refusals` is what Refusals gives, with whatever else the caller cannot
// go on with.
[[gnu::always_inline]] inline bool LeavesQuietly(const RuntimeObject* object, uintptr_t refusals) {
  const RuntimeClass* objectClass = object->classPtr;
  auto bits = [](auto* pointer) { return reinterpret_cast<uintptr_t>(pointer); };
  if (bits(objectClass->destructor) | bits(objectClass->finalizer) | refusals) return false;
  const RuntimeClass* level = objectClass->superclass;
  if (!level) [[likely]]
    return true;
  do {
    if (bits(level->destructor) | bits(level->finalizer)) return false;
  } while ((level = level->superclass));
  return true;
}
[[gnu::always_inline]] inline bool LeavesQuietly(const RuntimeObject* object) {
  return LeavesQuietly(object, Refusals(object));
}

// An object that dies while another's destruction is under way waits for it to finish. Without room to wait, when a
// destruction frees millions, it is finalized at once, within the other's; and the queue does not try to grow again
// until the destruction is over.
void AwaitDestruction(RuntimeObject* object) {
  std::vector<RuntimeObject*>& pending = *sPendingDestruction;
  if (pending.size() < pending.capacity() || !sQueueIsFull) {
    try {
      return pending.push_back(object);
    } catch (const std::bad_alloc&) {
      sQueueIsFull = true;
    }
  }
  RuntimeObject* outer = std::exchange(sFinalizing, nullptr);
  RuntimeObjectHook outerMembers = std::exchange(sMemberDestructor, nullptr);
  Finalize(object);
  sFinalizing = outer;
  sMemberDestructor = outerMembers;
}

// Out of line, so that the quiet ways out of ReleaseWithCalls keep a small frame.
[[gnu::noinline]] void DestroyInstance(RuntimeObject* object) {
  if (!RunDestructors(object)) return;
  ClearWeakRefsTo(object);
  if (sWatched & kDestroying) return AwaitDestruction(object);

  Watch(kDestroying, true);
  Finalize(object);
  while (!sPendingDestruction->empty()) {
    RuntimeObject* next = sPendingDestruction->back();
    sPendingDestruction->pop_back();
    Finalize(next);
    if (sPendingDestruction->empty() && sPendingDestruction->capacity() > 1024) sPendingDestruction->shrink_to_fit();
  }
  sQueueIsFull = false;
  Watch(kDestroying, false);
}

// The class whose destructor only gives back memory of the library's own, and whose finalizer does the same again.
QuietDestructor sQuietDestructor = {&kNoQuietClass, nullptr, nullptr, nullptr, nullptr};
constinit QuietFinalizer sQuietFinalizer = {nullptr, nullptr, nullptr};

// Whether an instance of a class whose hooks are `destructor` and `finalizer` has nothing else to run and nothing that
// watches or waits: the rules of LeavesQuietly, for hooks known to run no program code. `refusals` is as there.
[[gnu::always_inline]] inline bool LeavesWithHooks(const RuntimeObject* object, RuntimeObjectHook destructor,
                                                   RuntimeObjectHook finalizer, uintptr_t refusals) {
  const RuntimeClass* objectClass = object->classPtr;
  // Read afresh: kept from the test of LeavesQuietly, the hooks would cost that test copies of them on its usual way.
  asm("" : "+r"(objectClass));
  auto bits = [](auto* pointer) { return reinterpret_cast<uintptr_t>(pointer); };
  return !(bits(objectClass->superclass) | (bits(objectClass->destructor) ^ bits(destructor)) |
           (bits(objectClass->finalizer) ^ bits(finalizer)) | refusals);
}

// An instance of the quiet destructor's class whose hooks are still those: the destructor runs once.
[[gnu::always_inline]] inline bool LeavesByQuietDestructor(const RuntimeObject* object, uintptr_t refusals) {
  return object->classPtr == *sQuietDestructor.objectClass &&
         LeavesWithHooks(object, sQuietDestructor.destructor, sQuietDestructor.finalizer, refusals);
}

// Such an instance that holds only its text, no weak reference to look for, and memory of the spans: letting go of
// the text is all that the destructor would do, and it leaves as a box without hooks does. `refusals` is as for
// LeavesQuietly, and holds all of sWatched.
[[gnu::always_inline]] inline bool LeavesAsText(const RuntimeObject* object, uintptr_t refusals) {
  return LeavesByQuietDestructor(object, refusals) && !(object->*sQuietDestructor.copy) && IsPooledBlock(object);
}

// Whether an instance of the quiet finalizer's class, with that finalizer and no destructor, has been released as the
// finalizer would, without running program code.
[[gnu::always_inline]] inline bool ReleasedByQuietFinalizer(RuntimeObject* object) {
  return object->classPtr == sQuietFinalizer.objectClass &&
         LeavesWithHooks(object, nullptr, sQuietFinalizer.finalizer, Refusals(object)) &&
         sQuietFinalizer.release(object);
}

// An object at count 0 that cannot leave without a call: its weak references to clear, memory of malloc's, or code
// to run.
[[gnu::noinline]] void ReleaseWithCalls(RuntimeObject* object) {
  if (LeavesByQuietDestructor(object, Refusals(object))) {
    sQuietDestructor.destructor(object);
  } else if (!ReleasedByQuietFinalizer(object) && !LeavesQuietly(object)) {
    return DestroyInstance(object);
  }
  ClearWeakRefsTo(object);
  Unlist(object);
}

// The unlock probe of the last reference, then the way out with calls.
[[gnu::noinline]] void ReleaseAfterProbe(RuntimeObject* object) {
  OBJECT_PROBE(object__unlock, object, 0);
  ReleaseWithCalls(object);
}

// The usual end of a box, or of any other instance whose classes run no code, takes no call, so that
// RuntimeUnlockObject needs no frame on its way; nor does a String box's, unless its text goes back to malloc. A
// listened unlock probe is one more reason to leave by a call, tested with the others.
[[gnu::always_inline]] inline void ReleaseLast(RuntimeObject* object) {
  uintptr_t refusals = Refusals(object, uintptr_t{sWatched} | DUZEVU_PROBE_PAIR(object__unlock));
  if (LeavesQuietly(object, refusals) && IsPooledBlock(object)) [[likely]] {
    Unlink(object);
    return FreePooledBlock(object);
  }
  if (LeavesAsText(object, refusals)) {
    // Last, so that the calls that a tracer or malloc's text needs keep no frame on the usual way.
    stringStorage* text = std::move(object->*sQuietDestructor.text).ExtractStringStorage();
    Unlink(object);
    FreePooledBlock(object);
    return UnlockStringInline(text);
  }
  ReleaseAfterProbe(object);
}

}  // namespace

void DeallocateObject(RuntimeObject* object) { FreeSmallBlock(object); }

void RaiseAllocationFailure() {
  static bool raising = false;
  if (std::exchange(raising, true)) {
    Report("out", "Out of memory.");
    std::exit(EXIT_FAILURE);
  }
  RaiseNilObjectException();
  raising = false;
}

bool HasRoomFor(RuntimeClass* objectClass, size_t size) {
  // An interface has no instances, whatever its size; making one is a fault of its own.
  if (objectClass->instanceSize >= size || objectClass->isAnInterface) [[likely]]
    return true;
  std::string sizes = " holds " + std::to_string(objectClass->instanceSize) + " bytes, too few for the " +
                      std::to_string(size) + " of its instances";
  string message = "the run-time class " + string(objectClass->name) + sizes.c_str();
  Report("objectClass->instanceSize >= size", message);
  // When it is the class of NilObjectException itself, nothing can be raised.
  static bool raising = false;
  Require(!std::exchange(raising, true), "objectClass->instanceSize >= size");
  RaiseExceptionClassWMessage(NilObjectExceptionClass(), message);
  raising = false;
  return false;
}

void live_objects::FireCreateProbe(RuntimeObject* object) {
  OBJECT_PROBE(object__create, object, object->classPtr->instanceSize, object->refCount);
}

RuntimeObject* GetActiveObjectListHead() { return gNewest; }

int32_t CountAllocatedObjects() { return gCount; }

RuntimeObject* RuntimeDebugNthObject(int32_t index) {
  if (index < 0 || index >= gCount) return nullptr;
  if (!gCursor) gCursor = gNewest, sCursorIndex = 0;
  for (; sCursorIndex < index; ++sCursorIndex) gCursor = gCursor->nextActive;
  for (; sCursorIndex > index; --sCursorIndex) gCursor = gCursor->prevActive;
  return gCursor;
}

int32_t ObjectToken(RuntimeObject* object) {
  if (!object) return 0;
  // From now on every object leaves by the way that revokes its token.
  Watch(kTokens, true);
  return TokenFor(object);
}

RuntimeObjectHook DestroyAfterFinalizers(RuntimeObject* object, RuntimeObjectHook destroy) {
  if (object != sFinalizing) return nullptr;
  if (!sMemberDestructor) sMemberDestructor = destroy;
  return sMemberDestructor;
}

void SetObjectDestructionMonitor(RuntimeObjectHook monitor) {
  sObjectDestructionMonitor = monitor;
  Watch(kMonitored, monitor != nullptr);
}

void NoteWeakRefsExist(bool exist) { Watch(kWeakRefs, exist); }

void SetQuietDestructor(const QuietDestructor& quiet) {
  sQuietDestructor = quiet.objectClass ? quiet : QuietDestructor{&kNoQuietClass, nullptr, nullptr};
}

void SetQuietFinalizer(const QuietFinalizer& quiet) { sQuietFinalizer = quiet; }

}  // namespace duzevu

using namespace duzevu;

RuntimeObject* RuntimeNewObject(RuntimeClass* objectClass) {
  if (!objectClass) {
    RaiseNilObjectException();
    return nullptr;
  }
  Require(!objectClass->isAnInterface, "!parent->isAnInterface");
  Require(objectClass->instanceSize >= sizeof(RuntimeObject), "parent->instanceSize >= sizeof(RuntimeObject)");
  RuntimeObject* object = AllocateObject(objectClass->instanceSize);
  if (!object) {
    RaiseAllocationFailure();
    return nullptr;
  }
  RegisterNewInstanceWithProbe(object, objectClass);
  if (HasConstructors(objectClass)) RunConstructors(object, objectClass);
  return object;
}

void RuntimeLockObject(RuntimeObject* object) {
  if (!object || object->refCount == 0) return;
  ++object->refCount;
  OBJECT_PROBE(object__lock, object, object->refCount);
}

void RuntimeUnlockObject(RuntimeObject* object) {
  if (!object) return;
  // The last reference is told by a comparison with the count in memory; any other reads the count again.
  if (object->refCount == 1) {
    object->refCount = 0;
    return ReleaseLast(object);
  }
  int32_t count = __atomic_load_n(&object->refCount, __ATOMIC_RELAXED);
  if (count <= 0) return;  // uncounted, or already on its way out
  object->refCount = --count;
  OBJECT_PROBE(object__unlock, object, count);
}

void RuntimeLockUnlockObjects(RuntimeObject* newObject, RuntimeObject* oldObject) {
  if (newObject == oldObject) return;
  RuntimeLockObject(newObject);
  RuntimeUnlockObject(oldObject);
}
