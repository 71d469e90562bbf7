/*
 * Makes a virtual volume inside a temporary file, puts a folder and a file in it, and measures the
 * host file once the volume is released.
 */
#include "duzevu/special_folders.h"
#include "duzevu/virtual_volumes.h"
#include "files/folder_item.h"
#include "tour.h"

using namespace duzevu;

void VisitVolumes() {
  auto file = Adopt(getTemporaryFolderItem());
  // A missing temporary file and a failed volume both end as null, so one check covers the two.
  auto volume = file ? Adopt(FolderItemCreateVirtualVolume(file.get())) : nullptr;
  if (!volume) return ShowNoTemporaryFolder();
  auto root = Adopt(VirtVolRootGetter(volume.get()));
  auto folder = Adopt(FolderChild(root.get(), string("letters").get()));
  FolderItemCreateAsFolder(folder.get());
  auto letter = Adopt(FolderChild(folder.get(), string("first").get()));
  // The stream is a temporary that is released at the end of this statement, before the length is
  // read.
  BinaryStreamWrite(Adopt(FolderItemCreateBinaryFile(letter.get(), string("text").get())).get(), string("Dear").get());
  Show("A file inside one file", string::Adopt(fileAbsolutePathGetter(letter.get())));
  Show("Its length", fileSizeGetter(letter.get()));
  // Compares the references, so "yes" means the very same volume object.
  Show("Its volume, the same", string(Adopt(folderVirtVolGetter(letter.get())) == volume ? "yes" : "no"));

  // The volume stores its block map once nothing holds it any more.
  letter = nullptr, folder = nullptr, root = nullptr, volume = nullptr;
  Show("The volume file's length, closed", fileSizeGetter(file.get()));
  FolderItemDelete(file.get());
}
