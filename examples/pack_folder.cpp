// Packs a folder into one volume file, and unpacks such a file into a folder:
//
//   ./dev run pack_folder pack docs docs.volume
//   ./dev run pack_folder unpack docs.volume unpacked
//
// Both directions are the same walk, since the items of a volume are FolderItems like those of the disk.

#include <filesystem>

#include "core/arrays/arrays.h"
#include "duzevu/console.h"
#include "duzevu/virtual_volumes.h"
#include "host/program.h"
#include "text/number_text.h"

using namespace duzevu;

namespace {

using Item = Ref<FolderItemObject>;

// A shell path that the library takes is absolute, so one from the command line is taken from the working folder.
Item ItemAt(const string& path) {
  std::error_code failure;
  std::filesystem::path absolute = std::filesystem::absolute(std::string(path.Bytes()), failure);
  string shellPath = failure ? path : string(absolute.native(), path.Encoding());
  return Adopt(RuntimeGetFolderItem(shellPath.get(), kPathTypeShell));
}

void Say(const string& text) { RuntimeConsolePrint(text.get()); }

// Copies what the folder holds into the other folder, which exists. Gives the number of files copied, or -1.
int32_t CopyTree(FolderItemObject* from, FolderItemObject* to) {
  int32_t files = 0;
  for (int32_t index = 1, count = fileCountGetter(from); index <= count; ++index) {
    Item child = Adopt(FolderItemTrueItem(from, index));
    Item target = Adopt(FolderTrueChild(to, string::Adopt(fileNameGetter(child.get())).get()));
    if (fileDirectoryGetter(child.get())) {
      FolderItemCreateAsFolder(target.get());
      int32_t inside = fileDirectoryGetter(target.get()) ? CopyTree(child.get(), target.get()) : -1;
      if (inside < 0) return -1;
      files += inside;
    } else {
      FolderItemCopyFileTo(child.get(), to);
      if (FolderItemGetLastError(child.get()) != 0) return -1;
      ++files;
    }
  }
  return files;
}

int32_t Pack(const string& folderPath, const string& volumePath) {
  Item folder = ItemAt(folderPath), file = ItemAt(volumePath);
  if (!folder || !fileDirectoryGetter(folder.get())) return Say("No folder at " + folderPath), 1;
  auto volume = Adopt(file ? FolderItemCreateVirtualVolume(file.get()) : nullptr);
  if (!volume) return Say("Cannot make a volume at " + volumePath), 1;
  int32_t files = CopyTree(folder.get(), Adopt(VirtVolRootGetter(volume.get())).get());
  if (files < 0) return Say("Packing failed"), 1;
  Say("Packed " + ultoa(files) + " files into " + volumePath);
  return 0;
}

int32_t Unpack(const string& volumePath, const string& folderPath) {
  Item file = ItemAt(volumePath), folder = ItemAt(folderPath);
  auto volume = Adopt(file ? FolderItemOpenAsVirtualVolume(file.get()) : nullptr);
  if (!volume) return Say(volumePath + " is no volume"), 1;
  if (folder && !fileExistsGetter(folder.get())) FolderItemCreateAsFolder(folder.get());
  if (!folder || !fileDirectoryGetter(folder.get())) return Say("No folder at " + folderPath), 1;
  int32_t files = CopyTree(Adopt(VirtVolRootGetter(volume.get())).get(), folder.get());
  if (files < 0) return Say("Unpacking failed"), 1;
  Say("Unpacked " + ultoa(files) + " files into " + folderPath);
  return 0;
}

}  // namespace

int main() {
  return host::RunConsoleProgram([](RuntimeArray* arguments) {
    auto argument = [&](int32_t index) { return GetElement<string>(arguments, index); };
    // The program's path, three arguments, and the empty element that always follows the last.
    bool threeArguments = ElementCount(arguments) == 5;
    if (threeArguments && argument(1).Bytes() == "pack") return Pack(argument(2), argument(3));
    if (threeArguments && argument(1).Bytes() == "unpack") return Unpack(argument(2), argument(3));
    Say("Usage: pack_folder pack FOLDER VOLUME, or pack_folder unpack VOLUME FOLDER");
    return 2;
  });
}
