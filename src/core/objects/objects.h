// The life of an object: creation, counting, destruction, and the list of those alive.

#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/small_blocks.h"
#include "core/objects/ref.h"

// Raised by a tracer while it listens for the objects made, for those locked, and for those let go.
[[gnu::visibility("hidden")]] extern volatile uint16_t VIDurivoz_object__create_semaphore,
    VIDurivoz_object__lock_semaphore, VIDurivoz_object__unlock_semaphore;

namespace duzevu {

class string;

// Locks an object, or none, as RuntimeLockObject does, and without a call while no tracer listens.
[[gnu::always_inline]] inline void LockObjectInline(RuntimeObject* object) {
  if (VIDurivoz_object__lock_semaphore) [[unlikely]]
    return RuntimeLockObject(object);
  if (object && object->refCount != 0) ++object->refCount;
}

// Retained, as LockObjectInline locks: the object, with one more reference for the caller.
[[nodiscard, gnu::always_inline]] inline RuntimeObject* RetainedInline(RuntimeObject* object) {
  LockObjectInline(object);
  return object;
}

// Unlocks an object, or none, as RuntimeUnlockObject does, and without a call while it keeps another reference and no
// tracer listens. The last reference, and an uncounted object, take the call.
[[gnu::always_inline]] inline void UnlockObjectInline(RuntimeObject* object) {
  if (object && object->refCount > 1 && !VIDurivoz_object__unlock_semaphore) [[likely]] {
    --object->refCount;
    return;
  }
  RuntimeUnlockObject(object);
}

// Lets go of an owned reference as UnlockObjectInline does.
[[gnu::always_inline]] inline void ReleaseInline(Ref<>&& object) { UnlockObjectInline(object.Detach()); }

// Memory for an object, zeroed after the header, or null; and its way back. Inlined where objects are made.
[[gnu::always_inline]] inline RuntimeObject* AllocateObject(size_t size) {
  auto* object = static_cast<RuntimeObject*>(AllocateSmallBlock(size));
  if (!object || size <= sizeof *object) return object;
  char* tail = reinterpret_cast<char*>(object + 1);
  if (!IsPooledBlock(object)) {
    std::memset(tail, 0, size - sizeof *object);
    return object;
  }
  // A block of the spans is whole granules, and the header is too: the tail is cleared to the granule's end, a granule
  // a store, without a call.
  static_assert(sizeof *object % small_blocks::kGranule == 0 && small_blocks::kGranule == 16);
  using Granule [[gnu::vector_size(16), gnu::aligned(1)]] = char;
  for (size_t at = 0; at < size - sizeof *object; at += small_blocks::kGranule) {
    *reinterpret_cast<Granule*>(tail + at) = Granule{};
    asm("" : "+r"(at));  // a loop of stores, not a call to memset
  }
  return object;
}
void DeallocateObject(RuntimeObject* object);

// Raises the NilObjectException that stands for a failed allocation. When there is no memory even for that, the
// program ends.
void RaiseAllocationFailure();

// Whether the class's instances have room for the record of `size` bytes that the library fills in them. A program
// compiled against an older catalogue, or by a faulty compiler, can make a built-in class smaller; its instances would
// have the record's fields written past their end, so the class is reported and NilObjectException raised instead.
bool HasRoomFor(RuntimeClass* objectClass, size_t size);

namespace live_objects {

// The live objects, newest first, and their number. Only the library's threads touch them, one at a time.
[[gnu::visibility("hidden")]] extern RuntimeObject* gNewest;
[[gnu::visibility("hidden")]] extern int32_t gCount;
// Where RuntimeDebugNthObject last stood, or null. Any change to the list drops it.
[[gnu::visibility("hidden")]] extern RuntimeObject* gCursor;

// The creation probe, for an object just listed.
void FireCreateProbe(RuntimeObject* object);

}  // namespace live_objects

// Bring an object that RuntimeNewObject did not make to life, with one reference. No constructor runs.
[[gnu::always_inline]] inline void RegisterNewInstance(RuntimeObject* object, RuntimeClass* objectClass) {
  using namespace live_objects;
  RuntimeObject* newest = gNewest;
  object->vtable = objectClass->vtable;
  object->eventTable = objectClass->events.rows;
  object->refCount = 1;
  object->prevActive = nullptr;
  object->nextActive = newest;
  if (newest) newest->prevActive = object;
  // After the test, in another block than the vtable's store: the compiler would otherwise pair the two words in a
  // vector register, which takes two instructions more than two plain stores.
  object->classPtr = objectClass;
  gNewest = object;
  gCursor = nullptr;
  ++gCount;
}
// RegisterNewInstance, then the creation probe, for an object whose class runs no constructor.
[[gnu::always_inline]] inline void RegisterNewInstanceWithProbe(RuntimeObject* object, RuntimeClass* objectClass) {
  RegisterNewInstance(object, objectClass);
  if (VIDurivoz_object__create_semaphore) [[unlikely]]
    live_objects::FireCreateProbe(object);
}

// Whether RuntimeNewObject runs no code for an instance of the class, whose instances are then `size` bytes, and
// `refusals`, what else the caller cannot go on with, is 0. The fields are read together, as one test, since a program
// may set them at any time; the size and whether the class is an interface lie side by side, and are one word.
[[gnu::always_inline]] inline bool IsBareClass(const RuntimeClass& objectClass, size_t size, uintptr_t refusals = 0) {
  static_assert(offsetof(RuntimeClass, isAnInterface) == offsetof(RuntimeClass, instanceSize) + sizeof(uint32_t) &&
                sizeof objectClass.isAnInterface == sizeof(uint32_t) && std::endian::native == std::endian::little);
  auto bits = [](auto* pointer) { return reinterpret_cast<uintptr_t>(pointer); };
  uint64_t sizeAndInterface;
  std::memcpy(&sizeAndInterface, &objectClass.instanceSize, sizeof sizeAndInterface);
  // The size apart: a comparison with the constant that the caller knows takes one instruction less than its bits.
  if (sizeAndInterface != size) return false;
  return !(bits(objectClass.superclass) | bits(objectClass.constructor) | refusals);
}
[[gnu::always_inline]] inline bool IsBareClass(const RuntimeClass* objectClass, size_t size, uintptr_t refusals = 0) {
  return objectClass && IsBareClass(*objectClass, size, refusals);
}
// RuntimeNewObject for such a class, with the same count, place in the list and probe, but the data after the header
// left for the caller to fill. Null, after raising, when memory runs out. Inlined where boxes are made.
[[gnu::always_inline]] inline RuntimeObject* NewBareInstance(RuntimeClass* objectClass) {
  auto* object = static_cast<RuntimeObject*>(AllocateSmallBlock(objectClass->instanceSize));
  if (!object) [[unlikely]] {
    RaiseAllocationFailure();
    return nullptr;
  }
  RegisterNewInstanceWithProbe(object, objectClass);
  return object;
}

// NewBareInstance where that takes no call: IsBareClass accepts the class with `size`, a freed block of the size is at
// hand and no tracer listens. Else null, with nothing done, and NewBareInstance, or RuntimeNewObject, is the way.
[[gnu::always_inline]] inline RuntimeObject* NewBareInstanceWithoutCalls(RuntimeClass& objectClass, size_t size) {
  if (!IsBareClass(objectClass, size, VIDurivoz_object__create_semaphore)) [[unlikely]]
    return nullptr;
  auto* object = static_cast<RuntimeObject*>(TakeFreedSmallBlock(size));
  if (object) [[likely]]
    RegisterNewInstance(object, &objectClass);
  return object;
}
[[gnu::always_inline]] inline RuntimeObject* NewBareInstanceWithoutCalls(RuntimeClass* objectClass, size_t size) {
  return objectClass ? NewBareInstanceWithoutCalls(*objectClass, size) : nullptr;
}

// The newest live object; `nextActive` leads to the older ones.
RuntimeObject* GetActiveObjectListHead();
int32_t CountAllocatedObjects();
// The live object at that place in the list, or null. Walking up or down costs one step a call.
RuntimeObject* RuntimeDebugNthObject(int32_t index);
// The object's identifier for the language: a token, the same while the object lives and never another's; 0 for null.
int32_t ObjectToken(RuntimeObject* object);

// Called by a finalizer: `destroy` runs on the object once every level's finalizer has run, before the monitor sees it
// and its weak references are cleared. The most derived level's call counts, so that a record's C++ members are
// destroyed once, and after the superclass's finalizer that may still use them. Outside the object's finalization it
// does nothing, so compiled code may call a finalizer on a live object. Gives the hook that will run, which is null
// outside the finalization, so that a check can see which one the finalizers chose.
RuntimeObjectHook DestroyAfterFinalizers(RuntimeObject* object, RuntimeObjectHook destroy);

// Told by the weak references whether any exists: while one does, an object at count 0 looks for its own.
void NoteWeakRefsExist(bool exist);

// A class whose destructor gives back memory of the library's own and runs no program code, and whose finalizer does
// no more than it again: while the class keeps both, no superclass, and its own event table, an instance leaves by one
// call of the destructor, without the steps that code run on the way out needs. `objectClass` is where the class is
// kept, null until made; a null `objectClass` forgets it. While an instance's `copy` is null, its `text` is all that
// the destructor gives back, and the instance leaves as a box without hooks does, once the text is let go.
struct QuietDestructor {
  RuntimeClass* const* objectClass;
  RuntimeObjectHook destructor, finalizer;
  string RuntimeObject::*text;
  const wchar_t* RuntimeObject::*copy;
};
void SetQuietDestructor(const QuietDestructor& quiet);

// A class without a destructor whose finalizer, for some instances, gives back memory of the library's own and runs no
// program code: while the class keeps that finalizer, no destructor, no superclass, and its own event table, an
// instance leaves by one call of `release`, which does what the finalizer would and is true for such an instance, and
// for any other does nothing and is false. Set once, before any instance is released.
struct QuietFinalizer {
  const RuntimeClass* objectClass;
  RuntimeObjectHook finalizer;
  bool (*release)(RuntimeObject* object);
};
void SetQuietFinalizer(const QuietFinalizer& quiet);

// The monitor sees every object after its finalizers, just before it is freed. Null removes it.
void SetObjectDestructionMonitor(RuntimeObjectHook monitor);

}  // namespace duzevu
