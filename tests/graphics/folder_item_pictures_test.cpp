#include "canvas.h"
#include "files/folder_item.h"
#include "files/items/fsref_item.h"
#include "support/files.h"

namespace duzevu {
namespace {

TEST(FolderItemPictures, SaveAndOpenThroughTheItem) {
  TemporaryFolder folder;
  auto file = [&](const char* name) { return NewFolderItem(FolderItemImpMac::New(folder.Item(name))); };
  Canvas picture = Canvas::Of({"rg", "b#"});
  auto png = file("p.png"), jpeg = file("p.jpg"), text = file("t.txt");
  FolderItemSaveAsPicture(png.get(), picture.picture.get(), 150, -1);
  FolderItemSaveAsPicture(jpeg.get(), picture.picture.get(), 151, 90);
  EXPECT_TRUE(ReadWholeFile(folder / "p.png").starts_with("\x89PNG"));
  EXPECT_TRUE(ReadWholeFile(folder / "p.jpg").starts_with("\xFF\xD8\xFF"));
  EXPECT_EQ(Canvas(Adopt(FolderItemOpenImage(png.get()))).Packed(), picture.Packed());
  EXPECT_EQ(pictureWidthGetter(Adopt(FolderItemOpenImage(jpeg.get())).get()), 2);

  WriteWholeFile(folder / "t.txt", "no picture");
  EXPECT_FALSE(Adopt(FolderItemOpenImage(text.get())));
  EXPECT_FALSE(Adopt(FolderItemOpenImage(file("missing").get())));
  EXPECT_EQ(Raised([&] { FolderItemSaveAsPicture(text.get(), picture.picture.get(), 3, -1); }),
            "UnsupportedFormatException");
  EXPECT_EQ(ReadWholeFile(folder / "t.txt"), "no picture");
  // No file item reads or writes JPEG on its own.
  EXPECT_FALSE(Adopt(FolderItemOpenJPEG(jpeg.get())));
  FolderItemSaveAsJPEG(text.get(), picture.picture.get());
  EXPECT_EQ(ReadWholeFile(folder / "t.txt"), "no picture");
  EXPECT_EQ(Raised([&] { FolderItemSaveAsJPEG(text.get(), nullptr); }), "NilObjectException");
}

}  // namespace
}  // namespace duzevu
