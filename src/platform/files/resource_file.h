// Open resource files, by reference number. A file is read whole when it opens and written whole when it closes.

#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/files/catalog_item.h"
#include "platform/files/resource_format.h"

namespace duzevu {

using ResourceFileNumber = int16_t;
// Stands for all open files, the oldest first, which is the application's own.
inline constexpr ResourceFileNumber kResourceChain = 0;
inline constexpr ResourceFileNumber kNoResourceFile = -1;

enum class ResourceAccess { kReadOnly, kWriteIfAllowed };

// A file's resource fork.
FileResult<ResourceFileNumber> OpenResourceFork(const CatalogItem& file, ResourceAccess access);
// A plain file in the same layout, read-only.
FileResult<ResourceFileNumber> OpenResourceFile(const CatalogItem& file);
// Gives the file a fork without resources in place of the one it had. A missing file is made, with those codes.
FileStatus CreateResourceFork(const CatalogItem& file, uint32_t creator, uint32_t type);
// Writes the file if it was changed. The number is free afterwards, even after a failure.
FileStatus CloseResourceFile(ResourceFileNumber number);

// The resources of one file or of the chain; none for a number that is not open. What a look-up finds is borrowed until
// the next change, and null when there is none.
class ResourceView {
 public:
  explicit ResourceView(ResourceFileNumber number) : number_(number) {}

  std::vector<uint32_t> Types() const;
  std::vector<const Resource*> OfType(uint32_t type) const;
  const Resource* Find(uint32_t type, int16_t id) const;
  // Without regard to ASCII case.
  const Resource* FindNamed(uint32_t type, std::string_view name) const;

  // These two work on one writable file, not on the chain. Adding replaces the resource of that type and ID, and
  // changes nothing when it fails.
  bool Add(Resource resource) const;
  bool Remove(uint32_t type, int16_t id) const;
  // For a file that cannot be written, the change lasts while it is open.
  bool SetAttribute(uint32_t type, int16_t id, ResourceAttribute attribute, bool on) const;

  // A token for the Resource, or 0. It stays good, whatever else happens, until it is released or its file closes.
  int32_t GetHandle(uint32_t type, int16_t id) const;

 private:
  ResourceFileNumber number_;
};

// Any other value is ignored.
void ReleaseResourceHandle(int32_t token);

}  // namespace duzevu
