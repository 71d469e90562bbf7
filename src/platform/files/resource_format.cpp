/*
 * Translates between the bytes of a resource file and a list of resources. A header gives the
 * place and length of a data section and a map; the map holds a list of types, then the references
 * of each type, then the names. Decoding goes through cursors that share one flag, so a bad offset
 * anywhere rejects the whole file. Encoding builds the sections separately and joins them, and
 * relies on ResourcesFit having been checked and on equal types standing together.
 */
#include "platform/files/resource_format.h"

#include "base/byte_order.h"

namespace duzevu {
namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kDataStart = 256;
constexpr size_t kMapListOffsetsAt = 24;
constexpr size_t kMapHeaderSize = 28;
constexpr size_t kTypeEntrySize = 8;
constexpr size_t kReferenceSize = 12;
constexpr uint16_t kNoName = 0xFFFF;
constexpr uint32_t kMaxDataOffset = 0xFFFFFF;
constexpr int kAttributesShift = 24;

// Reads a section from an offset on. What lies outside reads as nothing and clears `sound`.
class Cursor {
 public:
  // An offset beyond the section clears the flag but leaves the cursor at the start. Later reads
  // may then return bytes from the wrong place, so no value counts until `sound` has been checked.
  Cursor(std::string_view section, size_t offset, bool& sound) : rest_(section), sound_(sound) { Bytes(offset); }

  std::string_view Bytes(size_t count) {
    if (count > rest_.size()) {
      sound_ = false;
      return {};
    }
    std::string_view bytes = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return bytes;
  }

  template <class T>
  T Number() {
    std::string_view bytes = Bytes(sizeof(T));
    return bytes.empty() ? 0 : LoadBigEndian<T>(bytes.data());
  }

  // Bytes after their count.
  template <class Count>
  std::string_view Counted() {
    return Bytes(Number<Count>());
  }

 private:
  std::string_view rest_;
  bool& sound_;
};

template <class T>
void Append(std::string& bytes, std::type_identity_t<T> value) {
  bytes.resize(bytes.size() + sizeof value);
  StoreBigEndian<T>(&bytes[bytes.size() - sizeof value], value);
}

// The number of resources in each run of one type.
std::vector<size_t> TypeRuns(const ResourceList& resources) {
  // Types A A B give 2 and 1. A type that came back after another one would start a second run.
  std::vector<size_t> runs;
  for (size_t i = 0; i < resources.size(); ++i) {
    if (i == 0 || resources[i]->type != resources[i - 1]->type) runs.push_back(0);
    ++runs.back();
  }
  return runs;
}

// The count of types and then 8 bytes for each: two types take 2 + 16 = 18 bytes.
size_t TypeListSize(size_t typeCount) { return sizeof(uint16_t) + typeCount * kTypeEntrySize; }

}  // namespace

std::optional<ResourceList> DecodeResources(std::string_view bytes) {
  bool sound = true;
  Cursor header(bytes, 0, sound);
  auto dataOffset = header.Number<uint32_t>(), mapOffset = header.Number<uint32_t>();
  // The header holds both offsets before both lengths, so these two lines must read their lengths
  // in this order.
  std::string_view data = Cursor(bytes, dataOffset, sound).Bytes(header.Number<uint32_t>());
  std::string_view map = Cursor(bytes, mapOffset, sound).Bytes(header.Number<uint32_t>());
  Cursor listOffsets(map, kMapListOffsetsAt, sound);
  size_t typesAt = listOffsets.Number<uint16_t>(), namesAt = listOffsets.Number<uint16_t>();

  // Entries that overlap could make a small file fill the memory, so nothing may be larger than the room it had.
  size_t dataSeen = 0, mostResources = map.size() / kReferenceSize;
  ResourceList resources;
  Cursor types(map, typesAt, sound);
  // Counts are stored less one. For a file without types 0xFFFF is stored, and adding one in 16
  // bits wraps to 0, so the loop is skipped.
  for (uint16_t typesLeft = types.Number<uint16_t>() + 1; sound && typesLeft > 0; --typesLeft) {
    auto type = types.Number<uint32_t>();
    // Here the sum is wider than 16 bits, so a stored 0xFFFF means 65536 references. A type that
    // is listed has at least one.
    size_t count = types.Number<uint16_t>() + 1;
    // Reference offsets count from the start of the type list, not from the start of the map.
    Cursor references(map, typesAt + types.Number<uint16_t>(), sound);
    for (; sound && count > 0; --count) {
      auto id = references.Number<int16_t>();
      auto nameOffset = references.Number<uint16_t>();
      auto place = references.Number<uint32_t>();
      // The last four bytes of a reference are not used, but must be passed to reach the next one.
      references.Number<uint32_t>();
      std::string_view name = nameOffset == kNoName ? "" : Cursor(map, namesAt + nameOffset, sound).Counted<uint8_t>();
      std::string_view content = Cursor(data, place & kMaxDataOffset, sound).Counted<uint32_t>();
      dataSeen += content.size();
      if (dataSeen > data.size() || resources.size() == mostResources) return std::nullopt;
      // The top byte of `place` is the attributes and the rest is the offset: 0x20000100 gives
      // kResourcePurgeable and offset 256.
      resources.push_back(std::make_shared<Resource>(Resource{type, id, static_cast<uint8_t>(place >> kAttributesShift),
                                                              std::string(name), std::string(content)}));
    }
  }
  if (!sound) return std::nullopt;
  return resources;
}

