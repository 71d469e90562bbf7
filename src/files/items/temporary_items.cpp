#include "files/items/temporary_items.h"

#include <random>

#include "base/placement.h"
#include "files/items/fsspec_item.h"
#include "platform/files/folder_types.h"
#include "platform/files/open_file.h"

namespace duzevu {
namespace {

// The numbers in the names run from -32767 to 32767.
constexpr int32_t kNameCount = 2 * INT16_MAX + 1;

CatalogItem CreateUnderFreeName(const CatalogItem& folder) {
  DUZEVU_SPARSE_STATIC static std::mt19937 generator(std::random_device{}());
  int32_t first = std::uniform_int_distribution(0, kNameCount - 1)(generator);
  for (int32_t tried = 0; tried < kNameCount; ++tried) {
    CatalogItem file = folder.Child("Temp" + std::to_string((first + tried) % kNameCount - INT16_MAX));
    auto created = CreateFileItem(file, {.type = kAnyFileCode, .creator = kAnyFileCode}, kPrivateFileMode);
    if (created.Status() != kDuplicateFileName) return file;
  }
  return {};
}

}  // namespace

FileItem CreateTemporaryItem() {
  auto folder = FindFolder(kOnSystemDisk, FourCharCode("temp"));
  if (!folder) folder = WorkingFolder();
  ++currentFileGeneration;
  return FolderItemImpMac::New(CreateUnderFreeName(folder.value_or(CatalogItem())));
}

void DeleteItemTree(FolderItemImp* item) {
  if (item->IsDirectory()) {
    for (const FileItem& child : item->GetChildren()) DeleteItemTree(child.get());
  }
  item->DeleteFile();
}

TempFileShutDownTask::~TempFileShutDownTask() {
  for (const FileItem& item : items_) DeleteItemTree(item.get());
}

}  // namespace duzevu
