/*
 * Lets a program inspect its live objects and memory use through a module. The functions take a
 * place in the list of live objects, newest first, and look it up afresh at each call, so an index
 * may mean another object once one has been made or destroyed.
 */
#include "core/objects/runtime_module.h"

#include <algorithm>

#include "core/definitions/class_table.h"
#include "core/objects/objects.h"
#include "platform/processes/resident_memory.h"

namespace duzevu {

ObjectDefinition* RuntimeDebugClass() {
  return DefineModule("Runtime", [](ModuleTable& table) {
    table.Property("ObjectCount", integerType, LINK(RuntimeDebugObjectCount));
    table.Property("MemoryUsed", integerType, LINK(RuntimeDebugMemoryUsed));
    table.Function("ObjectID", integerType, LINK(RuntimeDebugObjectID), Param("Index", integerType));
    table.Function("ObjectClass", stringType, LINK(RuntimeDebugObjectClass), Param("Index", integerType));
    table.Function("ObjectRefs", integerType, LINK(RuntimeDebugObjectRefs), Param("Index", integerType));
  });
}

}  // namespace duzevu

using namespace duzevu;

int32_t RuntimeDebugObjectCount() { return CountAllocatedObjects(); }

int32_t RuntimeDebugObjectID(int32_t index) { return ObjectToken(RuntimeDebugNthObject(index)); }

stringStorage* RuntimeDebugObjectClass(int32_t index) {
  RuntimeObject* object = RuntimeDebugNthObject(index);
  if (!object) return nullptr;
  Require(object->classPtr, "defn");
  return string(object->classPtr->name).ExtractStringStorage();
}

// Looking takes no reference, so the count is not raised by the call itself.
int32_t RuntimeDebugObjectRefs(int32_t index) {
  RuntimeObject* object = RuntimeDebugNthObject(index);
  return object ? object->refCount : 0;
}

// Compared in 64 bits before narrowing: 3 GiB gives 2147483647, not a negative number.
int32_t RuntimeDebugMemoryUsed() { return std::min<uint64_t>(PrivateResidentBytes(), INT32_MAX); }
