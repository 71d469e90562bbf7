/*
 * Gives programs the VirtualVolume class and the FolderItem calls that open or create one. A
 * FolderItem's file becomes a stream, BigEndian sets its byte order, VHFSVolume reads or builds
 * the tree over it, and NewVirtualVolume wraps the result in an object; a failure at any stage
 * comes out as Nil. Flush has no result of its own: it leaves its error in flushError, which the
 * next Root passes on.
 */
#include "files/volumes/virtual_volume.h"

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "duzevu/exceptions.h"
#include "files/folder_item.h"
#include "files/items/virtual_item.h"

namespace duzevu {
namespace {

// The volume's numbers are big-endian, whatever the version keeps inside its files.
FileStream BigEndian(FileStream stream) {
  // Has to happen before the volume reads or writes its first number.
  if (stream) stream->swapBytes_ = stream->swapDoubles_ = true;
  return stream;
}

}  // namespace

ObjectDefinition* VirtVolClass() {
  return DefineClass<VirtVolObject>("VirtualVolume", [](auto& table) {
    table.Finalizer(LINK(VirtVolDestructor));
    table.Property("Root", FolderItemClass, LINK(VirtVolRootGetter));
    table.Sub("Flush", LINK(VirtVolFlush));
  });
}

Ref<VirtVolObject> NewVirtualVolume(std::unique_ptr<VHFSVolume> volume) {
  // If no object comes of it, the volume is closed here with its unique_ptr.
  Ref<VirtVolObject> object = volume ? NewInstance<VirtVolObject>(VirtVolClass()) : nullptr;
  if (object) object->volume = std::move(volume);
  return object;
}

}  // namespace duzevu

using namespace duzevu;

FolderItemObject* VirtVolRootGetter(VirtVolObject* self) {
  if (!self) RaiseNilObjectException();
  // Tests self again because raising the exception does not leave the function.
  if (!self || !self->volume) return nullptr;
  FileItem root = FolderItemImpVirtual::Root(self);
  root->SetLastErrorCode(self->flushError);
  return NewFolderItem(std::move(root)).Detach();
}

void VirtVolFlush(VirtVolObject* self) {
  if (!self) return RaiseNilObjectException();
  // A success stores 0, so an earlier failure does not linger in later Roots.
  if (self->volume) self->flushError = self->volume->FlushToDisk() ? 0 : self->volume->LastError();
}

void VirtVolDestructor(VirtVolObject* self) { DestroyMembersLast(self); }

VirtVolObject* folderVirtVolGetter(FolderItemObject* self) {
  FolderItemImp* item = ItemForGetter(self);
  // The cast relies on IsVirtual, and the caller gets a reference of its own.
  return item && item->IsVirtual() ? Retained(static_cast<FolderItemImpVirtual*>(item)->Volume()) : nullptr;
}

VirtVolObject* FolderItemOpenAsVirtualVolume(FolderItemObject* self) {
  FolderItemImp* item = RequireItem(self);
  if (!item) return nullptr;
  // A file that is open for writing elsewhere can still be read.
  FileStream stream = item->OpenFile(true, true);
  if (!stream) stream = item->OpenFile(true, false);
  return stream ? NewVirtualVolume(VHFSVolume::Open(BigEndian(std::move(stream)))).Detach() : nullptr;
}

VirtVolObject* FolderItemCreateVirtualVolume(FolderItemObject* self) {
  FolderItemImp* item = RequireItem(self);
  // A locked file is refused before CreateFile can touch it.
  if (!item || item->GetLocked()) return nullptr;
  FileStream stream = item->CreateFile(item->GetTypeString());
  return stream ? NewVirtualVolume(VHFSVolume::Create(BigEndian(std::move(stream)))).Detach() : nullptr;
}
