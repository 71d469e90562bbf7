// A virtual volume of any bytes, opened through FolderItem: the tree walked, files read, then a file made, written and
// deleted, and the volume flushed, as a program would.

#include <fstream>
#include <tuple>
#include "duzevu/streams.h"
#include "duzevu/virtual_volumes.h"
#include "fuzz_support.h"

namespace duzevu::fuzz {
namespace {

// Visits at most `budget` items, however the folders claim to nest.
void Walk(FolderItemObject* folder, int& budget, int depth) {
  int32_t count = fileCountGetter(folder);
  // Items are numbered from 1. The budget is shared by reference with the nested calls, so it
  // bounds the whole walk and not one folder, while the depth limit bounds the recursion. The test
  // is for more than zero because a nested call may use the budget up, and the step after it then
  // takes it to -1.
  for (int32_t i = 1; i <= count && budget > 0 && depth < 16; ++i, --budget) {
    Ref<FolderItemObject> item = Adopt(FolderItemItem(folder, i));
    // An item that can't be had still costs one of the budget, so a false, huge count can't keep
    // the loop going.
    if (!item) continue;
    string::Adopt(fileNameGetter(item.get()));
    fileSizeGetter(item.get());
    Adopt(folderGetModified(item.get()));
    if (fileDirectoryGetter(item.get())) {
      Walk(item.get(), budget, depth + 1);
    } else if (Ref<BinaryStreamObject> stream = Adopt(FolderItemOpenBinaryFile(item.get(), false))) {
      string::Adopt(BinaryStreamRead(stream.get(), 4096, nullptr));
      // Moves to the middle, so that the next read starts away from the front: 1500 for a file of
      // 3000 bytes, and 0 for an empty one.
      BinaryStreamSetPosition(stream.get(), 0, BinaryStreamGetLength(stream.get()) / 2);
      BinaryStreamReadUInt32(stream.get());
      BinaryStreamClose(stream.get());
    }
  }
}

void Exercise(Input& input) {
  uint8_t actions = input.Byte();
  string name = Bytes(input.Text());
  Ref<FolderItemObject> file = ScratchItem("volume", input.Rest());
  Ref<VirtVolObject> volume = Adopt(FolderItemOpenAsVirtualVolume(file.get()));
  if (!volume) return;
  Ref<FolderItemObject> root = Adopt(VirtVolRootGetter(volume.get()));
  int budget = 256;
  Walk(root.get(), budget, 0);
  // The name comes from the input, so the child may be an item that the volume already holds or a
  // new one.
  Ref<FolderItemObject> child = Adopt(FolderChild(root.get(), name.get()));
  // Each bit of the actions stands alone, and they are taken in this order: 1 writes a file, 2
  // makes a folder, 4 deletes and 8 flushes. With 0x0f the folder is asked for at the name where
  // the file was just written.
  if (child && (actions & 1)) {
    if (Ref<BinaryStreamObject> stream = Adopt(FolderItemCreateBinaryFile(child.get(), nullptr))) {
      BinaryStreamWrite(stream.get(), name.get());
      BinaryStreamClose(stream.get());
    }
  }
  if (child && (actions & 2)) FolderItemCreateAsFolder(child.get());
  if (child && (actions & 4)) FolderItemDelete(child.get());
  if (actions & 8) VirtVolFlush(volume.get());
}

void MakeSeeds(Seeds& seeds) {
  string path((Scratch() / "seed.volume").native(), kEncodingUTF8);
  Ref<FolderItemObject> file = Adopt(RuntimeGetFolderItem(path.get(), kPathTypeShell));
  {
    Ref<VirtVolObject> volume = Adopt(FolderItemCreateVirtualVolume(file.get()));
    Ref<FolderItemObject> root = Adopt(VirtVolRootGetter(volume.get()));
    Ref<FolderItemObject> folder = Adopt(FolderChild(root.get(), string("folder").get()));
    // The folder has to exist before the loop puts a file in it.
    FolderItemCreateAsFolder(folder.get());
    for (auto [parent, name, size] : {std::tuple{root.get(), "a", 10}, {folder.get(), "b", 3000}}) {
      Ref<FolderItemObject> item = Adopt(FolderChild(parent, string(name).get()));
      Ref<BinaryStreamObject> stream = Adopt(FolderItemCreateBinaryFile(item.get(), nullptr));
      BinaryStreamWrite(stream.get(), string(std::string(size, 'v'), kEncodingUTF8).get());
      BinaryStreamClose(stream.get());
    }
    // The volume is flushed and then let go at the end of the block, before its file is read back
    // as the seed.
    VirtVolFlush(volume.get());
  }
  std::ifstream in(path.Bytes().data(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  seeds.Add({"\x0f", "new", std::string_view("\0", 1), bytes});
  // Deletes the file "a" that the volume already holds, and ends without a flush.
  seeds.Add({"\x04", "a", std::string_view("\0", 1), bytes});
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds};

}  // namespace duzevu::fuzz
