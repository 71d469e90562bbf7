/*
 * Writes a temporary file, shows its path and URL, finds it again through its SaveInfo and deletes
 * it twice to show an error code.
 */
#include "duzevu/special_folders.h"
#include "files/folder_item.h"
#include "tour.h"

using namespace duzevu;

void VisitFiles() {
  auto file = Adopt(getTemporaryFolderItem());
  auto stream = file ? Adopt(FolderItemCreateBinaryFile(file.get(), string("text").get())) : nullptr;
  // Covers both a missing file and a stream that could not be made.
  if (!stream) return ShowNoTemporaryFolder();
  BinaryStreamWrite(stream.get(), string("Hello").get());
  BinaryStreamClose(stream.get());
  Show("A temporary file", string::Adopt(fileAbsolutePathGetter(file.get())));
  Show("As a URL", string::Adopt(FileURLGetter(file.get())));

  string saved = string::Adopt(FolderItemGetSaveInfo(file.get(), nullptr, kSaveInfoDefaultMode));
  // Shows 5, the bytes of "Hello".
  Show("Its length, by way of SaveInfo", fileSizeGetter(Adopt(RuntimeGetFolderItem(saved.get(), 0)).get()));
  FolderItemDelete(file.get());
  // Fails on purpose, as the file is already gone.
  FolderItemDelete(file.get());
  Show("The error of deleting it twice", FolderItemGetLastError(file.get()));
}
