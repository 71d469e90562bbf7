/*
 * Turns well-known folders and mounted volumes into new folder items. Two routes lead to a folder:
 * the properties and GetFromCode of the class end in ConstructFromSpecialFolder, while the plain
 * getters further down hand a fixed four-character code to FindFolder for the system disk. The
 * property list is built from a table of rows, so one getter serves them together. Results leave
 * through Detach, which passes the reference held here on to the caller.
 */
#include "files/special_folders.h"

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "files/folder_item.h"
#include "files/items/fsspec_item.h"
#include "files/items/special_folder_table.h"
#include "files/items/temporary_items.h"
#include "platform/files/volumes.h"
#include "text/packed_values.h"

namespace duzevu {
namespace {

constexpr uint32_t kPropertyFlags = 0x5;

// The array reference takes exactly five chars, so a literal such as "desk" with its terminator
// compiles and one of three letters does not. A folder that is not found gives null rather than an
// item.
FolderItemObject* FindSystemFolderItem(const char (&type)[5]) {
  auto folder = FindFolder(kOnSystemDisk, FourCharCode(type));
  return folder ? NewFolderItem(FolderItemImpMac::New(*folder)).Detach() : nullptr;
}

}  // namespace

ObjectDefinition* SpecialFoldersClass() {
  return DefineClass<RuntimeObject>("SpecialFolder", [](auto& table) {
    table.Function("GetFromCode", FolderItemClass, LINK(GetSpecialFolderFromCode), Param("FourCharCode", stringType));
    for (const SpecialFolderRow& row : SpecialFolderRows()) {
      // A row without a property name gets no property, though its code can still be given to
      // GetFromCode.
      if (!row.property) continue;
      // The row's code travels as the property's argument and arrives as the code parameter of
      // GetSpecialFolder.
      table.Property(row.property, FolderItemClass, LINK(GetSpecialFolder)).Flags(kPropertyFlags).Argument(row.code);
    }
  });
}

}  // namespace duzevu

using namespace duzevu;

RuntimeObject* systemGetSpecialFoldersClass() { return CreateInstance(SpecialFoldersClass()); }

// The object is ignored, since the code alone picks the folder; that lets GetSpecialFolderFromCode
// pass its own self along.
FolderItemObject* GetSpecialFolder(RuntimeObject*, intptr_t code) {
  return NewFolderItem(FolderItemImp::ConstructFromSpecialFolder(code)).Detach();
}

FolderItemObject* GetSpecialFolderFromCode(RuntimeObject* self, stringStorage* type) {
  // Null text is answered here, before any conversion to a code.
  return type ? GetSpecialFolder(self, StringToFourCharCode(type)) : nullptr;
}

FolderItemObject* getAppleMenuFolder() { return FindSystemFolderItem("amnu"); }
FolderItemObject* getControlPanelsFolder() { return FindSystemFolderItem("ctrl"); }
FolderItemObject* getExtensionsFolder() { return FindSystemFolderItem("extn"); }
FolderItemObject* getDesktopFolder() { return FindSystemFolderItem("desk"); }
FolderItemObject* getPreferencesFolder() { return FindSystemFolderItem("pref"); }
FolderItemObject* getStartupItemsFolder() { return FindSystemFolderItem("strt"); }
FolderItemObject* getShutdownItemsFolder() { return FindSystemFolderItem("shdf"); }
FolderItemObject* getApplicationSupportFolder() { return FindSystemFolderItem("asup"); }
FolderItemObject* getFontsFolder() { return FindSystemFolderItem("font"); }
FolderItemObject* getTrashFolder() { return FindSystemFolderItem("trsh"); }
FolderItemObject* getSystemFolder() { return FindSystemFolderItem("macs"); }
FolderItemObject* getTemporaryItemsFolder() { return FindSystemFolderItem("temp"); }
FolderItemObject* GetDocumentsFolder() { return FindSystemFolderItem("docs"); }

// The volumes are asked for again on each call, so a count kept from earlier can differ from the
// present one.
int32_t getVolumeCount() { return MountedVolumes().size(); }

FolderItemObject* getVolume(int32_t index) { return NewFolderItem(FolderItemImpMac::GetMacVolume(index)).Detach(); }

FolderItemObject* getTemporaryFolderItem() { return NewFolderItem(CreateTemporaryItem()).Detach(); }

FolderItemObject* RuntimeGetOpenFolderItem(stringStorage*) { return nullptr; }
FolderItemObject* RuntimeGetSaveFolderItem(stringStorage*, stringStorage*) { return nullptr; }
FolderItemObject* RuntimeSelectFolder() { return nullptr; }
