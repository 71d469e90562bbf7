/*
 * Gives a program the resources of one file, or of the resource chain, looked up by type together
 * with an ID, a name or an index. The object holds just a file number; the functions wrap it in a
 * ResourceView for the length of a call and turn what they find into strings and numbers. Type
 * codes pass through StringToMacType on the way in, and contents come back through DataOf. The
 * object closes its file on Close or in its finalizer, whichever comes first.
 */
#include "files/streams/resource_fork.h"

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "streams/file_types.h"

namespace duzevu {
namespace {

// A view is made afresh from the current number, so a change of fork->file, as in Close, takes
// effect with the next call.
ResourceView ResourcesOf(ResourceForkObject* fork) { return ResourceView(fork->file); }

// Finds a resource by its zero-based place among those of its type, and gives null outside that
// range. The view is gone once the list is built, so the pointers must lead to storage that
// outlives it.
const Resource* ResourceAt(ResourceForkObject* fork, const string& type, int32_t index) {
  std::vector<const Resource*> resources = ResourcesOf(fork).OfType(StringToMacType(type));
  return index >= 0 && index < std::ssize(resources) ? resources[index] : nullptr;
}

stringStorage* DataOf(const Resource* resource) {
  // A missing resource and one too long for a string both come back as null.
  if (!resource || std::ssize(resource->data) > string::kMaxLength) return nullptr;
  // Resource contents can be any bytes, so the string claims no encoding.
  return string(resource->data, kEncodingUnknown).ExtractStringStorage();
}

}  // namespace

ObjectDefinition* ResourceForkClass() {
  return DefineClass<ResourceForkObject>("ResourceFork", [](auto& table) {
    table.Finalizer(LINK(ResourceForkDestructor));
    table.Property("TypeCount", integerType, LINK(resourceForkTypeCount));

    // These parameters are built once and shared by the entries below, so renaming one here
    // renames it in each of them.
    auto type = Param("ResourceType", stringType), name = Param("Name", stringType);
    auto id = Param("ID", integerType), index = Param("Index", integerType);
    table.Sub("Close", LINK(resourceForkClose));
    table.Function("ResourceType", stringType, LINK(resourceForkResourceType), index);
    table.Function("GetResource", stringType, LINK(resourceForkGetResource), type, id);
    table.Function("GetNamedResource", stringType, LINK(resourceForkGetNamedResource), type, name);
    table.Function("ResourceCount", integerType, LINK(resourceForkResourceCount), Param("Str", stringType));
    table.Function("ResourceID", integerType, LINK(resourceForkResourceID), type, index);
    table.Function("ResourceName", stringType, LINK(resourceForkResourceName), type, id);
    table.Sub("AddResource", LINK(resourceForkAddResource), Param("data", stringType), type, id, name);
    table.Sub("RemoveResource", LINK(resourceForkRemoveResource), type, id);
    table.Function("GetHandle", integerType, LINK(resourceForkGetHandle), type, id);
    table.Sub("ReleaseHandle", LINK(resourceForkReleaseHandle), Param("handle", integerType));
    // With two links the function can be read and also assigned to; the setter receives the same
    // type and ID, followed by the new value.
    table.Function("ResourceLocked", booleanType, LINK(resourceForkGetLocked), LINK(resourceForkSetLocked), type, id);
    table.Function("ResourceProtected", booleanType, LINK(resourceForkGetProtected), LINK(resourceForkSetProtected),
                   type, id);
    table.Function("ResourcePreload", booleanType, LINK(resourceForkGetPreload), LINK(resourceForkSetPreload), type,
                   id);
    table.Function("ResourcePurgeable", booleanType, LINK(resourceForkGetPurgeable), LINK(resourceForkSetPurgeable),
                   type, id);
    table.Function("ResourceSysHeap", booleanType, LINK(resourceForkGetSysHeap), LINK(resourceForkSetSysHeap), type,
                   id);
  });
}

void CreateResourceForkClass() { addIntrinsicClass(ResourceForkClass); }

// Takes charge of the file from the moment of the call: when no object can be made to own it, the
// file is closed here, as the caller is left with just a null and would leave it open.
Ref<ResourceForkObject> NewResourceFork(ResourceFileNumber file) {
  if (file == kNoResourceFile) return nullptr;
  auto fork = NewInstance<ResourceForkObject>(ResourceForkClass());
  if (fork) {
    fork->file = file;
  } else {
    CloseResourceFile(file);
  }
  return fork;
}

}  // namespace duzevu

using namespace duzevu;

// The number of a file that resourceForkClose leaves open, even when a fork object refers to it.
int16_t gApplResFile = 0;

// The fork stands for the resource chain instead of a file opened for it.
ResourceForkObject* appResourceForkGetter() { return NewResourceFork(kResourceChain).Detach(); }

void resourceForkClose(ResourceForkObject* fork) {
  // The number is swapped for kNoResourceFile as the file is closed, so the finalizer does not
  // close it a second time after a Close by the program; for that, kNoResourceFile must not be
  // positive. The number may by then belong to another file.
  if (fork->file > 0 && fork->file != gApplResFile) CloseResourceFile(std::exchange(fork->file, kNoResourceFile));
}

