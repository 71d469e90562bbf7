/*
 * Creates data files of two kinds, one on stdio and one on a fork, and lists those that are alive.
 * The factories share Make, which hands out a file once its opening has succeeded. Constructor and
 * destructor keep the list, and FlushOpenDataFiles walks it at exit to write out what is still
 * buffered.
 */
#include "streams/data_file.h"

#include <cstdlib>
#include <vector>

#include "base/immortal.h"
#include "streams/fork_data_file.h"
#include "streams/stdio_data_file.h"

namespace duzevu {
namespace {

constinit Immortal<std::vector<DataFile*>> sOpenDataFiles;

// `open` gets the concrete type, since Open and Create are not in DataFile. After a failure the
// code is copied out before `file` is destroyed, which also takes it off the list.
template <class File, class Opening>
std::unique_ptr<DataFile> Make(int32_t* error, Opening open) {
  auto file = std::make_unique<File>();
  if (open(*file)) return file;
  if (error) *error = file->lastError_;
  return nullptr;
}

}  // namespace

void FlushOpenDataFiles() {
  for (DataFile* file : *sOpenDataFiles) file->FlushBuffer();
}

DataFile::DataFile() {
  // A function's static is set once, so the first file registers the handler and later ones do not
  // add another.
  [[maybe_unused]] static const bool flushesAtExit = std::atexit(FlushOpenDataFiles) == 0;
  sOpenDataFiles->push_back(this);
}

DataFile::~DataFile() { std::erase(*sOpenDataFiles, this); }

std::unique_ptr<DataFile> DataFile::OpenFromPath(const string& path, int mode, int32_t* error) {
  return Make<FilePointerDataFile>(error, [&](auto& file) { return file.Open(path, mode); });
}

std::unique_ptr<DataFile> DataFile::CreateFromPath(const string& path, int32_t* error) {
  return Make<FilePointerDataFile>(error, [&](auto& file) { return file.Create(path); });
}

std::unique_ptr<DataFile> DataFile::CreateTemporaryFile(int32_t* error) {
  // An empty name asks for a file that goes when closed. It has to be a variable because
  // CreateTempFile takes it by reference.
  string noName;
  return Make<FilePointerDataFile>(error, [&](auto& file) { return file.CreateTempFile(noName); });
}

std::unique_ptr<DataFile> DataFile::OpenFromFSSpec(const CatalogItem& item, int mode, int32_t* error) {
  return Make<MacFSSpecDataFile>(error, [&](auto& file) { return file.Open(item, mode); });
}

std::unique_ptr<DataFile> DataFile::CreateFromFSSpec(const CatalogItem& item, uint32_t creator, uint32_t type,
                                                     int32_t* error) {
  return Make<MacFSSpecDataFile>(error, [&](auto& file) { return file.Create(item, creator, type); });
}

std::unique_ptr<DataFile> DataFile::OpenFromHandle(intptr_t handle, uint32_t kind, int32_t* error) {
  auto adopt = [&](DataFile& file) { return file.OpenFromHandleHelper(handle, kind); };
  switch (kind) {
    case HandleTypeFilePointer:
    case HandleTypeFileNumber: return Make<FilePointerDataFile>(error, adopt);
    case HandleTypeMacFileRefNum:
    case HandleTypeMacFileSpecPointer: return Make<MacFSSpecDataFile>(error, adopt);
    default: return nullptr;
  }
}

}  // namespace duzevu
