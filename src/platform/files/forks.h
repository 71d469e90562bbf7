// Open data forks by reference number, the form in which programs pass them around. Reads and writes happen at the
// fork's mark and move it. A number that is not open gives kBadForkNumber.

#pragma once

#include "platform/files/open_file.h"

namespace duzevu {

using ForkNumber = int16_t;
inline constexpr ForkNumber kNoFork = -1;

// Whoever may write may also read, and holds the file's flock.
enum ForkPermission { kForkRead = 1, kForkWrite = 2, kForkReadWrite = 3 };

FileResult<ForkNumber> FSOpenFile64(const CatalogItem& file, int permission);
// CreateFileItem, with the new file as a writable fork.
FileResult<ForkNumber> CreateFork(const CatalogItem& file, const ItemAttributes& attributes,
                                  mode_t mode = kSharedFileMode);
// The number is free afterwards, even after a failure.
FileStatus FSClose64(ForkNumber fork);

// Gives the count, which is short at the end of the fork.
FileResult<size_t> FSRead64(ForkNumber fork, std::span<char> buffer);
FileStatus FSWrite64(ForkNumber fork, std::string_view bytes);
// What FSWrite64 would answer for the fork's right to write, without writing.
FileStatus CheckForkWritable(ForkNumber fork);

// The mark may lie beyond the end.
FileResult<uint64_t> FSGetFPos64(ForkNumber fork);
FileStatus FSSetFPos64(ForkNumber fork, uint64_t position);
FileResult<uint64_t> FSGetEOF64(ForkNumber fork);
FileStatus FSSetEOF64(ForkNumber fork, uint64_t length);

// Waits until what was written is on the disk.
FileStatus SyncFork(ForkNumber fork);

}  // namespace duzevu
