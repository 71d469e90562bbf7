// Records back to back in one file, and their start offsets in the other.

#include "database/list_chunk.h"

#include <limits>

namespace duzevu {

namespace {

// Entry `index` lies at byte 4 * index: record 3 has its offset at byte 12. The product is taken
// in 64 bits because it passes the 32-bit range long before the count does.
bool ReadOffset(ListChunk* list, int32_t index, uint32_t* offset) {
  return list && list->index && index >= 0 && index < list->count && list->index->SeekFromStart(uint64_t{4} * index) &&
         list->index->ReadExactly(offset, sizeof *offset);
}

}  // namespace

std::unique_ptr<ListChunk> newListChunk() {
  auto list = std::make_unique<ListChunk>();
  list->index = DataFile::CreateTemporaryFile(nullptr);
  list->data = DataFile::CreateTemporaryFile(nullptr);
  return list;
}

RandomAccessMechanism* addListChunk(ListChunk* list) {
  if (!list || !list->index || !list->data || list->count == std::numeric_limits<int32_t>::max()) return nullptr;
  // The new record starts where the data now ends, so the caller must finish writing one record
  // before adding the next.
  uint64_t length = list->data->GetLength();
  // An offset that wrapped would make the record read as another one.
  if (length > std::numeric_limits<uint32_t>::max()) return nullptr;
  uint32_t offset = static_cast<uint32_t>(length);
  if (!list->data->SeekFromStart(length) || !list->index->SeekFromStart(uint64_t{4} * list->count) ||
      !list->index->WriteData(&offset, sizeof offset))
    return nullptr;
  // Counted only once its offset is written; after a failure the next call reuses the same slot.
  list->count += 1;
  return list->data.get();
}

RandomAccessMechanism* getListChunk(ListChunk* list, int32_t index) {
  uint32_t offset = 0;
  if (!list || !list->data || !ReadOffset(list, index, &offset) || !list->data->SeekFromStart(offset)) return nullptr;
  return list->data.get();
}

uint32_t getListChunkOffset(ListChunk* list, int32_t index) {
  uint32_t offset = 0;
  // 0 is also the true offset of the first record, so it does not by itself signal failure.
  return ReadOffset(list, index, &offset) ? offset : 0;
}

}  // namespace duzevu
