// Run-time classes and their objects: the records that a compiled program fills, counting, casts, events, delegates
// and weak references.

#ifndef DUZEVU_OBJECTS_H
#define DUZEVU_OBJECTS_H

#include "duzevu/api.h"
#include "duzevu/strings.h"

// A built-in or plug-in class as a compiler sees it. Objects are made from the RuntimeClass of the same name.
DUZEVU_OPAQUE(ObjectDefinition);

// ---- Records. Each text in them holds one reference. ----

typedef struct RuntimeAttribute {
  stringStorage* name;
  stringStorage* value;
  void* reserved;
} RuntimeAttribute;

// What method, event and property rows start with.
typedef struct RuntimeMember {
  stringStorage* name;
  uint32_t flags;
  int32_t attributeCount;
  RuntimeAttribute* attributes;
} RuntimeMember;

// The flags of a method row.
enum { kMethodShared = 2, kMethodAssigns = 4, kMethodParamArray = 8 };

DUZEVU_BEGIN_RECORD(RuntimeMethod, RuntimeMember)
  stringStorage* signature;  // name, "%", the result's type code, "%", the parameters' type codes
  RuntimeCode code;
  void* reserved;
DUZEVU_END_RECORD

DUZEVU_BEGIN_RECORD(RuntimeEvent, RuntimeMember)
  RuntimeCode code;         // the handler, or null
  RuntimeObject* delegate;  // counted; what a handler added at run time belongs to
DUZEVU_END_RECORD

DUZEVU_BEGIN_RECORD(RuntimeProperty, RuntimeMember)
  stringStorage* typeCode;
  intptr_t argument;  // handed to both accessors
  RuntimeCode getter;
  RuntimeCode setter;
  void* reserved[2];
DUZEVU_END_RECORD

typedef struct RuntimeInterface {
  RuntimeClass* interfaceClass;
  int32_t methodCount;
  RuntimeCode* methods;  // in the interface's order
} RuntimeInterface;

typedef void (*RuntimeObjectHook)(RuntimeObject* object);

// One heap block: this record, `interfaceCount` RuntimeInterface entries, then the rows. Inherited rows come first.
struct RuntimeClass {
  RuntimeClass* next;  // in the class list, newest first
  RuntimeClass* superclass;
  stringStorage* name;
  uint32_t instanceSize;  // with the object header
  uint32_t isAnInterface;
  RuntimeObjectHook constructor;  // run root first
  RuntimeObjectHook destructor;   // run at count 0, root last; may keep the object alive by taking a reference
  RuntimeObjectHook finalizer;    // run once destruction is certain, root last
  int32_t vtableSize;
  RuntimeCode* vtable;
  // clang-format off
  struct { int32_t count; RuntimeMethod* rows; } methods;
  struct { int32_t count; RuntimeEvent* rows; } events;
  struct { int32_t count; RuntimeProperty* rows; } properties;
  struct { int32_t count; RuntimeAttribute* rows; } attributes;
  // clang-format on
  int32_t interfaceCount;
};

// The header of every object; the instance data follows it.
struct RuntimeObject {
  RuntimeCode* vtable;
  RuntimeClass* classPtr;
  RuntimeEvent* eventTable;  // the class's rows until the object gets a handler of its own
  int32_t refCount;          // 0: uncounted, never destroyed
  RuntimeObject* prevActive;
  RuntimeObject* nextActive;
};

// An object of the program's class "WeakRef", whose finalizer must call UnregisterWeakRef.
DUZEVU_BEGIN_RECORD(WeakRefObject, RuntimeObject)
  WeakRefObject* mNextWeakRef;  // the next one with the same target
  RuntimeObject* mTarget;       // not counted
DUZEVU_END_RECORD

DUZEVU_BEGIN_RECORD(RuntimeDelegate, RuntimeObject)
  RuntimeCode entry;         // the program's own; only stored
  RuntimeCode code;          // the target method
  RuntimeObject* target;     // counted; a WeakRefObject when `weak` is set
  stringStorage* signature;  // names the delegate type
  uint8_t weak;
DUZEVU_END_RECORD

// ---- Classes. Class results are not counted. ----

// A zeroed class at the head of the class list, with the superclass's rows copied in; the caller fills the rest.
// The counts include what is inherited, and tableSize must be 0. Without memory it raises NilObjectException.
DUZEVU_API RuntimeClass* RuntimeNewClass(RuntimeClass* superclass, int32_t methodCount, int32_t interfaceCount,
                                         int32_t eventCount, int32_t tableSize, int32_t propertyCount,
                                         int32_t attributeCount);
// Unlinks and frees a class that has no instances left.
DUZEVU_API void RuntimeDestroyClass(RuntimeClass* it);
// Gives the member row `offset` bytes after `base` a zeroed table of attributes, and returns the table.
DUZEVU_API RuntimeAttribute* RuntimeAllocateAttributeTable(void* base, int32_t offset, int32_t count);
// A zeroed table for a class's `vtable` or an interface entry; null for no slots.
DUZEVU_API RuntimeCode* RuntimeNewVtable(int32_t slots);
// The newest class.
DUZEVU_API RuntimeClass* RuntimeGetClassList(void);
// The run-time class that the program made for the built-in or plug-in class of that name. The name must name a class
// definition, so a class of the program's own is not found; the class is then the one of the same name in the class
// list, matched ignoring case. Null when no definition has the name or the program made no class of it: this makes
// none.
DUZEVU_API RuntimeClass* RuntimeLookupClass(stringStorage* name);

