// The bytes of a resource file (see docs/files.md).

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duzevu {

enum ResourceAttribute : uint8_t {
  kResourcePreload = 4,
  kResourceProtected = 8,
  kResourceLocked = 16,
  kResourcePurgeable = 32,
  kResourceSysHeap = 64,
};

struct Resource {
  static constexpr size_t kMaxNameLength = 255;

  uint32_t type = 0;
  int16_t id = 0;
  uint8_t attributes = 0;
  std::string name;
  std::string data;
};

// Resources of one type stand together.
using ResourceList = std::vector<std::shared_ptr<Resource>>;

// Empty for bytes that are no sound resource file.
std::optional<ResourceList> DecodeResources(std::string_view bytes);

// Whether the format's 16- and 24-bit offsets can reach them all.
bool ResourcesFit(const ResourceList& resources);
// Only for resources that fit.
std::string EncodeResources(const ResourceList& resources);

}  // namespace duzevu
