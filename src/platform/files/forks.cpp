/*
 * Keeps open files in one shared table and lets callers work on them by number. FSOpenFile64 and
 * CreateFork obtain a descriptor and hand it to Enter, which stores it with its right to write and
 * a mark of 0. The later calls go through WithFork, which finds the entry and runs a small
 * operation on it. An entry stays until FSClose64 removes it.
 */
#include "platform/files/forks.h"

#include <fcntl.h>

#include "base/immortal.h"
#include "platform/files/numbered_table.h"
#include "platform/files/system_calls.h"

namespace duzevu {
namespace {

struct Fork {
  FileDescriptor file;
  bool writable;
  // Kept here and not in the descriptor, because ReadAt and WriteAt take an explicit position.
  uint64_t mark = 0;
};

Immortal<NumberedTable<Fork>> sForks;

FileResult<ForkNumber> Enter(FileResult<FileDescriptor> file, bool writable) {
  if (!file) return file.Status();
  return sForks->Add({std::move(*file), writable});
}

// The operation's return type must be able to hold kBadForkNumber, which is why FSGetFPos64 wraps
// the mark in a FileResult.
template <class Operation>
auto WithFork(ForkNumber number, Operation operation) -> std::invoke_result_t<Operation, Fork&> {
  Fork* fork = sForks->Find(number);
  if (!fork) return kBadForkNumber;
  return operation(*fork);
}

}  // namespace

FileResult<ForkNumber> FSOpenFile64(const CatalogItem& file, int permission) {
  if (permission < kForkRead || permission > kForkReadWrite) return kBadFileParameter;
  bool writable = permission != kForkRead;
  return Enter(OpenFileItem(file, writable ? O_RDWR : O_RDONLY), writable);
}

FileResult<ForkNumber> CreateFork(const CatalogItem& file, const ItemAttributes& attributes, mode_t mode) {
  return Enter(CreateFileItem(file, attributes, mode), true);
}

FileStatus FSClose64(ForkNumber number) {
  FileStatus status = WithFork(number, [](Fork& fork) { return CloseFile(std::move(fork.file)); });
  // The descriptor has been moved out by now, so the entry must go whatever the status was. For an
  // unknown number this erases nothing.
  sForks->Remove(number);
  return status;
}

FileResult<size_t> FSRead64(ForkNumber number, std::span<char> buffer) {
  return WithFork(number, [&](Fork& fork) {
    auto count = ReadAt(fork.file.get(), fork.mark, buffer);
    // A failure adds 0. A short read moves the mark by what arrived: 30 bytes at mark 100 give
    // 130.
    fork.mark += count.value_or(0);
    return count;
  });
}

FileStatus FSWrite64(ForkNumber number, std::string_view bytes) {
  return WithFork(number, [&](Fork& fork) {
    FileStatus status = fork.writable ? WriteAt(fork.file.get(), fork.mark, bytes) : kForkNotWritable;
    if (status == kFileOK) fork.mark += bytes.size();
    return status;
  });
}

FileStatus CheckForkWritable(ForkNumber number) {
  return WithFork(number, [](Fork& fork) { return fork.writable ? kFileOK : kForkNotWritable; });
}

FileResult<uint64_t> FSGetFPos64(ForkNumber number) {
  return WithFork(number, [](Fork& fork) { return FileResult<uint64_t>(fork.mark); });
}

FileStatus FSSetFPos64(ForkNumber number, uint64_t position) {
  return WithFork(number, [&](Fork& fork) {
    // The system calls take signed 64-bit offsets, so a larger position would turn negative.
    if (position > INT64_MAX) return kBadFilePosition;
    fork.mark = position;
    return kFileOK;
  });
}

FileResult<uint64_t> FSGetEOF64(ForkNumber number) {
  return WithFork(number, [](Fork& fork) { return LengthOfOpenFile(fork.file.get()); });
}

FileStatus FSSetEOF64(ForkNumber number, uint64_t length) {
  return WithFork(number, [&](Fork& fork) {
    return fork.writable ? StatusOfCall(sys::ftruncate(fork.file.get(), length)) : kForkNotWritable;
  });
}

FileStatus SyncFork(ForkNumber number) {
  return WithFork(number, [](Fork& fork) { return StatusOfCall(sys::fdatasync(fork.file.get())); });
}

}  // namespace duzevu
