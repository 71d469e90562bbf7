/*
 * Runs one set of create, rename, delete, copy and move checks against any back end that
 * instantiates the suite. Tests start from root_, made over a fresh temporary folder, and reach
 * items through At, which walks down name by name. Write goes through the back end, while Read and
 * IsThere look at the disk itself when onDisk is set, so a result is not judged by the code that
 * made it. Tests of links and modes return early for a virtual back end. Calls qualified with
 * FolderItemImp:: bypass virtual dispatch and run the base class's version, so it is tested beside
 * the back end's own.
 */
#include "item_operations.h"

#include <sys/stat.h>

#include <functional>

#include "files/items/fsref_item.h"
#include "files/items/temporary_items.h"

namespace duzevu {

namespace fs = std::filesystem;

std::string ContentOf(FolderItemImp& file) {
  FileStream stream = file.OpenFile(true, false);
  // Without a stream the content is empty too, so the next line has to test the stream first: an
  // empty file gives "", a file that does not open gives "(unreadable)".
  std::string content(stream ? stream->GetLength() : 0, '\0');
  return stream && (content.empty() || stream->ReadExactly(content.data(), content.size())) ? content : "(unreadable)";
}

FileItem ItemOperations::At(const fs::path& path) {
  FileItem item;
  // The first name is looked up in root_, as item is still null, and later ones in the item just
  // found: "tree/inner" asks root_ for "tree", then that item for "inner". An empty path gives
  // null.
  for (const fs::path& name : path) item = (item ? item : root_)->GetChildByName(Text(name.native()), kKeepAliases);
  return item;
}

void ItemOperations::Write(const fs::path& path, std::string_view content) {
  FileStream stream = At(path)->CreateFile("");
  // Close belongs to the check, since buffered bytes may fail to reach the file only then. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(stream && stream->WriteData(content.data(), content.size()) && stream->Close()) << path;
}

bool ItemOperations::IsThere(const fs::path& path) {
  // symlink_status does not follow links, so a link that leads nowhere still counts as there.
  return GetParam().onDisk ? fs::exists(fs::symlink_status(folder_ / path)) : At(path)->Exists();
}

std::string ItemOperations::Read(const fs::path& path) {
  return GetParam().onDisk ? ReadWholeFile(folder_ / path) : ContentOf(*At(path));
}

TEST_P(ItemOperations, CreatesRenamesAndDeletes) {
  std::string longest(GetParam().longestName, 'n');
  // This item is made before its file exists, and has to notice the file that Write creates
  // through another item.
  FileItem file = At(longest);
  EXPECT_FALSE(file->Exists());
  Write(longest, "four");
  EXPECT_TRUE(file->Exists());
  EXPECT_EQ(UTF8Of(file->GetName()), longest);
  EXPECT_EQ(file->GetLength(), 4u);
  EXPECT_EQ(ContentOf(*file), "four");

  Write("taken", "other");
  EXPECT_FALSE(file->SetName("taken"));
  EXPECT_EQ(Read("taken"), "other");
  // The clone keeps the old name when the original is renamed, so afterwards it names nothing,
  // while file follows its own rename.
  FileItem twin = file->Clone();
  EXPECT_TRUE(file->SetName("short"));
  EXPECT_FALSE(twin->Exists());
  EXPECT_EQ(Read("short"), "four");

  EXPECT_TRUE(file->SetLength(2));
  EXPECT_EQ(Read("short"), "fo");
  EXPECT_TRUE(file->DeleteFile());
  EXPECT_FALSE(IsThere("short"));
  EXPECT_FALSE(file->DeleteFile());
}

// A byte that Shift-JIS cannot read would reach the system as "?", and so name another item.
TEST_P(ItemOperations, ANameThatItsEncodingCannotReadNamesNoItem) {
  constexpr TextEncoding kShiftJIS = 0x0A01;
  Write("a?", "other");
  // In Shift-JIS, 0x81 opens a two-byte character, and here nothing follows it. Either null or an
  // item that does not exist will do, but not the file "a?".
  FileItem child = root_->GetChildByName(string("a\x81", kShiftJIS), kKeepAliases);
  EXPECT_FALSE(child && child->Exists());
  Write("b", "mine");
  FileItem file = At("b");
  EXPECT_FALSE(file->SetName(string("c\x81", kShiftJIS)));
  EXPECT_FALSE(IsThere("c?"));
  EXPECT_EQ(Read("b"), "mine");
}

TEST_P(ItemOperations, CreatingAFileReplacesTheOneThatIsThere) {
  Write("file", "a longer content than the next");
  FileItem file = At("file");
  // Set so that the check of the type below can tell a new file from an old one that was merely
  // emptied and refilled.
  ASSERT_TRUE(file->SetFourCharType(FourCharCode("TEXT")));
  Write("file", "short");
  EXPECT_EQ(Read("file"), "short");
  EXPECT_EQ(file->GetLength(), 5u);
  EXPECT_EQ(file->GetFourCharType(), kAnyFileCode);
  EXPECT_EQ(root_->GetChildCount(), 1);
}

TEST_P(ItemOperations, ListsAndDeletesTrees) {
  ASSERT_TRUE(At("tree")->CreateFolder() && At("tree/inner")->CreateFolder());
  Write("tree/inner/leaf", "x");
  Write("tree/file", "x");
  // The name begins with "tree" but lies outside that folder, so a deletion that matched paths by
  // their leading text would take it too.
  Write("treetop", "stays");
  FileItem tree = At("tree");
  std::vector<std::string> names;
  for (const FileItem& child : tree->GetChildren()) names.push_back(UTF8Of(child->GetName()));
  EXPECT_THAT(names, testing::UnorderedElementsAre("file", "inner"));
  // Indexes start at 0, so two children have 0 and 1, and 2 is the first to give null.
  EXPECT_FALSE(tree->GetChildByIndex(2, kKeepAliases));
  EXPECT_EQ(UTF8Of(At("tree/inner/leaf")->GetParent()->GetName()), "inner");

  EXPECT_FALSE(tree->DeleteFile());
  EXPECT_FALSE(At("treetop")->DeleteFolder());
  EXPECT_TRUE(tree->DeleteFolder());
  EXPECT_FALSE(IsThere("tree"));
  EXPECT_EQ(Read("treetop"), "stays");
}

TEST_P(ItemOperations, DeletingATreeSparesWhatItLinksTo) {
  if (!GetParam().onDisk) return;
  TemporaryFolder outside;
  WriteWholeFile(outside / "precious", "safe");
  for (bool thorough : {false, true}) {
    fs::create_directory(folder_ / "tree");
    fs::create_directory_symlink(outside.Path(), folder_ / "tree/link");
    EXPECT_TRUE(At("tree/link")->IsAlias());
    // Shows that the link really leads to the folder with "precious", so a deletion that followed
    // it would do harm.
    EXPECT_EQ(Resolved(At("tree/link"))->GetChildCount(), 1);
    thorough ? DeleteItemTree(At("tree").get()) : void(At("tree")->DeleteFolder());
    EXPECT_FALSE(IsThere("tree"));
    EXPECT_EQ(ReadWholeFile(outside / "precious"), "safe");
  }
}

TEST_P(ItemOperations, CopiesAndMovesIntoFoldersAndOntoNames) {
  std::string content(150'000, 'c');
  Write("file", content);
  ASSERT_TRUE(At("box")->CreateFolder());
  FileItem file = At("file");
  // "box" is a folder, so the copy lands in it under the source's name; "copy" does not exist yet,
  // so it becomes the new file's name.
  EXPECT_TRUE(file->CopyFileTo(At("box").get()));
  EXPECT_TRUE(file->CopyFileTo(At("copy").get()));
  EXPECT_TRUE(file->MoveFileTo(At("box/moved").get()));
  EXPECT_FALSE(file->Exists());
  EXPECT_FALSE(IsThere("file"));
  for (auto path : {"box/file", "copy", "box/moved"}) EXPECT_TRUE(Read(path) == content) << path;
}

TEST_P(ItemOperations, ACopyReadsToTheEndOfAFileThatGivesNoLength) {
  // The system's files give a length of 0 and still have bytes.
  std::string expected = ReadWholeFile("/proc/self/cmdline");
  // With nothing expected, a copy that read no bytes would pass.
  ASSERT_FALSE(expected.empty());
  FileItem file = FolderItemImpMac2::ConstructFromPOSIXPath("/proc/self/cmdline");
  ASSERT_EQ(file->GetLength(), 0u);
  EXPECT_TRUE(file->FolderItemImp::CopyFileTo(At("copy").get()));
  EXPECT_EQ(Read("copy"), expected);
  EXPECT_TRUE(file->CopyFileTo(At("own").get()));
  EXPECT_EQ(Read("own"), expected);
}

// A device or a pipe has no end to read to, so a copy through streams takes it no more than the catalogue's copy does.
TEST_P(ItemOperations, ACopyTakesNoDeviceOrPipe) {
  fs::path pipe = folder_ / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // /dev/zero never ends, and opening a pipe to read normally waits for a writer, so a copy that
  // does not refuse these at the start may hang instead of failing.
  for (const fs::path& path : {fs::path("/dev/zero"), pipe}) {
    FileItem source = FolderItemImpMac2::ConstructFromPOSIXPath(path.native());
    EXPECT_FALSE(source->FolderItemImp::CopyFileTo(At("copy").get())) << path;
    EXPECT_FALSE(IsThere("copy")) << path;
  }
  // Only the test's own pipe is offered to a move, which deletes what it copied.
  EXPECT_FALSE(FolderItemImpMac2::ConstructFromPOSIXPath(pipe.native())->FolderItemImp::MoveFileTo(At("copy").get()));
  EXPECT_FALSE(IsThere("copy"));
  EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_P(ItemOperations, AFileSurvivesBeingCopiedOrMovedOntoItself) {
  Write("file", "only copy");
  FileItem file = At("file"), twin = At("file");
  // The same object, a second item for the same file, and the folder that holds it, where a copy
  // would land on the file's own name.
  for (FolderItemImp* destination : {file.get(), twin.get(), root_.get()}) {
    file->CopyFileTo(destination);
    file->MoveFileTo(destination);
    EXPECT_TRUE(file->FolderItemImp::CopyFileTo(destination));
    EXPECT_TRUE(file->FolderItemImp::MoveFileTo(destination));
    EXPECT_EQ(Read("file"), "only copy");
  }
}

TEST_P(ItemOperations, ACopyReplacesAFileWhoseNameIsAsLongAsNamesGo) {
  size_t length = GetParam().longestName;
  std::string longest(length, 'n'), marks(length, '~'), accented;
  while (accented.size() + 2 <= length) accented += "\u00E9";
  // For a length of 255 the loop stops at 127 two-byte characters, 254 bytes, and this adds one
  // "n" to reach the limit exactly.
  accented.resize(length, 'n');
  for (const std::string& name : {longest, marks, accented}) {
    Write(name, "old");
    Write("file", "new");
    FileItem file = At("file");
    EXPECT_TRUE(file->FolderItemImp::CopyFileTo(At(name).get())) << file->lastError_;
    EXPECT_EQ(Read(name), "new");
    Write(name, "old");
    EXPECT_TRUE(file->FolderItemImp::MoveFileTo(At(name).get())) << file->lastError_;
    EXPECT_EQ(Read(name), "new");
    // The move took "file" away and no spare may remain. Deleting the target below keeps this
    // count at 1 for the next name.
    EXPECT_EQ(root_->GetChildCount(), 1);
    ASSERT_TRUE(At(name)->DeleteFile());
  }
}

TEST_P(ItemOperations, ACopyOrAPictureWritesThroughNoLinkThatHoldsTheSparesName) {
  if (!GetParam().onDisk) return;
  Write("file", "new");
  FileItem file = At("file");
  auto replace = [&](FolderItemImp& target) { return file->FolderItemImp::CopyFileTo(&target); };
  auto save = [](FolderItemImp& target) { return target.WriteContent("new"); };
  for (const auto& write : std::initializer_list<std::function<bool(FolderItemImp&)>>{replace, save}) {
    Write("target", "old");
    // Opening "~target" for writing would follow this link and create "elsewhere"; renaming it
    // onto "target" would leave a link there.
    fs::create_symlink("elsewhere", folder_ / "~target");
    EXPECT_TRUE(write(*At("target"))) << file->lastError_;
    EXPECT_EQ(Read("target"), "new");
    EXPECT_FALSE(fs::is_symlink(folder_ / "target"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "~target"));
    EXPECT_FALSE(IsThere("elsewhere"));
    fs::remove(folder_ / "~target");
  }
}

TEST_P(ItemOperations, ACopyLeavesAFileThatAStreamWritesAlone) {
  Write("file", "copied");
  Write("target", "old");
  FileItem file = At("file");
  FileStream writer = At("target")->OpenFile(true, true);
  // Just past the three bytes of "old", so the late write gives "old and new" only if the file was
  // neither replaced nor emptied.
  ASSERT_TRUE(writer && writer->SeekFromStart(3));
  EXPECT_FALSE(file->FolderItemImp::CopyFileTo(At("target").get()));
  EXPECT_FALSE(file->FolderItemImp::MoveFileTo(At("target").get()));
  EXPECT_TRUE(writer->WriteData(" and new", 8) && writer->Close());
  EXPECT_EQ(Read("target"), "old and new");
  EXPECT_EQ(Read("file"), "copied");
  EXPECT_EQ(root_->GetChildCount(), 2);
}

TEST_P(ItemOperations, AFullDiskFailsACopyAndKeepsTheSourceOfAMove) {
  // So small that a buffered stream learns of it only as it closes.
  std::string content(1500, 'c');
  Write("file", content);
  FileItem file = At("file");
  {
    // The source is written before the limit applies and read after it ends, so only the copy and
    // the move meet it, with 1500 bytes against 1000.
    FileSizeLimit full(1000);
    EXPECT_FALSE(file->CopyFileTo(At("copy").get()));
    EXPECT_NE(file->lastError_, 0);
    EXPECT_FALSE(file->FolderItemImp::MoveFileTo(At("moved").get()));
    EXPECT_NE(file->lastError_, 0);
  }
  EXPECT_EQ(Read("file"), content);
}

TEST_P(ItemOperations, TheWriteTestLeavesNoTrace) {
  constexpr double kDate = 3'000'000'000;
  Write("TestFile", "kept");
  Write("0TestFile", "kept");
  FileItem file = At("TestFile");
  // A fixed date makes a write to the file show, even one that puts the same content back.
  ASSERT_TRUE(file->SetModificationDate(kDate));
  for (FolderItemImp* item : {file.get(), root_.get()}) EXPECT_TRUE(item->FolderItemImp::IsCurrentlyWriteable());
  EXPECT_TRUE(At("missing")->IsCurrentlyWriteable());
  EXPECT_EQ(file->GetModificationDate(), kDate);
  EXPECT_EQ(Read("TestFile") + Read("0TestFile"), "keptkept");
  EXPECT_EQ(root_->GetChildCount(), 2);
}

TEST_P(ItemOperations, ModesAndOwnersAreTheSystems) {
  if (!GetParam().onDisk) return;
  Write("file", "");
  FileItem file = At("file");
  EXPECT_TRUE(file->SetPermissions(0640));
  file->MakeFileExecutable();
  struct stat facts;
  ASSERT_EQ(stat((folder_ / "file").c_str(), &facts), 0);
  // 0640 has no execute bit, so the owner's 0100 can only come from MakeFileExecutable. The mask
  // 07777 below drops the file type that st_mode also holds.
  EXPECT_EQ(facts.st_mode & 0100, 0100u);
  EXPECT_EQ(file->GetPermissions(), static_cast<int32_t>(facts.st_mode & 07777));
  EXPECT_TRUE(file->SetOwner(file->GetOwner()) && file->SetGroup(file->GetGroup()));
  EXPECT_FALSE(file->SetOwner("nobody of this name"));
  EXPECT_NE(file->lastError_, 0);
  EXPECT_FALSE(At("missing")->IsCurrentlyReadable());
}

}  // namespace duzevu