// ---- Objects ----

// A new zeroed instance whose constructors have run. A nil class or no memory raises NilObjectException.
DUZEVU_API RuntimeObject* RuntimeNewObject(RuntimeClass* objectClass);
// RuntimeNewObject of the definition's run-time class. When the program made no class of that name, it reports "no
// run-time class" and the name, and raises NilObjectException with that message.
DUZEVU_API RuntimeObject* CreateInstance(ObjectDefinition* definition);
// Add and drop a reference; the last one destroys the object. Nil and uncounted objects are left alone.
DUZEVU_API void RuntimeLockObject(RuntimeObject* object);
DUZEVU_API void RuntimeUnlockObject(RuntimeObject* object);
// The counting of an assignment: locks the new value, then unlocks the old one.
DUZEVU_API void RuntimeLockUnlockObjects(RuntimeObject* newObject, RuntimeObject* oldObject);
// The object's class; null for Nil.
DUZEVU_API RuntimeClass* RuntimeClassOf(RuntimeObject* object);
// Whether the object is of the class or implements the interface. Nil is of no class; any object is of the nil class.
DUZEVU_API uint8_t RuntimeObjectIsa(RuntimeObject* object, RuntimeClass* objectClass);
// The object when it is of the class, else IllegalCastException. With a nil class the result carries no reference.
DUZEVU_API RuntimeObject* RuntimeCheckCast(RuntimeObject* object, RuntimeClass* objectClass);
// The object's methods for exactly that interface, owned by its class; else IllegalCastException.
DUZEVU_API RuntimeCode* RuntimeLookupInterfaceVtable(RuntimeObject* object, RuntimeClass* interfaceClass);
// Sets properties from packed items: a name, a separator byte, and a big-endian value of the property's type.
DUZEVU_API void RuntimeMassPropertySetter(RuntimeObject* object, stringStorage* packed);

// Call a function that takes and returns integer or pointer words only.
DUZEVU_API intptr_t RuntimeGenericInvoker(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c);
DUZEVU_API intptr_t RuntimeGenericGetter(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c);
DUZEVU_API intptr_t RuntimeGenericSetter(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c, intptr_t d);

// ---- Weak references ----

// Points a fresh weak reference at the target; a nil target does nothing. Without room to list a first reference to
// the target, it raises OutOfMemoryException and the reference points at nothing.
DUZEVU_API void RegisterWeakRef(WeakRefObject* ref, RuntimeObject* target);
// Points it at nothing again.
DUZEVU_API void UnregisterWeakRef(WeakRefObject* ref);
// The target, or Nil once its destruction is certain.
DUZEVU_API RuntimeObject* ResolveWeakRef(WeakRefObject* ref);

// ---- Events ----

// AddHandler: fills the object's event row `index`. An event that is already handled raises RuntimeException.
DUZEVU_API void RuntimeAddEventHandler(RuntimeObject* target, int32_t index, RuntimeCode code, RuntimeObject* delegate);
// RemoveHandler: empties the row when it holds this code and a delegate for the same method.
DUZEVU_API void RuntimeRemoveEventHandler(RuntimeObject* target, int32_t index, RuntimeCode code,
                                          RuntimeObject* delegate);
// AddHandler for the last event of that name, without a delegate.
DUZEVU_API void RuntimeInstallInstanceEventHandler(RuntimeObject* target, stringStorage* eventName, RuntimeCode code);
// Whether the object handles the event that the named class, one of its ancestors, defines or inherits.
DUZEVU_API uint8_t RuntimeIsEventHandled(RuntimeObject* target, stringStorage* className, stringStorage* eventName);

// ---- Delegates ----

// A new RuntimeDelegate. A null entry or code raises NilObjectException.
DUZEVU_API RuntimeObject* RuntimeCreateDelegate(RuntimeCode entry, RuntimeCode code, RuntimeObject* target,
                                                stringStorage* signature, uint8_t weak);
// Whether the object is a delegate of that type.
DUZEVU_API uint8_t RuntimeDelegateIsA(RuntimeObject* object, stringStorage* signature);
// The object when it is Nil or a delegate of that type, else IllegalCastException.
DUZEVU_API RuntimeObject* RuntimeCheckDelegateCast(RuntimeObject* object, stringStorage* signature);
// Whether both have the same method and target. Two weak delegates are never equal.
DUZEVU_API uint8_t RuntimeCompareDelegates(RuntimeObject* a, RuntimeObject* b);
// The name of the target method, or its address as "&h" and hexadecimal digits.
DUZEVU_API stringStorage* DelegateTargetGetter(RuntimeObject* delegate);

// ---- The "Runtime" module. Index 0 is the newest live object; no object at an index gives 0 or "". ----

// The number of live objects.
DUZEVU_API int32_t RuntimeDebugObjectCount(void);
// A number that stays the same while the object lives, never 0.
DUZEVU_API int32_t RuntimeDebugObjectID(int32_t index);
// The name of the object's class, and the count of its references.
DUZEVU_API stringStorage* RuntimeDebugObjectClass(int32_t index);
DUZEVU_API int32_t RuntimeDebugObjectRefs(int32_t index);
// The process's private resident memory in bytes, at most 2^31 - 1.
DUZEVU_API int32_t RuntimeDebugMemoryUsed(void);

#endif
