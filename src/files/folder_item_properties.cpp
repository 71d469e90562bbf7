// FolderItem's plain properties, each of which passes straight on to the item.

#include "duzevu/exceptions.h"
#include "files/folder_item.h"
#include "text/packed_values.h"
#include "values/dates/date.h"

using namespace duzevu;

namespace {

using Item = FolderItemImp;

// Value is taken from the getter's return type, and Value() answers when there is no item: 0 for a
// number, false for a flag, an empty string for text.
template <class Value>
Value Get(FolderItemObject* self, Value (Item::*getter)()) {
  Item* item = ItemForGetter(self);
  return item ? (item->*getter)() : Value();
}

stringStorage* GetText(FolderItemObject* self, string (Item::*getter)()) {
  return Get(self, getter).ExtractStringStorage();
}

// With no item the answer is null, so only a code that an item gave is turned into text.
stringStorage* GetCode(FolderItemObject* self, uint32_t (Item::*getter)()) {
  Item* item = ItemForGetter(self);
  return item ? FourCharCodeToString((item->*getter)()).ExtractStringStorage() : nullptr;
}

// Makes a new date object at each call, so changing the date that was read leaves the file alone
// until it is assigned back.
DateObject* GetDate(FolderItemObject* self, double (Item::*getter)()) {
  Item* item = ItemForGetter(self);
  return item ? NewDate((item->*getter)()).Detach() : nullptr;
}

// type_identity_t keeps the last argument out of deduction: the setter alone settles Value, and
// the argument converts to it, a stringStorage* to a const string& or a uint8_t to a bool. The
// setter's result is dropped, so a failure shows only in lastError_, if the item records one.
template <class Value>
void Set(FolderItemObject* self, bool (Item::*setter)(Value), std::type_identity_t<Value> value) {
  if (Item* item = RequireItem(self)) (item->*setter)(value);
}

void SetAccount(FolderItemObject* self, bool (Item::*setter)(const string&), const string& name) {
  // An empty name is passed over: it neither clears the owner or group nor records an error.
  if (Item* item = RequireItem(self); item && !name.IsEmpty()) (item->*setter)(name);
}

void SetCode(FolderItemObject* self, bool (Item::*setter)(uint32_t), const string& text) {
  Item* item = RequireItem(self);
  if (!item || text.IsEmpty()) return;
  // Blanks fill up a short code, and copy takes at most four bytes and leaves the closing zero
  // alone: "ab" gives "ab" and two blanks, "TEXTS" gives "TEXT". Mac Roman has one byte for each
  // character, so four bytes are four characters.
  char code[] = "    ";
  ConvertEncoding(text, kEncodingMacRoman).Bytes().copy(code, sizeof(uint32_t));
  (item->*setter)(FourCharCode(code));
}

void SetDate(FolderItemObject* self, bool (Item::*setter)(double), DateObject* date) {
  // A null date changes nothing. The seconds must count from the start of 1904 in local time, as
  // the item's own dates do.
  if (Item* item = RequireItem(self); item && date) (item->*setter)(date->imp->GetTotalSeconds());
}

}  // namespace

int32_t fileCountGetter(FolderItemObject* self) { return Get(self, &Item::GetChildCount); }

stringStorage* fileNameGetter(FolderItemObject* self) { return GetText(self, &Item::GetName); }
void fileNameSetter(FolderItemObject* self, intptr_t, stringStorage* name) { Set(self, &Item::SetName, name); }
stringStorage* FileDisplayNameGetter(FolderItemObject* self) { return GetText(self, &Item::GetDisplayName); }
stringStorage* fileAbsolutePathGetter(FolderItemObject* self) { return GetText(self, &Item::GetAbsolutePath); }
stringStorage* FileShellPathGetter(FolderItemObject* self) { return GetText(self, &Item::GetShellPath); }
stringStorage* FileURLGetter(FolderItemObject* self) { return GetText(self, &Item::GetURL); }