void ResourceForkDestructor(ResourceForkObject* fork) { resourceForkClose(fork); }

int32_t resourceForkTypeCount(ResourceForkObject* fork) { return ResourcesOf(fork).Types().size(); }

stringStorage* resourceForkResourceType(ResourceForkObject* fork, int32_t index) {
  // A closed fork gives null, whereas a bad index in an open one gives a string of four zero
  // bytes.
  if (fork->file == kNoResourceFile) return nullptr;
  std::vector<uint32_t> types = ResourcesOf(fork).Types();
  // A type holds its first character in the highest byte, so on a little-endian host it lies in
  // memory backwards. PICT is 0x50494354 and lies there as 54 43 49 50; after the swap the buffer
  // reads 50 49 43 54.
  uint32_t bigEndian = index >= 0 && index < std::ssize(types) ? ByteSwapped(types[index]) : 0;
  return string::ConstructFromBuffer(&bigEndian, sizeof bigEndian).ExtractStringStorage();
}

int32_t resourceForkResourceCount(ResourceForkObject* fork, stringStorage* type) {
  return ResourcesOf(fork).OfType(StringToMacType(type)).size();
}

int32_t resourceForkResourceID(ResourceForkObject* fork, stringStorage* type, int32_t index) {
  const Resource* resource = ResourceAt(fork, type, index);
  // 0 is also the answer for an index out of range, so check the index against ResourceCount
  // before relying on the ID.
  return resource ? resource->id : 0;
}

stringStorage* resourceForkResourceName(ResourceForkObject* fork, stringStorage* type, int32_t index) {
  const Resource* resource = ResourceAt(fork, type, index);
  return resource ? string(resource->name, kEncodingASCII).ExtractStringStorage() : nullptr;
}

stringStorage* resourceForkGetResource(ResourceForkObject* fork, stringStorage* type, int32_t id) {
  return DataOf(ResourcesOf(fork).Find(StringToMacType(type), id));
}

stringStorage* resourceForkGetNamedResource(ResourceForkObject* fork, stringStorage* type, stringStorage* name) {
  // The name is handed over as bytes, without its encoding, so the same name in another encoding
  // may not match.
  return DataOf(ResourcesOf(fork).FindNamed(StringToMacType(type), BytesOf(name)));
}

void resourceForkAddResource(ResourceForkObject* fork, stringStorage* data, stringStorage* type, int32_t id,
                             stringStorage* name) {
  // The resource gets its own copies of name and data, so the strings passed in may go away
  // afterwards. The ID keeps 16 bits: 40000 would be stored as -25536, so stay within -32768 to
  // 32767.
  ResourcesOf(fork).Add({.type = StringToMacType(type),
                         .id = static_cast<int16_t>(id),
                         .name = std::string(BytesOf(name)),
                         .data = std::string(BytesOf(data))});
}

void resourceForkRemoveResource(ResourceForkObject* fork, stringStorage* type, int32_t id) {
  ResourcesOf(fork).Remove(StringToMacType(type), id);
}

int32_t resourceForkGetHandle(ResourceForkObject* fork, stringStorage* type, int32_t id) {
  return ResourcesOf(fork).GetHandle(StringToMacType(type), id);
}

// The handle alone says what to release, so the fork it came from plays no part.
void resourceForkReleaseHandle(ResourceForkObject*, int32_t handle) { ReleaseResourceHandle(handle); }

// Defines the getter and setter of one attribute; Name completes both function names and the
// kResource constant of its bit. The getter's && yields 0 or 1 whichever bit the mask has, and a
// resource that is not found reads as 0.
#define RESOURCE_ATTRIBUTE(Name)                                                                      \
  uint8_t resourceForkGet##Name(ResourceForkObject* fork, stringStorage* type, int32_t id) {          \
    const Resource* resource = ResourcesOf(fork).Find(StringToMacType(type), id);                     \
    return resource && (resource->attributes & kResource##Name);                                      \
  }                                                                                                   \
  void resourceForkSet##Name(ResourceForkObject* fork, stringStorage* type, int32_t id, uint8_t on) { \
    ResourcesOf(fork).SetAttribute(StringToMacType(type), id, kResource##Name, on);                   \
  }

RESOURCE_ATTRIBUTE(Locked)
RESOURCE_ATTRIBUTE(Protected)
RESOURCE_ATTRIBUTE(Preload)
RESOURCE_ATTRIBUTE(Purgeable)
RESOURCE_ATTRIBUTE(SysHeap)

void resourceForkAddPicture() {}
RuntimeObject* resourceForkGetPicture() { return nullptr; }
RuntimeObject* resourceForkGetNamedPicture() { return nullptr; }
RuntimeObject* resourceForkGetSound() { return nullptr; }
RuntimeObject* resourceForkGetCicn() { return nullptr; }
RuntimeObject* resourceForkGetIcl() { return nullptr; }
RuntimeObject* resourceForkGetIcs() { return nullptr; }
RuntimeObject* resourceForkGetCursor() { return nullptr; }
