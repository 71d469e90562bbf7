// FolderItem: the class, the ways to make one, and the ways from one to another.

#include "files/folder_item.h"

#include "core/definitions/class_table.h"
#include "core/exceptions/exception_classes.h"
#include "files/items/fsref_item.h"
#include "files/items/path_text.h"
#include "files/streams/binary_stream.h"
#include "files/streams/resource_fork.h"
#include "files/streams/text_streams.h"
#include "files/volumes/virtual_volume.h"
#include "values/dates/date.h"

namespace duzevu {
namespace {

using Table = ClassTable<FolderItemObject>;

constexpr uint32_t kPropertyFlags = 0x5;
constexpr uint32_t kMacOnlyMask = 0xFFFFFF7F;

void DescribeConstants(Table& table) {
  table.Constant("NoError", kNoError);
  table.Constant("DestDoesNotExistError", kDestDoesNotExistError);
  table.Constant("FileNotFound", kFileNotFoundError);
  table.Constant("AccessDenied", kAccessDeniedError);
  table.Constant("NotEnoughMemory", kNotEnoughMemoryError);
  table.Constant("FileInUse", kFileInUseError);
  table.Constant("InvalidName", kInvalidNameError);
  table.Constant("SaveInfoDefaultMode", kSaveInfoDefaultMode);
  table.Constant("SaveInfoRelativeMode", kSaveInfoRelativeMode);
  table.Constant("SaveInfoAbsoluteMode", kSaveInfoAbsoluteMode);
  table.Constant("SaveAsMostCompatible", 0);
  table.Constant("SaveAsMostComplete", 1);
  table.Constant("SaveAsDefault", 2);
  table.Constant("SaveAsDefaultVector", 3);
  table.Constant("SaveAsDefaultRaster", 4);
  table.Constant("SaveAsMactintoshPICT", 100);
  table.Constant("SaveAsMactintoshRasterPICT", 250);
  table.Constant("SaveAsWindowsWMF", 300);
  table.Constant("SaveAsWindowsEMF", 301);
  table.Constant("SaveAsWindowsBMP", 350);
  table.Constant("PathTypeAbsolute", kPathTypeAbsolute);
  table.Constant("PathTypeShell", kPathTypeShell);
  table.Constant("PathTypeURL", kPathTypeURL);
}

void DescribeProperties(Table& table) {
  auto property = [&](const char* name, const auto& type, auto... accessors) {
    table.Property(name, type, accessors...).Flags(kPropertyFlags);
  };
  auto macProperty = [&](const char* name, const auto& type, auto... accessors) {
    table.Property(name, type, accessors...).Flags(kPropertyFlags).Mask(kMacOnlyMask);
  };
  auto folder = [&](const char* name, uint32_t type) {
    table.Property(name, FolderItemClass, LINK(folderFindFolder)).Flags(kPropertyFlags).Argument(type);
  };
  property("AbsolutePath", stringType, LINK(fileAbsolutePathGetter));
  property("Count", integerType, LINK(fileCountGetter));
  property("Name", stringType, LINK(fileNameGetter), LINK(fileNameSetter));
  property("DisplayName", stringType, LINK(FileDisplayNameGetter));
  property("Length", uint64Type, LINK(fileSizeGetter));
  macProperty("ResourceForkLength", integerType, LINK(fileRFSizeGetter));
  macProperty("ExtensionVisible", booleanType, LINK(FileExtensionVisibleGetter), LINK(FileExtensionVisibleSetter));
  property("Locked", booleanType, LINK(fileLockedGetter), LINK(fileLockedSetter));
  property("Exists", booleanType, LINK(fileExistsGetter));
  property("Alias", booleanType, LINK(fileAliasGetter));
  property("Visible", booleanType, LINK(fileVisibleGetter), LINK(fileVisibleSetter));
  property("Directory", booleanType, LINK(fileDirectoryGetter));
  property("Type", stringType, LINK(fileTypeGetter));
  property("Parent", FolderItemClass, LINK(folderParentGetter));
  property("CreationDate", DateClass, LINK(folderGetCreation), LINK(folderSetCreation));
  property("ModificationDate", DateClass, LINK(folderGetModified), LINK(folderSetModified));
  macProperty("MacType", stringType, LINK(fileMacTypeGetter), LINK(fileMacTypeSetter));
  macProperty("MacCreator", stringType, LINK(fileMacCreatorGetter), LINK(fileMacCreatorSetter));
  folder("DesktopFolder", FourCharCode("desk"));
  folder("TrashFolder", FourCharCode("trsh"));
  folder("SharedTrashFolder", FourCharCode("empt"));
  folder("TemporaryFolder", FourCharCode("temp"));
  property("VirtualVolume", VirtVolClass, LINK(folderVirtVolGetter));
  property("IsReadable", booleanType, LINK(FolderItemIsCurrentlyReadable));
  property("IsWriteable", booleanType, LINK(FolderItemIsCurrentlyWriteable));
  property("LastErrorCode", integerType, LINK(FolderItemGetLastError), LINK(FolderItemSetLastError));
  macProperty("MacVRefNum", integerType, LINK(fileVRefNumGetter));
  macProperty("MacDirID", integerType, LINK(fileDirIDGetter));
  property("ShellPath", stringType, LINK(FileShellPathGetter));
  property("URLPath", stringType, LINK(FileURLGetter));
  property("Group", stringType, LINK(FolderItemGroupGetter), LINK(FolderItemGroupSetter));
  property("Owner", stringType, LINK(FolderItemOwnerGetter), LINK(FolderItemOwnerSetter));
}

void DescribeMethods(Table& table) {
  auto index = Param("Index", integerType);
  auto name = Param("Name", stringType), type = Param("Type", stringType);
  auto destination = Param("Destination", FolderItemClass);
  auto activate = Optional("Activate", booleanType, true);
  table.Sub("FolderItem", LINK(FolderItemPathCtorNoParams));
  table.Sub("FolderItem", LINK(FolderItemPathCtor), Param("Path", stringType), Optional("pathMode", integerType));
  table.Sub("FolderItem", LINK(FolderItemCopyCtor), Param("Source", FolderItemClass));
  table.Function("Item", FolderItemClass, LINK(FolderItemItem), index);
  table.Function("TrueItem", FolderItemClass, LINK(FolderItemTrueItem), index);
  table.Function("Child", FolderItemClass, LINK(FolderChild), name);
  table.Function("TrueChild", FolderItemClass, LINK(FolderTrueChild), name);
  table.Function("OpenAsTextFile", TextInputStreamClass, LINK(FolderItemOpenTextFile));
  table.Function("AppendToTextFile", TextOutputStreamClass, LINK(FolderItemAppendTextFile));
  table.Function("CreateTextFile", TextOutputStreamClass, LINK(FolderItemCreateTextFile));
  table.Function("CreateVirtualVolume", VirtVolClass, LINK(FolderItemCreateVirtualVolume));
  table.Function("OpenAsVirtualVolume", VirtVolClass, LINK(FolderItemOpenAsVirtualVolume));
  table.Function("OpenAsBinaryFile", BinaryStreamClass, LINK(FolderItemOpenBinaryFile),
                 Optional("ReadWrite", booleanType));
  table.Function("CreateBinaryFile", BinaryStreamClass, LINK(FolderItemCreateBinaryFile), type);
  table.Function("OpenResourceFork", ResourceForkClass, LINK(folderOpenResourceFork)).Mask(kMacOnlyMask);
  table.Function("CreateResourceFork", ResourceForkClass, LINK(folderCreateResourceFork), type).Mask(kMacOnlyMask);
  table.Sub("Delete", LINK(FolderItemDelete));
  table.Sub("CreateAsFolder", LINK(FolderItemCreateAsFolder));
  table.Sub("Launch", LINK(FolderItemLaunch), activate).Flags(0);
  table.Sub("Launch", LINK(FolderItemLaunchWithParameters), Param("Parameters", stringType), activate).Flags(0);
  table.Sub("CopyFileTo", LINK(FolderItemCopyFileTo), destination);
  table.Sub("MoveFileTo", LINK(FolderItemMoveFileTo), destination);
  table.Function("GetSaveInfo", stringType, LINK(FolderItemGetSaveInfo), Param("RelativeTo", FolderItemClass),
                 Optional("Mode", integerType));
  table.Function("GetRelative", FolderItemClass, LINK(FolderItemGetRelative), Param("SaveInfo", stringType));
  table.Sub("_MakeFileExecutable", LINK(FolderItemImpMakeFileExecutable));
  table.Function("Permissions", integerType, LINK(FolderItemGetPermissions), LINK(FolderItemSetPermissionsInteger));
  table.Setter("Permissions", PermissionsClass, LINK(FolderItemSetPermissionsClass));
}

FileItem ItemAtAbsolutePath(const string& path) {
  if (FolderItemImp::IsSaveInfoString(path)) return FolderItemImp::ConstructFromSaveInfoString(path, nullptr);
  bool invalid = HasZeroByte(path.Bytes());
  FileItem item = invalid ? nullptr : FolderItemImp::ConstructFromAbsolutePath(path, &invalid);
  return invalid ? nullptr : std::move(item);
}

FileItem ItemAtTypedPath(const string& path, bool resolve, int32_t pathType, bool* invalid) {
  switch (pathType) {
    case kPathTypeAbsolute: return ItemAtAbsolutePath(path);
    case kPathTypeURL: return FolderItemImp::ConstructFromURL(path, resolve);
    case kPathTypeShell:
      if (path[0] == '/') return FolderItemImp::ConstructFromShellPath(path, resolve);
      if (invalid) *invalid = true;
      RaiseRelativeShellPath();
      return nullptr;
    default: return nullptr;
  }
}

// So that the items of a program's subclass stay of that subclass.
FolderItemObject* NewFolderItemOfSameClass(FolderItemObject* model, FileItem item) {
  auto* object = item ? static_cast<FolderItemObject*>(RuntimeNewObject(RuntimeClassOf(model))) : nullptr;
  if (object) object->imp_ = std::move(item);
  return object;
}

FolderItemObject* FolderItemChildByIndex(FolderItemObject* self, int32_t index, int32_t depth) {
  FolderItemImp* item = RequireItem(self);
  if (!item) return nullptr;
  if (index >= 1) return NewFolderItemOfSameClass(self, item->GetChildByIndex(index - 1, depth));
  RaiseOutOfBoundsException();
  return nullptr;
}

FolderItemObject* FolderItemChildByName(FolderItemObject* self, const string& name, int32_t depth) {
  FolderItemImp* item = RequireItem(self);
  std::optional<std::string> bytes = ConvertWholeForFileSystem(name);
  if (!item || !bytes || HasZeroByte(*bytes)) return nullptr;
  return NewFolderItemOfSameClass(self, item->GetChildByName(name, depth));
}

}  // namespace

ObjectDefinition* FolderItemClass() {
  return DefineClass<FolderItemObject>("FolderItem", [](auto& table) {
    table.Finalizer(LINK(FolderItemDestructor));
    DescribeConstants(table);
    DescribeProperties(table);
    DescribeMethods(table);
  });
}

Ref<FolderItemObject> NewFolderItem(FileItem item) {
  Ref<FolderItemObject> object = item ? NewInstance<FolderItemObject>(FolderItemClass()) : nullptr;
  if (object) object->imp_ = std::move(item);
  return object;
}

Ref<FolderItemObject> FolderItemFromTypedPath(const string& path, bool resolve, int32_t pathType, bool* invalid) {
  // A "?" where the path's encoding cannot read it would lead to another item.
  std::optional<std::string> bytes = ConvertWholeForFileSystem(path);
  if (!bytes) return nullptr;
  FileItem item = ItemAtTypedPath(TextFromFileSystem(*bytes), resolve, pathType, invalid);
  return NewFolderItem(Resolved(std::move(item), resolve ? kResolveAliases : kKeepAliases));
}

FolderItemImp* RequireItem(FolderItemObject* object) {
  FolderItemImp* item = FolderItemGetImp(object);
  if (!item) RaiseNilObjectException();
  return item;
}

FolderItemImp* ItemForGetter(FolderItemObject* object) {
  if (!object) RaiseNilObjectException();
  return FolderItemGetImp(object);
}

}  // namespace duzevu