bool ResourcesFit(const ResourceList& resources) {
  size_t dataSize = 0, namesSize = 0;
  for (const auto& resource : resources) {
    // Only where a resource starts has to fit its offset field, so the last one may reach beyond
    // the limit. A name cannot start at 0xFFFF, because that value means no name.
    if (dataSize > kMaxDataOffset || (!resource->name.empty() && namesSize >= kNoName)) return false;
    dataSize += sizeof(uint32_t) + resource->data.size();
    if (!resource->name.empty()) namesSize += 1 + resource->name.size();
  }
  size_t namesAt = kMapHeaderSize + TypeListSize(TypeRuns(resources).size()) + resources.size() * kReferenceSize;
  // The 16-bit offset of the names also bounds the number of resources. With a single type the
  // references start at 28 + 10 = 38, so 5458 of them end at 65534 and one more would not fit.
  return namesAt <= UINT16_MAX && dataSize <= INT32_MAX;
}

std::string EncodeResources(const ResourceList& resources) {
  std::string types, references, names, data;
  std::vector<size_t> runs = TypeRuns(resources);
  // An empty list gives 0 - 1, which is stored as 0xFFFF and read back as no types.
  Append<uint16_t>(types, runs.size() - 1);
  size_t first = 0;
  for (size_t count : runs) {
    Append<uint32_t>(types, resources[first]->type);
    Append<uint16_t>(types, count - 1);
    // With two types and three resources in the first, the second type's references start at 18 +
    // 3 * 12 = 54.
    Append<uint16_t>(types, TypeListSize(runs.size()) + first * kReferenceSize);
    first += count;
  }
  for (const auto& resource : resources) {
    Append<int16_t>(references, resource->id);
    // The sizes of `names` and `data` so far are the offsets of what is appended next, so they
    // must be stored before the appending below.
    Append<uint16_t>(references, resource->name.empty() ? kNoName : names.size());
    Append<uint32_t>(references, uint32_t{resource->attributes} << kAttributesShift | data.size());
    Append<uint32_t>(references, 0);
    if (!resource->name.empty()) names += static_cast<char>(resource->name.size()) + resource->name;
    Append<uint32_t>(data, resource->data.size());
    data += resource->data;
  }

  size_t namesAt = kMapHeaderSize + types.size() + references.size();
  std::string file;
  // The fields are the data offset, the map offset, the data length and the map length, in the
  // order in which DecodeResources reads them.
  for (size_t field : {kDataStart, kDataStart + data.size(), data.size(), namesAt + names.size()}) {
    Append<uint32_t>(file, field);
  }
  // The map begins with a copy of the file header, then zeros up to its two list offsets.
  std::string mapHeader = file.substr(0, kHeaderSize);
  mapHeader.resize(kMapListOffsetsAt);
  Append<uint16_t>(mapHeader, kMapHeaderSize);
  Append<uint16_t>(mapHeader, namesAt);
  // Zeros fill the room up to kDataStart, where the header says that the data begins.
  file.resize(kDataStart);
  return std::move(file) + data + mapHeader + types + references + names;
}

}  // namespace duzevu
