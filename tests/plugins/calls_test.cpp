// The string, file and picture calls of plug-ins.

#include "duzevu/external_strings.h"
#include "duzevu/plugin_files.h"
#include "duzevu/plugin_pictures.h"
#include "files/folder_item.h"
#include "files/items/fsspec_item.h"
#include "graphics/canvas.h"
#include "support/files.h"
#include "support/plugins.h"

namespace duzevu {
namespace {

TEST(PluginStrings, AreTaggedInPlaceAndConvertedByCopy) {
  // Five bytes take in "caf" and the two bytes of é and leave out the exclamation mark. Both
  // variables share one storage.
  string text = string::Adopt(ZADABuildString("caf\xC3\xA9!", 5)), sharer = text;
  EXPECT_EQ(ZADAGetStringEncoding(text.get()), kEncodingUnknown);
  ZADASetStringEncoding(text.get(), kEncodingUTF8);
  // The tag was set through the other variable, yet the conversion from UTF-8 works here, so
  // tagging changes the shared storage itself. Converting makes a new string and leaves this one
  // as it was.
  EXPECT_EQ(TakeBytes(ZADAConvertString(sharer.get(), kEncodingMacRoman)), "caf\x8E");
  EXPECT_STREQ(StringGetCString(text.get()), "café");

  EXPECT_EQ(ZADABuildString("x", -1), nullptr);
  ZADASetStringEncoding(nullptr, kEncodingUTF8);
  EXPECT_EQ(ZADAGetStringEncoding(nullptr), kEncodingASCII);
  EXPECT_STREQ(StringGetCString(nullptr), "");
}

TEST(PluginStrings, LoseTheirAmpersandsOnRequest) {
  string caption = Text("&Café");
  // The slot holds a reference of its own, which the call may swap for that of a stripped string.
  // The caption must keep its text, and a count of 1 at the end shows that the slot's reference to
  // it was given up.
  stringStorage* slot = caption.ExtractStringStorage();
  ZADAStripAmpersands(&slot);
  EXPECT_EQ(TakeText(slot), "Café");
  EXPECT_EQ(caption.get()->count, 1);

  CFStringRef external = ZADAGetStringCFString(caption.get(), true);
  EXPECT_EQ(TakeText(StringFromCFString(external)), "Café");
  UnlockCFString(external);

  const std::tuple<string, bool, std::string> cases[] = {{caption, true, "Caf\x8E"},
                                                         {caption, false, "&Caf\x8E"},
                                                         {{}, true, ""},
                                                         {Text(std::string(300, 'x')), false, std::string(255, 'x')}};
  for (const auto& [text, strip, expected] : cases) {
    // The first byte is the length, and starting it at 9 shows that an empty string still writes
    // its 0. One byte can count to 255, so 300 characters are cut to that many.
    uint8_t buffer[256] = {9};
    ZADAGetStringSystemStr(text.get(), strip, buffer);
    EXPECT_EQ(std::string(buffer + 1, buffer + 1 + buffer[0]), expected);
  }
}

TEST(PluginFiles, ReferencesLeadBackToTheItem) {
  TemporaryFolder folder;
  auto item = NewFolderItem(FolderItemImpMac::New(folder.Item("café")));
  FSRef ref;
  KRVXfileName name;
  auto pathOf = [&](const KRVXfileName* child) {
    return UTF8Of(Adopt(ZADAFolderItemFromParentFSRef(&ref, child))->imp_->GetPOSIXPath());
  };
  // The file does not exist yet, so a reference can only lead to its folder, and the call fails
  // when it has nowhere to put the name. Once the file is written, the reference leads to the item
  // itself and needs no name.
  EXPECT_FALSE(KRVXFSRefFromFolderItem(item.get(), &ref, nullptr));
  ASSERT_TRUE(KRVXFSRefFromFolderItem(item.get(), &ref, &name));
  EXPECT_EQ(pathOf(&name), folder / "café");

  WriteWholeFile(folder / "café", "");
  FileSystemYield();
  ASSERT_TRUE(KRVXFSRefFromFolderItem(item.get(), &ref, nullptr));
  EXPECT_EQ(pathOf(nullptr), folder / "café");

  EXPECT_FALSE(KRVXFSRefFromFolderItem(nullptr, &ref, &name));
  EXPECT_FALSE(KRVXFSRefFromFolderItem(NewFolderItem(std::make_unique<FolderItemImp>()).get(), &ref, &name));
}

TEST(PluginPictures, APluginBuildsOneAndEditsItUnderALock) {
  // Declared first, the check is destroyed last, after the canvas has released its picture.
  ObjectLeakCheck leaks;
  LoadTestPlugins({"painter"});
  Canvas flag(Adopt(host::PluginMember<PictureObject*()>("Painter.Function Flag() As Picture")()));
  EXPECT_THAT(flag.ToSketch(), ElementsAre("rg", "b#"));
  host::PluginMember<void(PictureObject*)>("Painter.Sub Invert(picture As Picture)")(flag.picture.get());
  // Inverting turns the red corner into cyan and the black one into white.
  EXPECT_EQ(flag.At(0, 0), 0x00FFFFu);
  EXPECT_EQ(flag.At(1, 1), kWhite);
}

TEST(PluginPictures, AreBuiltFromFourLayoutsAndSoundSizesOnly) {
  const uint8_t bytes[] = {1, 2, 3, 4};
  // The same four bytes are read in four ways. Layouts 1 and 2 take three color bytes, in opposite
  // orders, and ignore the fourth; 3 and 4 use all four, the first byte being the highest in 3 and
  // the lowest in 4.
  const std::pair<int32_t, Pixel> layouts[] = {{1, 0x010203}, {2, 0x030201}, {3, 0x01020304}, {4, 0x04030201}};
  for (auto [layout, pixel] : layouts) {
    EXPECT_EQ(Canvas(Adopt(ZADABuildPictureFromBuffer(1, 1, layout, bytes, 4))).Pixels().Row(0)[0], pixel) << layout;
  }
  // Each row breaks a rule: an empty or negative side, an unknown layout, a row of 3 bytes for a
  // pixel of 4, or a side of 32768. In the last, 1 << 30 pixels of 4 bytes make 2^32, which wraps
  // to 0 in 32 bits and would then seem to fit.
  const struct {
    int32_t width, height, layout, rowBytes;
  } refused[] = {{0, 1, 1, 4},     {1, -1, 1, 4},     {1, 1, 0, 4},
                 {1, 1, 5, 4},     {1, 1, 3, 3},      {32768, 1, 1, INT32_MAX},
                 {1, 32768, 1, 4}, {1 << 30, 1, 3, 4}};
  for (auto [width, height, layout, rowBytes] : refused) {
    EXPECT_EQ(ZADABuildPictureFromBuffer(width, height, layout, bytes, rowBytes), nullptr) << width << "x" << height;
  }
  EXPECT_EQ(ZADABuildPictureFromBuffer(1, 1, 1, nullptr, 4), nullptr);
}

// The sanitizers tell when a lock keeps its reference, or loses one too many.
TEST(PluginPictures, LocksDescribeThePictureOrLeaveNoTrace) {
  auto picture = Adopt(newPicture(3, 2, 16));
  pictureTransparentSetter(picture.get(), 0, 1);
  // The kind of -1 is a mark: it must still stand after the locks that fail, which may not write
  // to the description.
  KRVXpictureDescription lock = {-1};
  auto vector = Adopt(newPicture(3, 2, 0));
  for (PictureObject* without : {vector.get(), static_cast<PictureObject*>(nullptr)}) {
    lockPictureDescription(without, &lock);
    // Unlocking after a failed lock must do nothing, since no reference was taken.
    unlockPictureDescription(without);
    EXPECT_EQ(ZADAGetPictureMask(without, true), nullptr);
  }
  EXPECT_FALSE(ZADALockPictureDescription(picture.get(), &lock, 7));
  EXPECT_EQ(lock.kind, -1);

  EXPECT_TRUE(ZADALockPictureDescription(picture.get(), &lock, kPictureKindNone));
  // A lock of no kind succeeds and gives the size, depth and transparency without any data. It
  // still needs its unlock.
  EXPECT_THAT(lock, testing::FieldsAre(0, nullptr, 3, 2, 16, 1));
  unlockPictureDescription(picture.get());
  lockPictureDescription(picture.get(), &lock);
  EXPECT_THAT(lock, testing::FieldsAre(10, picture->drawable->GetImage()->get(), 3, 2, 16, 1));
  unlockPictureDescription(picture.get());
}

}  // namespace
}  // namespace duzevu