using namespace duzevu;

FolderItemObject* RuntimeGetFolderItem(stringStorage* path, int32_t pathMode) {
  return FolderItemFromTypedPath(path, true, pathMode).Detach();
}

FolderItemObject* RuntimeGetTrueFolderItem(stringStorage* path, int32_t pathMode) {
  return FolderItemFromTypedPath(path, false, pathMode).Detach();
}

void FolderItemPathCtorNoParams(FolderItemObject* self) {
  if (!self) return RaiseNilObjectException();
  self->imp_ = FolderItemImp::ConstructFromAbsolutePath({}, nullptr);
}

void FolderItemPathCtor(FolderItemObject* self, stringStorage* path, int32_t pathMode) {
  if (!self) return RaiseNilObjectException();
  bool raised = false;
  if (Ref<FolderItemObject> found = FolderItemFromTypedPath(path, true, pathMode, &raised)) {
    self->imp_ = std::move(found->imp_);
  } else if (!raised) {
    RaiseExceptionClassWMessage(UnsupportedFormatExceptionClass(), "The path passed into new FolderItem was invalid");
  }
}

void FolderItemCopyCtor(FolderItemObject* self, FolderItemObject* source) {
  if (!self) return RaiseNilObjectException();
  if (FolderItemImp* item = RequireItem(source)) self->imp_ = item->Clone();
}

void FolderItemDestructor(FolderItemObject* self) { DestroyMembersLast(self); }

FolderItemObject* FolderItemItem(FolderItemObject* self, int32_t index) {
  return FolderItemChildByIndex(self, index, kResolveAliases);
}

FolderItemObject* FolderItemTrueItem(FolderItemObject* self, int32_t index) {
  return FolderItemChildByIndex(self, index, kKeepAliases);
}

FolderItemObject* FolderChild(FolderItemObject* self, stringStorage* name) {
  return FolderItemChildByName(self, name, kResolveAliases);
}

FolderItemObject* FolderTrueChild(FolderItemObject* self, stringStorage* name) {
  return FolderItemChildByName(self, name, kKeepAliases);
}

FolderItemObject* folderParentGetter(FolderItemObject* self) {
  FolderItemImp* item = ItemForGetter(self);
  return item ? NewFolderItemOfSameClass(self, item->GetParent()) : nullptr;
}

FolderItemObject* folderFindFolder(FolderItemObject* self, intptr_t type) {
  FolderItemImp* item = ItemForGetter(self);
  return item ? NewFolderItemOfSameClass(self, item->GetSpecialFolder(type)) : nullptr;
}
