#include "files/application_file.h"

#include "base/errors.h"
#include "duzevu/resource_forks.h"
#include "files/folder_item.h"
#include "files/items/fsspec_item.h"
#include "platform/files/forks.h"
#include "platform/files/records.h"

FSSpec applSpec = {};

namespace duzevu {
namespace {

constexpr uint32_t kStoredFilesType = FourCharCode("KXRf");
constexpr int16_t kStoredFilesID = 128;
constexpr int64_t kEntrySize = sizeof(uint32_t);

// Opened once, and never closed.
ForkNumber ApplicationDataFork() {
  static ForkNumber fork = kNoFork;
  if (fork == kNoFork) fork = FSOpenFile64(ItemOfFSSpec(applSpec).value_or(CatalogItem()), kForkRead).value_or(kNoFork);
  return fork;
}

std::optional<int64_t> ReadEntry(ForkNumber fork, int64_t position) {
  char bytes[kEntrySize];
  if (FSSetFPos64(fork, position) != kFileOK || FSRead64(fork, bytes).value_or(0) != sizeof bytes) return std::nullopt;
  return LoadLittleEndian<uint32_t>(bytes);
}

}  // namespace

void LocateApplicationFile(const FileResult<CatalogItem>& executable) {
  // An executable run from a memory file, or deleted since, has no item: the program runs with no file beside it.
  if (executable) applSpec = MakeFSSpec(*executable);
}

void SetApplicationFile(const string& path) {
  FileItem item = FolderItemImpMac::New(path, nullptr);
  CatalogItem place = PlaceOf(item.get());
  applSpec = MakeFSSpec(item->IsDirectory() ? place.Child(place.Name()) : place);
}

void OpenApplicationResources() {
  gApplResFile = OpenResourceFile(PlaceOf(FolderItemImpMac::New("Resources.rsrc", nullptr).get())).value_or(0);
}

}  // namespace duzevu

using namespace duzevu;

FolderItemObject* AppFolderItemGetter() {
  return NewFolderItem(FolderItemImpMac::New(ExecutableItem().value_or(CatalogItem()))).Detach();
}

uint8_t FindFileResource(int32_t index, int16_t* refNum, int32_t* offset, FSSpec* spec) {
  if (index < 1 || gApplResFile == 0) return false;
  const Resource* locator = ResourceView(gApplResFile).Find(kStoredFilesType, kStoredFilesID);
  if (!locator || std::ssize(locator->data) < kEntrySize) return false;
  *spec = applSpec;
  ForkNumber fork = ApplicationDataFork();

  // A count, an offset for each file, and then the files.
  int64_t table = LoadLittleEndian<uint32_t>(locator->data.data());
  auto count = ReadEntry(fork, table);
  auto entry = count && index <= *count ? ReadEntry(fork, table + kEntrySize * index) : std::nullopt;
  if (!entry) return false;
  int64_t start = table + kEntrySize * (1 + *count) + *entry;
  if (start > INT32_MAX) return false;
  *offset = start;
  *refNum = fork;
  return true;
}
