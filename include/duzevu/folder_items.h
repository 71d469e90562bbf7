// FolderItem, through which a program names files and folders, and Permissions.
//
// What goes wrong on the disk raises nothing; it shows in LastErrorCode. A Nil receiver raises NilObjectException. So
// does one whose construction failed, except in the property getters, which give their zero values.

#ifndef DUZEVU_FOLDER_ITEMS_H
#define DUZEVU_FOLDER_ITEMS_H

#include "duzevu/dates.h"
#include "duzevu/file_records.h"
#include "duzevu/resource_forks.h"
#include "duzevu/streams.h"

DUZEVU_OPAQUE(FolderItemObject);
DUZEVU_OPAQUE(FolderItemImp);
DUZEVU_OPAQUE(PermissionsObject);

// ---- Making one ----

enum {
  kPathTypeAbsolute = 0,  // "Root:etc:hosts", a name in the application's folder, or SaveInfo
  kPathTypeShell = 1,     // "/etc/my\ hosts"; a relative one raises UnsupportedFormatException
  kPathTypeURL = 2,       // "file:///etc/my%20hosts"
};

// The item need not exist, but its folder must; else Nil. The True form does not follow an alias at the end of the
// path.
DUZEVU_API FolderItemObject* RuntimeGetFolderItem(stringStorage* path, int32_t pathMode);
DUZEVU_API FolderItemObject* RuntimeGetTrueFolderItem(stringStorage* path, int32_t pathMode);
// The application's folder.
DUZEVU_API void FolderItemPathCtorNoParams(FolderItemObject* self);
// Raises UnsupportedFormatException where RuntimeGetFolderItem gives Nil.
DUZEVU_API void FolderItemPathCtor(FolderItemObject* self, stringStorage* path, int32_t pathMode);
// A copy names the same place; the destructor forgets the place.
DUZEVU_API void FolderItemCopyCtor(FolderItemObject* self, FolderItemObject* source);
DUZEVU_API void FolderItemDestructor(FolderItemObject* self);

// ---- Navigation. The results are of the receiver's own class, and the True forms follow no alias. ----

// Counts from 1. An index below that raises OutOfBoundsException, and one past the end gives Nil.
DUZEVU_API FolderItemObject* FolderItemItem(FolderItemObject* self, int32_t index);
DUZEVU_API FolderItemObject* FolderItemTrueItem(FolderItemObject* self, int32_t index);
// The child need not exist, but the receiver must; else Nil.
DUZEVU_API FolderItemObject* FolderChild(FolderItemObject* self, stringStorage* name);
DUZEVU_API FolderItemObject* FolderTrueChild(FolderItemObject* self, stringStorage* name);
// Nil for the root of a volume.
DUZEVU_API FolderItemObject* folderParentGetter(FolderItemObject* self);
// The folder of a four-character type, on the receiver's volume where that has one.
DUZEVU_API FolderItemObject* folderFindFolder(FolderItemObject* self, intptr_t type);
// The number of items in a folder.
DUZEVU_API int32_t fileCountGetter(FolderItemObject* self);

// ---- Names and paths ----

// The name, which the setter changes on the disk; the name the user sees; the path, the one that a shell takes, and the
// file URL.
DUZEVU_API stringStorage* fileNameGetter(FolderItemObject* self);
DUZEVU_API void fileNameSetter(FolderItemObject* self, intptr_t argument, stringStorage* name);
DUZEVU_API stringStorage* FileDisplayNameGetter(FolderItemObject* self);
DUZEVU_API stringStorage* fileAbsolutePathGetter(FolderItemObject* self);
DUZEVU_API stringStorage* FileShellPathGetter(FolderItemObject* self);
DUZEVU_API stringStorage* FileURLGetter(FolderItemObject* self);
// Untagged bytes by which the item can be found in a later run, and finding it from the receiver.
DUZEVU_API stringStorage* FolderItemGetSaveInfo(FolderItemObject* self, FolderItemObject* relativeTo, int32_t mode);
DUZEVU_API FolderItemObject* FolderItemGetRelative(FolderItemObject* self, stringStorage* saveInfo);

