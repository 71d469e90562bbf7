// An ordered list of records of any length, kept in two anonymous temporary files and reached by number. Only the
// count is held in memory. The list stores where each record starts; its user writes and reads the records through
// the stream that it hands out.

#pragma once

#include <cstdint>
#include <memory>

#include "streams/data_file.h"

namespace duzevu {

struct ListChunk {
  int32_t count = 0;
  std::unique_ptr<DataFile> index;  // each record's start, 32 bits in host order
  std::unique_ptr<DataFile> data;   // the records back to back
};

// A list whose files cannot be made holds no record: every call then gives null, and the count stays 0.
std::unique_ptr<ListChunk> newListChunk();
// Appends a record and gives the data stream at its start, for the caller to write the record; null, with the count
// unchanged, when a file fails or the data has grown past the reach of the 32-bit offsets.
RandomAccessMechanism* addListChunk(ListChunk* list);
// The data stream at record `index`, from 0; null outside the records or when a file fails.
RandomAccessMechanism* getListChunk(ListChunk* list, int32_t index);
// Where record `index` starts; 0 outside the records or when the index file fails.
uint32_t getListChunkOffset(ListChunk* list, int32_t index);
// 0 for null.
inline int32_t listChunkCount(const ListChunk* list) { return list ? list->count : 0; }
// The data stream, wherever it stands; null without one.
inline RandomAccessMechanism* getChunkStorage(ListChunk* list) { return list ? list->data.get() : nullptr; }

}  // namespace duzevu
