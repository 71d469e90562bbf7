// FolderItems by reference, for plug-ins.

#include <bit>

#include "duzevu/plugin_files.h"
#include "files/folder_item.h"
#include "files/items/fsspec_item.h"
#include "text/cf_string.h"

using namespace duzevu;

FolderItemObject* ZADAGetProjectFolder() { return RuntimeGetFolderItem(nullptr, kPathTypeAbsolute); }

uint8_t KRVXFSRefFromFolderItem(FolderItemObject* item, FSRef* ref, KRVXfileName* name) {
  auto* onDisk = item ? dynamic_cast<FolderItemImpMac*>(item->imp_.get()) : nullptr;
  HFSUniStr255 units = {};
  if (!onDisk || !onDisk->GetFSRef(ref, name ? &units : nullptr)) return false;
  if (name) *name = std::bit_cast<KRVXfileName>(units);
  return true;
}

FolderItemObject* ZADAFolderItemFromParentFSRef(const FSRef* folder, const KRVXfileName* name) {
  if (!folder) return nullptr;
  auto units = std::bit_cast<HFSUniStr255>(name ? *name : KRVXfileName{});
  return NewFolderItem(FolderItemImpMac::New(*folder, string::ConstructFromHFSUniStr255(&units))).Detach();
}