// ---- Attributes. Setters ignore a Nil date and an empty code, owner or group. ----

// What the file system says of the item now: whether it is there, an alias or a folder, and the sizes of its forks.
DUZEVU_API uint8_t fileExistsGetter(FolderItemObject* self);
DUZEVU_API uint8_t fileAliasGetter(FolderItemObject* self);
DUZEVU_API uint8_t fileDirectoryGetter(FolderItemObject* self);
DUZEVU_API uint64_t fileSizeGetter(FolderItemObject* self);
DUZEVU_API int32_t fileRFSizeGetter(FolderItemObject* self);
// Flags of the item on the disk; where the file system has no such flag, setting it does nothing.
DUZEVU_API uint8_t FileExtensionVisibleGetter(FolderItemObject* self);
DUZEVU_API void FileExtensionVisibleSetter(FolderItemObject* self, intptr_t argument, uint8_t visible);
DUZEVU_API uint8_t fileLockedGetter(FolderItemObject* self);
DUZEVU_API void fileLockedSetter(FolderItemObject* self, intptr_t argument, uint8_t locked);
DUZEVU_API uint8_t fileVisibleGetter(FolderItemObject* self);
DUZEVU_API void fileVisibleSetter(FolderItemObject* self, intptr_t argument, uint8_t visible);
// New Dates, read from the disk each time.
DUZEVU_API DateObject* folderGetCreation(FolderItemObject* self);
DUZEVU_API void folderSetCreation(FolderItemObject* self, intptr_t argument, DateObject* date);
DUZEVU_API DateObject* folderGetModified(FolderItemObject* self);
DUZEVU_API void folderSetModified(FolderItemObject* self, intptr_t argument, DateObject* date);
// The name of the declared file type that fits best.
DUZEVU_API stringStorage* fileTypeGetter(FolderItemObject* self);
// Four MacRoman characters; a shorter text is filled up with spaces.
DUZEVU_API stringStorage* fileMacTypeGetter(FolderItemObject* self);
DUZEVU_API void fileMacTypeSetter(FolderItemObject* self, intptr_t argument, stringStorage* code);
DUZEVU_API stringStorage* fileMacCreatorGetter(FolderItemObject* self);
DUZEVU_API void fileMacCreatorSetter(FolderItemObject* self, intptr_t argument, stringStorage* code);
// The numbers of the item's FSSpec: its volume, and the folder that holds it.
DUZEVU_API int32_t fileVRefNumGetter(FolderItemObject* self);
DUZEVU_API int32_t fileDirIDGetter(FolderItemObject* self);
// Whether this process may read or write the item now.
DUZEVU_API uint8_t FolderItemIsCurrentlyReadable(FolderItemObject* self);
DUZEVU_API uint8_t FolderItemIsCurrentlyWriteable(FolderItemObject* self);
// The names of the owning user and group.
DUZEVU_API stringStorage* FolderItemOwnerGetter(FolderItemObject* self);
DUZEVU_API void FolderItemOwnerSetter(FolderItemObject* self, intptr_t argument, stringStorage* name);
DUZEVU_API stringStorage* FolderItemGroupGetter(FolderItemObject* self);
DUZEVU_API void FolderItemGroupSetter(FolderItemObject* self, intptr_t argument, stringStorage* name);
// The status of the last call that touched the disk; a program may set it too.
DUZEVU_API int32_t FolderItemGetLastError(FolderItemObject* self);
DUZEVU_API void FolderItemSetLastError(FolderItemObject* self, intptr_t argument, int32_t code);

