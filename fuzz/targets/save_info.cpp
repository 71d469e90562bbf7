// SaveInfo data resolved against a folder, and path text of every kind, with what the found item says of itself.

#include <utility>
#include "fuzz_support.h"

namespace duzevu::fuzz {
namespace {

// Takes a null item, so a failed lookup can be passed straight in. The base may be null too, and
// the SaveInfo is then asked for with no folder to be relative to.
void Describe(const Ref<FolderItemObject>& item, FolderItemObject* base) {
  if (!item) return;
  string::Adopt(fileAbsolutePathGetter(item.get()));
  string::Adopt(FileURLGetter(item.get()));
  string::Adopt(FolderItemGetSaveInfo(item.get(), base, 0));
}

void Exercise(Input& input) {
  // Gives a path mode from 0 to 2, so a byte of 7 means mode 1.
  int32_t pathMode = input.Byte() % 3;
  std::string_view bytes = input.Rest();
  // A small tree for relative SaveInfo to find its way in.
  static Ref<FolderItemObject> base = [] {
    // This runs on the first call only, and every later input shares the one tree and its folder
    // item.
    WriteScratchFile("tree/a/b/file", "x");
    WriteScratchFile("tree/c", "y");
    string path((Scratch() / "files/tree").native(), kEncodingUTF8);
    return Adopt(RuntimeGetFolderItem(path.get(), kPathTypeShell));
  }();
  // The same bytes serve twice: here as SaveInfo data with no known encoding, and further down as
  // path text.
  string info = Bytes(bytes, kEncodingUnknown);
  Describe(Adopt(FolderItemGetRelative(base.get(), info.get())), base.get());
  Describe(Adopt(FolderItemGetRelative(nullptr, info.get())), nullptr);
  string text = Bytes(bytes);
  Protected([&] { Describe(Adopt(RuntimeGetFolderItem(text.get(), pathMode)), base.get()); });
  Protected([&] { Describe(Adopt(RuntimeGetTrueFolderItem(text.get(), pathMode)), nullptr); });
}

void MakeSeeds(Seeds& seeds) {
  // No input bytes are needed to make the tree, but the call must come before the lookups below,
  // which step down through a and b to the file.
  Input none(nullptr, 0);
  Exercise(none);  // makes the tree
  string tree((Scratch() / "files/tree").native(), kEncodingUTF8);
  Ref<FolderItemObject> base = Adopt(RuntimeGetFolderItem(tree.get(), kPathTypeShell));
  Ref<FolderItemObject> a = Adopt(FolderChild(base.get(), string("a").get()));
  Ref<FolderItemObject> b = Adopt(FolderChild(a.get(), string("b").get()));
  Ref<FolderItemObject> file = Adopt(FolderChild(b.get(), string("file").get()));
  for (int32_t mode : {0, 1}) {
    string info = string::Adopt(FolderItemGetSaveInfo(file.get(), base.get(), mode));
    seeds.Add({{"\0", 1}, BytesOf(info)});
  }
  using Getter = stringStorage* (*)(FolderItemObject*);
  // Each key is the first byte of its seed, which Exercise turns back into the path mode: 0 for
  // the absolute path, 1 for the shell path and 2 for the URL.
  const std::pair<std::string_view, Getter> paths[] = {
      {{"\0", 1}, fileAbsolutePathGetter}, {"\1", FileShellPathGetter}, {"\2", FileURLGetter}};
  for (auto [kind, getter] : paths) {
    string path = string::Adopt(getter(file.get()));
    seeds.Add({kind, BytesOf(path)});
  }
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds};

}  // namespace duzevu::fuzz