uint8_t fileExistsGetter(FolderItemObject* self) { return Get(self, &Item::Exists); }
uint8_t fileAliasGetter(FolderItemObject* self) { return Get(self, &Item::IsAlias); }
uint8_t fileDirectoryGetter(FolderItemObject* self) { return Get(self, &Item::IsDirectory); }
uint64_t fileSizeGetter(FolderItemObject* self) { return Get(self, &Item::GetLength); }
int32_t fileRFSizeGetter(FolderItemObject* self) { return Get(self, &Item::GetResourceForkLength); }
stringStorage* fileTypeGetter(FolderItemObject* self) { return GetText(self, &Item::GetTypeString); }
int32_t fileVRefNumGetter(FolderItemObject* self) { return Get(self, &Item::GetVRefNum); }
int32_t fileDirIDGetter(FolderItemObject* self) { return Get(self, &Item::GetDirID); }
uint8_t FolderItemIsCurrentlyReadable(FolderItemObject* self) { return Get(self, &Item::IsCurrentlyReadable); }
// May touch the disk: where nothing cheaper settles the question, the item tries a write and then
// undoes it.
uint8_t FolderItemIsCurrentlyWriteable(FolderItemObject* self) { return Get(self, &Item::IsCurrentlyWriteable); }

uint8_t FileExtensionVisibleGetter(FolderItemObject* self) { return Get(self, &Item::GetExtensionVisible); }
void FileExtensionVisibleSetter(FolderItemObject* self, intptr_t, uint8_t visible) {
  Set(self, &Item::SetExtensionVisible, visible);
}

uint8_t fileLockedGetter(FolderItemObject* self) { return Get(self, &Item::GetLocked); }
void fileLockedSetter(FolderItemObject* self, intptr_t, uint8_t locked) { Set(self, &Item::SetLocked, locked); }

uint8_t fileVisibleGetter(FolderItemObject* self) { return Get(self, &Item::GetVisible); }
void fileVisibleSetter(FolderItemObject* self, intptr_t, uint8_t visible) {
  // Looks the item up through ItemForGetter, where the other setters use RequireItem, so a missing
  // item is met here as it is when a property is read.
  if (Item* item = ItemForGetter(self)) item->SetVisible(visible);
}

DateObject* folderGetCreation(FolderItemObject* self) { return GetDate(self, &Item::GetCreationDate); }
void folderSetCreation(FolderItemObject* self, intptr_t, DateObject* date) {
  SetDate(self, &Item::SetCreationDate, date);
}

DateObject* folderGetModified(FolderItemObject* self) { return GetDate(self, &Item::GetModificationDate); }
void folderSetModified(FolderItemObject* self, intptr_t, DateObject* date) {
  SetDate(self, &Item::SetModificationDate, date);
}

stringStorage* fileMacTypeGetter(FolderItemObject* self) { return GetCode(self, &Item::GetFourCharType); }
void fileMacTypeSetter(FolderItemObject* self, intptr_t, stringStorage* code) {
  SetCode(self, &Item::SetFourCharType, code);
}

stringStorage* fileMacCreatorGetter(FolderItemObject* self) { return GetCode(self, &Item::GetFourCharCreator); }
void fileMacCreatorSetter(FolderItemObject* self, intptr_t, stringStorage* code) {
  SetCode(self, &Item::SetFourCharCreator, code);
}

stringStorage* FolderItemOwnerGetter(FolderItemObject* self) { return GetText(self, &Item::GetOwner); }
void FolderItemOwnerSetter(FolderItemObject* self, intptr_t, stringStorage* name) {
  SetAccount(self, &Item::SetOwner, name);
}

stringStorage* FolderItemGroupGetter(FolderItemObject* self) { return GetText(self, &Item::GetGroup); }
void FolderItemGroupSetter(FolderItemObject* self, intptr_t, stringStorage* name) {
  SetAccount(self, &Item::SetGroup, name);
}

// Reads the field directly, so asking does not alter it. Merely reading another property, such as
// the length, can record a new code, so ask straight after the call that matters.
int32_t FolderItemGetLastError(FolderItemObject* self) {
  Item* item = ItemForGetter(self);
  return item ? item->lastError_ : 0;
}

// Stores the number as given, without passing it through FolderItemErrorOf; 0 clears the error.
void FolderItemSetLastError(FolderItemObject* self, intptr_t, int32_t code) {
  if (Item* item = RequireItem(self)) item->lastError_ = code;
}