// The 12 bits of a POSIX mode.
DUZEVU_API int32_t FolderItemGetPermissions(FolderItemObject* self);
DUZEVU_API void FolderItemSetPermissionsInteger(FolderItemObject* self, int32_t mode);
DUZEVU_API void FolderItemSetPermissionsClass(FolderItemObject* self, PermissionsObject* permissions);
DUZEVU_API void FolderItemImpMakeFileExecutable(FolderItemObject* self);

// ---- Opening. Nil on any failure. Creating replaces an existing file unless it is locked. ----

// A new stream or fork on the file: open for reading, or made anew for writing.
DUZEVU_API TextInputStreamObject* FolderItemOpenTextFile(FolderItemObject* self);
DUZEVU_API TextOutputStreamObject* FolderItemCreateTextFile(FolderItemObject* self);
// Makes the file when it is missing.
DUZEVU_API TextOutputStreamObject* FolderItemAppendTextFile(FolderItemObject* self);
DUZEVU_API BinaryStreamObject* FolderItemOpenBinaryFile(FolderItemObject* self, uint8_t readWrite);
DUZEVU_API BinaryStreamObject* FolderItemCreateBinaryFile(FolderItemObject* self, stringStorage* typeName);
DUZEVU_API ResourceForkObject* folderOpenResourceFork(FolderItemObject* self);
// The file type must have been declared.
DUZEVU_API ResourceForkObject* folderCreateResourceFork(FolderItemObject* self, stringStorage* typeName);

// ---- Changes ----

// A folder must be empty.
DUZEVU_API void FolderItemDelete(FolderItemObject* self);
DUZEVU_API void FolderItemCreateAsFolder(FolderItemObject* self);
// Into a destination that is a folder, else under its name. The receiver goes on naming the old place.
DUZEVU_API void FolderItemCopyFileTo(FolderItemObject* self, FolderItemObject* destination);
DUZEVU_API void FolderItemMoveFileTo(FolderItemObject* self, FolderItemObject* destination);
// Starts a program or opens a document, without waiting. The parameters are split at every space.
DUZEVU_API void FolderItemLaunch(FolderItemObject* self, uint8_t activate);
DUZEVU_API void FolderItemLaunchWithParameters(FolderItemObject* self, stringStorage* parameters, uint8_t activate);

// ---- Permissions. A property's argument is its bit of the mode. ----

// A new object holds mode 0, or the mode given.
DUZEVU_API void PermissionsInitializer(PermissionsObject* self);
DUZEVU_API void PermissionsCtor(PermissionsObject* self, int32_t mode);
// Whether the bit is set, and setting or clearing it.
DUZEVU_API uint8_t PermissionsGetter(PermissionsObject* self, intptr_t mask);
DUZEVU_API void PermissionsSetter(PermissionsObject* self, intptr_t mask, uint8_t on);

// ---- For plug-ins ----

enum { kFolderItemPathBufferSize = 1024 };

// Borrowed; null for Nil.
DUZEVU_API FolderItemImp* FolderItemGetImp(FolderItemObject* object);
// For a colon path; null counts as the empty one.
DUZEVU_API FolderItemObject* FolderItemFromPath(const char* path);
// A new item for the FSSpec; Nil for null.
DUZEVU_API FolderItemObject* FolderItemFromFSSpec(const FSSpec* spec);
// An item that has no FSSpec, such as one in a virtual volume, leaves the output alone.
DUZEVU_API void FolderItemSpec(FolderItemObject* object, FSSpec* spec);
DUZEVU_API uint8_t KRVXFSSpecFromFolderItem(FSSpec* spec, FolderItemObject* object);
// The AbsolutePath, but nothing for an item inside a virtual volume. As a C string it must fit into
// kFolderItemPathBufferSize bytes, or nothing is written.
DUZEVU_API stringStorage* KRVXpathFromFolderItem(FolderItemObject* object);
DUZEVU_API uint8_t ZADAPathFromFolderItem(char* buffer, FolderItemObject* object);
// 0, or a negative status: -43 for the root of a volume.
DUZEVU_API int16_t GetFSParent(const FSSpec* item, FSSpec* parent);

#endif
