/*
 * Saves pictures through folder items and opens them again, on the host's disk, inside a virtual
 * volume and on items that cannot be written. Saving leaves its outcome in the item's last error
 * when the file fails, but raises an exception for a missing picture, an unknown format code or an
 * item that names nothing. Opening a file that is absent or holds no picture gives null instead.
 * Temporary folders hold the host files, and the virtual volume lives in one such file.
 */
#include "canvas.h"
#include "duzevu/virtual_volumes.h"
#include "files/folder_item.h"
#include "files/items/fsref_item.h"
#include "streams/memory_streams.h"
#include "support/files.h"

namespace duzevu {
namespace {

// The stream itself is created without trouble, so the failure appears only when the bytes are
// written.
struct RefusingStream : FileHandle {
  bool WriteData(const void*, size_t) override { return false; }
};

// An item whose file takes no bytes.
struct RefusingItem : FolderItemImp {
  FileStream CreateFile(const string&) override { return std::make_unique<RefusingStream>(); }
};

TEST(FolderItemPictures, SaveAndOpenThroughTheItem) {
  TemporaryFolder folder;
  auto file = [&](const char* name) { return NewFolderItem(FolderItemImpMac::New(folder.Item(name))); };
  Canvas picture = Canvas::Of({"rg", "b#"});
  auto png = file("p.png"), jpeg = file("p.jpg"), text = file("t.txt");
  // Code 150 saves a PNG and 151 a JPEG; the file's name plays no part in the checks, which look
  // at the leading bytes.
  FolderItemSaveAsPicture(png.get(), picture.picture.get(), 150, -1);
  FolderItemSaveAsPicture(jpeg.get(), picture.picture.get(), 151, 90);
  EXPECT_TRUE(ReadWholeFile(folder / "p.png").starts_with("\x89PNG"));
  EXPECT_TRUE(ReadWholeFile(folder / "p.jpg").starts_with("\xFF\xD8\xFF"));
  EXPECT_EQ(Canvas(Adopt(FolderItemOpenImage(png.get()))).Packed(), picture.Packed());
  // JPEG loses detail, so only the size is compared, while the PNG must come back pixel for pixel.
  EXPECT_EQ(pictureWidthGetter(Adopt(FolderItemOpenImage(jpeg.get())).get()), 2);

  WriteWholeFile(folder / "t.txt", "no picture");
  EXPECT_FALSE(Adopt(FolderItemOpenImage(text.get())));
  EXPECT_FALSE(Adopt(FolderItemOpenImage(file("missing").get())));
  EXPECT_EQ(Raised([&] { FolderItemSaveAsPicture(text.get(), picture.picture.get(), 3, -1); }),
            "UnsupportedFormatException");
  EXPECT_EQ(Raised([&] { FolderItemSaveAsPicture(text.get(), nullptr, 150, -1); }), "NilObjectException");
  // Both refused saves must leave the file as it was, so the checks have to come before it is
  // opened for writing.
  EXPECT_EQ(ReadWholeFile(folder / "t.txt"), "no picture");

  // The JPEG pair reads and writes as the others do.
  auto again = file("again.jpg");
  FolderItemSaveAsJPEG(again.get(), picture.picture.get());
  EXPECT_TRUE(ReadWholeFile(folder / "again.jpg").starts_with("\xFF\xD8\xFF"));
  // Opening goes by the file's content: the JPEG call reads a PNG as well.
  EXPECT_EQ(pictureHeightGetter(Adopt(FolderItemOpenJPEG(png.get())).get()), 2);
  EXPECT_FALSE(Adopt(FolderItemOpenJPEG(text.get())));
  EXPECT_EQ(Raised([&] { FolderItemSaveAsJPEG(text.get(), nullptr); }), "NilObjectException");

  // A FolderItem that names nothing has no picture to give or take.
  auto nothing = NewFolderItem(nullptr);
  // Covers both an item without an implementation and a null item.
  for (FolderItemObject* item : {nothing.get(), static_cast<FolderItemObject*>(nullptr)}) {
    EXPECT_EQ(Raised([&] { Adopt(FolderItemOpenImage(item)); }), "NilObjectException");
    EXPECT_EQ(Raised([&] { Adopt(FolderItemOpenJPEG(item)); }), "NilObjectException");
    EXPECT_EQ(Raised([&] { FolderItemSaveAsJPEG(item, picture.picture.get()); }), "NilObjectException");
  }
}

TEST(FolderItemPictures, AVirtualVolumeKeepsItsPicturesToItself) {
  ObjectLeakCheck leaks;
  TemporaryFolder folder;
  Canvas picture = Canvas::Of({"rg", "b#"});
  auto file = NewFolderItem(FolderItemImpMac::New(folder.Item("volume")));
  auto volume = Adopt(FolderItemCreateVirtualVolume(file.get()));
  auto root = Adopt(VirtVolRootGetter(volume.get()));
  // Such an item's path, read as a host path, would lead to the root of the host's disk.
  std::string name = "picture-" + std::to_string(getpid()) + ".png";
  // The process id in the name keeps a file left by another run from upsetting the checks on the
  // host's root.
  auto item = NewFolderItem(root->imp_->GetChildByName(Text(name), 0));

  FolderItemSaveAsPicture(item.get(), picture.picture.get(), 0, -1);
  EXPECT_EQ(FolderItemGetLastError(item.get()), 0);
  EXPECT_FALSE(std::filesystem::exists("/" + name));
  EXPECT_EQ(Canvas(Adopt(FolderItemOpenImage(item.get()))).Packed(), picture.Packed());
  // Overwrites the same item, so a JPEG now sits under a name ending in .png.
  FolderItemSaveAsJPEG(item.get(), picture.picture.get());
  EXPECT_EQ(pictureWidthGetter(Adopt(FolderItemOpenJPEG(item.get())).get()), 2);
  EXPECT_FALSE(std::filesystem::exists("/" + name));
}

TEST(FolderItemPictures, AFailedWriteIsReported) {
  Canvas picture = Canvas::Of({"rg"});
  auto refusing = NewFolderItem(std::make_unique<RefusingItem>());
  FolderItemSaveAsPicture(refusing.get(), picture.picture.get(), 150, -1);
  EXPECT_NE(FolderItemGetLastError(refusing.get()), 0);

  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "a folder");
  // A folder with something in it cannot simply be removed or replaced by a file, as an empty one
  // might be, so the save has to fail.
  WriteWholeFile(folder / "a folder" / "keeps it", "");
  auto aFolder = NewFolderItem(FolderItemImpMac::New(folder.Item("a folder")));
  FolderItemSaveAsJPEG(aFolder.get(), picture.picture.get());
  EXPECT_NE(FolderItemGetLastError(aFolder.get()), 0);
}

}  // namespace
}  // namespace duzevu
