// Real files for tests.

#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/catalog_item.h"
#include "platform/files/resource_format.h"

namespace duzevu {

// A new empty folder that goes away with all it holds.
class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  CatalogItem Item(const std::filesystem::path& name) const {
    return CatalogItem::AtPath((path_ / name).native()).value();
  }

 private:
  std::filesystem::path path_;
};

// Stands in for a full disk: while it lives, writing beyond that size fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(size_t bytes);
  FileSizeLimit(const FileSizeLimit&) = delete;
  ~FileSizeLimit();

 private:
  rlimit before_;
};

// Empty when the file cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Makes the folders that are missing.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// A resource file in the folder, holding the resource and open in the resource chain as the program's own would be.
// False when it cannot be made.
bool OpenResourcesHolding(const TemporaryFolder& folder, Resource resource);

// Something that the build made: "libduzevu.so", "examples/tour", or "tests/NAME" for tests/support/programs/NAME.cpp.
std::filesystem::path Built(std::string_view name);

// The bytes of tests/support/hostile/NAME: an input that once did harm, kept to be read again by tests and fuzzing.
std::string HostileInput(std::string_view name);

}  // namespace duzevu
