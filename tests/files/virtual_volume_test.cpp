/*
 * Exercises virtual volumes, which keep a tree of files and folders inside a single file. The
 * general item tests run on such a volume first; then come its own rules for names, moves,
 * lengths, copies to and from the disk, failing flushes and recovery after a kill. Items and
 * streams are reached from the volume's root, and an item keeps its volume open, so the order in
 * which references are dropped decides when the volume writes its map and closes. Many tests
 * therefore end a scope or clear a variable before they look at the file.
 */
#include <sys/wait.h>

#include <csignal>
#include <ranges>

#include "duzevu/virtual_volumes.h"
#include "files/items/fsref_item.h"
#include "files/items/posix_item.h"
#include "files/items/virtual_item.h"
#include "item_operations.h"
#include "support/failing_files.h"
#include "support/process.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;
using Item = Ref<FolderItemObject>;
using Volume = Ref<VirtVolObject>;

Item ItemAt(const fs::path& path) { return NewFolderItem(FolderItemImpMac2::ConstructFromPOSIXPath(path.native())); }

// The getters hand over a reference, and Adopt takes it without adding another; otherwise the leak
// checks would find the object.
Item RootOf(const Volume& volume) { return Adopt(VirtVolRootGetter(volume.get())); }
Volume VolumeOf(const Item& item) { return Adopt(folderVirtVolGetter(item.get())); }

INSTANTIATE_TEST_SUITE_P(Virtual, ItemOperations,
                         testing::Values(BackEnd{[](const fs::path& folder) {
                                                   Item file = ItemAt(folder / "volume");
                                                   Volume volume = Adopt(FolderItemCreateVirtualVolume(file.get()));
                                                   // Both locals go away on return, so the clone alone
                                                   // has to keep the volume open for the tests.
                                                   return RootOf(volume)->imp_->Clone();
                                                 },
                                                 false, 223}));

class VirtualItems : public testing::Test {
 protected:
  // Goes down one name at a time from the root, so "a/b" takes two lookups. The last item need not
  // exist. A file gives null instead of a child, so a path must not lead on through one.
  FileItem At(std::string_view path) {
    FileItem item = root_->imp_->Clone();
    for (auto name : std::views::split(path, '/'))
      item = item->GetChildByName(Text(std::string_view(name.begin(), name.end())), 0);
    return item;
  }
  void Write(std::string_view path, std::string_view content) {
    // Creating a file under a name that exists replaces its content, which several tests rely on.
    FileStream stream = At(path)->CreateFile("");
    ASSERT_TRUE(stream && stream->WriteData(content.data(), content.size()) && stream->Close()) << path;
  }

  // Members are destroyed in reverse order: the root and the volume go first, then the folder with
  // the volume's file, and the leak check looks last, when nothing should be left.
  ObjectLeakCheck leaks_;
  TemporaryFolder folder_;
  Item file_ = ItemAt(folder_ / "volume");
  Volume volume_ = Adopt(FolderItemCreateVirtualVolume(file_.get()));
  Item root_ = RootOf(volume_);
};

TEST_F(VirtualItems, TheRootAndThePaths) {
  FolderItemImp& root = *root_->imp_;
  EXPECT_EQ(UTF8Of(root.GetName()), "/");
  EXPECT_EQ(UTF8Of(root.GetAbsolutePath()), "/");
  EXPECT_TRUE(root.IsDirectory() && root.IsVirtual());
  EXPECT_EQ(root.GetChildCount(), 0);
  EXPECT_EQ(root.GetParent(), nullptr);
  EXPECT_EQ(root.GetDirID(), 2);
  EXPECT_FALSE(root.GetChildByIndex(0, 0));
  // The root can be neither made nor deleted as a file.
  EXPECT_FALSE(root.CreateFile(""));
  EXPECT_FALSE(root.DeleteFile());

  ASSERT_TRUE(At("a")->CreateFolder());
  Write("a/b", "bee");
  Write("f", "");
  // The root's own path is "/", and each name adds a slash before itself, hence two at the start.
  EXPECT_EQ(UTF8Of(At("a/b")->GetAbsolutePath()), "//a/b");
  EXPECT_EQ(UTF8Of(At("f")->GetPOSIXPath()), "//f");
  Item f = NewFolderItem(At("f"));
  char buffer[kFolderItemPathBufferSize];
  // An item inside a volume has no path on the disk, so neither conversion gives one.
  EXPECT_FALSE(ZADAPathFromFolderItem(buffer, f.get()));
  EXPECT_EQ(KRVXpathFromFolderItem(f.get()), nullptr);
  EXPECT_EQ(UTF8Of(At("a/b")->GetParent()->GetParent()->GetName()), "/");
  // IDs are given out in order of creation, and "a/b" was made directly after "a".
  EXPECT_EQ(At("a/b")->GetDirID(), At("a")->GetDirID() + 1);
  EXPECT_FALSE(At("f")->GetChildByName("x", 0));
  EXPECT_EQ(UTF8Of(root.GetChildByIndex(1, 0)->GetName()), "f");
  EXPECT_EQ(At("a")->GetLength(), 8u);
  // The date of a folder is fixed, while that of a file can be set.
  EXPECT_FALSE(At("a")->SetModificationDate(1e9));
  EXPECT_TRUE(At("f")->SetModificationDate(1e9));
  EXPECT_EQ(At("f")->GetModificationDate(), 1e9);
  EXPECT_EQ(At("f")->GetFourCharType(), kAnyFileCode);
  EXPECT_EQ(At("missing")->GetFourCharType(), kAnyFileCode);
  EXPECT_EQ(At("a")->GetFourCharType(), kFolderType);
  EXPECT_EQ(UTF8Of(At("missing")->GetTypeString()), "");

  // A folder keeps its items when it moves, and its deleted items have no parent.
  FileItem inner = At("a/b"), folder = At("a");
  ASSERT_TRUE(At("c")->CreateFolder() && folder->MoveFileTo(At("c").get()));
  // The item was made before the move, yet its path follows the folder: it refers to the entry and
  // not to a path.
  EXPECT_EQ(UTF8Of(inner->GetAbsolutePath()), "//c/a/b");
  ASSERT_TRUE(inner->DeleteFile() && At("c/a")->DeleteFile());
  EXPECT_EQ(inner->GetParent(), nullptr);
}

TEST_F(VirtualItems, AShellPathIsOneWordForBash) {
  const char* names[] = {"line\nbreak", "it's \"so\"", "$(touch pwned)", "a;b", "-n", "a b", "*", "a:b"};
  ASSERT_TRUE(At("dir")->CreateFolder());
  for (std::string name : names) {
    Write("dir/" + name, "");
    std::string shell = UTF8Of(At("dir/" + name)->GetShellPath());
    // Every argument is printed with a bar after it, so a name split at its space would show as
    // "//dir/a|b|". The command runs in the temporary folder, where a substitution that got
    // executed would leave the file looked for at the end.
    std::string command = "cd " + EscapeShellPath(folder_.Path().native()) + " && printf '%s|' " + shell;
    EXPECT_EQ(RunProcess({"bash", "-c", command}).output, "//dir/" + name + "|") << shell;
  }
  EXPECT_FALSE(fs::exists(folder_ / "pwned"));
}

TEST_F(VirtualItems, NamesIgnoreCaseAndStayUnique) {
  Write("Notes", "n");
  Write("other", "o");
  // An item found by name keeps the spelling it was asked for with, while one found by index shows
  // the stored spelling.
  FileItem shouted = At("NOTES");
  EXPECT_TRUE(shouted->Exists());
  EXPECT_EQ(UTF8Of(shouted->GetName()), "NOTES");
  Write("notes", "replaced");
  EXPECT_EQ(ContentOf(*At("Notes")), "replaced");
  // "other" is taken, and a difference in case does not make a new name.
  EXPECT_FALSE(shouted->SetName("Other"));
  EXPECT_FALSE(shouted->SetName(""));
  // The name clashes only with the item's own entry, so this is a change of case and allowed.
  EXPECT_TRUE(shouted->SetName("notes"));
  EXPECT_EQ(UTF8Of(At("NOTES")->GetName()), "NOTES");
  EXPECT_EQ(UTF8Of(root_->imp_->GetChildByIndex(0, 0)->GetName()), "notes");

  // An over-long name is cut before a whole character, and found again by the long form.
  std::string name = std::string(222, 'x') + "\xC3\xA9";
  // The name has 222 + 2 = 224 bytes. Cutting off just one would leave half of the last character,
  // so both go.
  Write(name, "cut");
  FileItem cut = root_->imp_->GetChildByIndex(2, 0);
  EXPECT_EQ(UTF8Of(cut->GetName()), std::string(222, 'x'));
  // The long form is cut in the same way before the search, so this replaces the file and the
  // count stays at three.
  Write(name, "again");
  EXPECT_EQ(ContentOf(*cut), "again");
  EXPECT_EQ(root_->imp_->GetChildCount(), 3);
}

TEST_F(VirtualItems, MovesWithinTheVolume) {
  Write("file", "moved");
  Write("other", "kept");
  ASSERT_TRUE(At("box")->CreateFolder());
  FileItem file = At("file");
  // The target does not exist but its folder does, so the file takes the target's name as well as
  // its place.
  EXPECT_TRUE(file->MoveFileTo(At("box/y").get()));
  // This item stands for the old place, which is now empty.
  EXPECT_FALSE(file->Exists());
  EXPECT_EQ(ContentOf(*At("box/y")), "moved");
  EXPECT_EQ(UTF8Of(At("box/y")->GetParent()->GetName()), "box");

  // Onto a sibling's name only by replacing it; onto itself only by a change of case.
  Write("box/other", "replaced");
  // The target is a folder, so the file would keep its name there and meet "box/other". Naming
  // that file as the target, as below, asks for it to be replaced.
  EXPECT_FALSE(At("other")->MoveFileTo(At("box").get()));
  EXPECT_TRUE(At("box/y")->MoveFileTo(At("BOX/Y").get()));
  EXPECT_EQ(UTF8Of(At("box")->GetChildByIndex(0, 0)->GetName()), "Y");
  EXPECT_TRUE(At("other")->MoveFileTo(At("box/other").get()));
  EXPECT_EQ(ContentOf(*At("box/other")), "kept");
  EXPECT_EQ(At("box")->GetChildCount(), 2);

  // A folder never goes beneath itself, and a failed move keeps what it would have replaced.
  ASSERT_TRUE(At("box/inner")->CreateFolder());
  // The move is refused both when the target is a folder inside the moved one and when it is a new
  // name in there. Either would cut the folder off from the root.
  EXPECT_FALSE(At("box")->MoveFileTo(At("box/inner").get()));
  EXPECT_FALSE(At("box")->MoveFileTo(At("box/inner/x").get()));
  EXPECT_FALSE(At("missing")->MoveFileTo(At("box/Y").get()));
  EXPECT_EQ(ContentOf(*At("box/Y")), "moved");
}

TEST_F(VirtualItems, StreamsAreAlwaysWritableAndGrowWithZeros) {
  Write("file", "abc");
  // The second argument asks for reading only, yet the write below succeeds.
  FileStream stream = At("file")->OpenFile(true, false);
  ASSERT_TRUE(stream);
  EXPECT_TRUE(stream->SeekFromStart(3) && stream->WriteData("d", 1) && stream->Close());
  EXPECT_TRUE(At("file")->SetLength(6));
  EXPECT_EQ(ContentOf(*At("file")), "abcd\0\0"s);
  // 2^31 is one more than the largest signed 32-bit number. The refusal leaves the length as it
  // was.
  EXPECT_FALSE(At("file")->SetLength(uint64_t{1} << 31));
  EXPECT_EQ(At("file")->GetLength(), 6u);

  // Beyond the blocks that the file has so far, too: a write there lands where it was sent.
  stream = At("file")->OpenFile(true, true);
  // The file has 6 bytes, of which the last two are zeros. The gap up to 5000 is filled with zeros
  // too, so 4996 of them stand between "d" and "e".
  EXPECT_TRUE(stream->SeekFromStart(5000) && stream->WriteData("e", 1));
  EXPECT_FALSE(stream->SeekFromStart(uint64_t{1} << 31));
  EXPECT_EQ(stream->lastError_, EINVAL);
  // A refused seek does not move the position, which is just behind the byte written at 5000.
  EXPECT_EQ(stream->GetPosition(), 5001u);
  EXPECT_TRUE(stream->Close());
  EXPECT_EQ(ContentOf(*At("file")), "abcd"s + std::string(4996, '\0') + "e");
}

// Another open stream keeps the file's record of what was written; a cut must still leave nothing behind it.
TEST_F(VirtualItems, WhatACutRemovesStaysGoneWhileAnotherStreamIsOpen) {
  Write("file", std::string(3000, 'x'));
  // Stays open through the whole test, so the file's record is never dropped and read afresh
  // between the steps.
  FileStream reader = At("file")->OpenFile(true, false);
  ASSERT_TRUE(reader);
  // Cutting and growing again must give zeros from 100 on, and not the old "x" bytes that may
  // still lie in the blocks.
  ASSERT_TRUE(At("file")->SetLength(100) && At("file")->SetLength(3000));
  EXPECT_EQ(ContentOf(*At("file")), std::string(100, 'x') + std::string(2900, '\0'));

  FileStream cutter = At("file")->OpenFile(true, true);
  // The same through a stream: after the cut to 10, a write at 2000 leaves 1990 zeros between.
  ASSERT_TRUE(cutter && cutter->SetLength(10) && cutter->Close());
  FileStream writer = At("file")->OpenFile(true, true);
  ASSERT_TRUE(writer && writer->SeekFromStart(2000) && writer->WriteData("e", 1) && writer->Close());
  EXPECT_EQ(ContentOf(*At("file")), std::string(10, 'x') + std::string(1990, '\0') + "e");
  // This cut also removes the "e" at 2000, so growing to 4000 must not bring it back.
  ASSERT_TRUE(At("file")->SetLength(5) && At("file")->SetLength(4000));
  EXPECT_EQ(ContentOf(*At("file")), std::string(5, 'x') + std::string(3995, '\0'));
}

TEST(VirtualVolume, ADamagedLengthReadsAsTheStreamReadsIt) {
  ObjectLeakCheck leaks;
  TemporaryFolder folder;
  std::string_view kName = "damaged length";
  {
    Volume volume = Adopt(FolderItemCreateVirtualVolume(ItemAt(folder / "volume").get()));
    FileStream stream = RootOf(volume)->imp_->GetChildByName(Text(kName), 0)->CreateFile("");
    ASSERT_TRUE(stream && stream->WriteData("abc", 3) && stream->Close());
  }
  std::string sound = ReadWholeFile(folder / "volume");
  // The search takes the first match, so the name must not occur earlier in the file. It is found
  // only after the block above has closed the volume and its map was written.
  size_t header = sound.find(kName) - 32;  // the name follows the length, the type, the parent and two dates
  // Lengths are stored as doubles. Converting 1e300 or a NaN to an integer is undefined in C++, so
  // such values have to be caught before the conversion. All five must read as 0.
  for (double stored : {-5.0, -0.5, 1e300, -1e300, std::nan("")}) {
    std::string bytes = sound;
    StoreBigEndian<double>(&bytes[header], stored);
    WriteWholeFile(folder / "volume", bytes);
    Volume volume = Adopt(FolderItemOpenAsVirtualVolume(ItemAt(folder / "volume").get()));
    FileItem file = RootOf(volume)->imp_->GetChildByName(Text(kName), 0);
    ASSERT_TRUE(file->Exists()) << stored;
    // The item and the stream get the length by separate calls, and a difference would let a
    // caller read past what the stream has.
    EXPECT_EQ(file->GetLength(), file->OpenFile(true, false)->GetLength()) << stored;
    EXPECT_EQ(file->GetLength(), 0u) << stored;
  }
}

TEST(VirtualVolume, ACopyTakesTheNamesThatTheDestinationTakes) {
  ObjectLeakCheck leaks;
  TemporaryFolder folder;
  fs::path disk = folder / "disk";
  Volume volume = Adopt(FolderItemCreateVirtualVolume(ItemAt(folder / "volume").get()));
  FileItem root = RootOf(volume)->imp_->Clone();
  // The catalogue shows the disk's ":" as "/"; the path items name things as the disk does.
  auto catalogue = [&] { return FolderItemImpMac2::ConstructFromPOSIXPath(disk.native()); };
  auto paths = [&] { return FileItem(std::make_unique<FolderItemImpPOSIX>(Text(disk.native()))); };

  WriteWholeFile(disk / "a:b", "from disk");
  for (bool fromCatalogue : {true, false}) {
    // The one file on the disk is "a/b" to the catalogue and "a:b" to the path items, and each
    // copy keeps the name its source shows.
    const char* name = fromCatalogue ? "a/b" : "a:b";
    FileItem from = fromCatalogue ? catalogue() : paths();
    EXPECT_TRUE(from->GetChildByName(Text(name), 0)->CopyFileTo(root.get())) << name;
    EXPECT_EQ(ContentOf(*root->GetChildByName(Text(name), 0)), "from disk") << name;
  }

  // The catalogue turns "/" into ":" on the disk, so it has no way to take a ":" itself. To a path
  // item "/" separates folders, so there "a/b" is no name.
  struct {
    const char* name;
    bool toCatalogue;
    const char* onDisk;  // null when refused
  } cases[] = {{"a/b", true, "a:b"}, {"a:b", true, nullptr}, {"a:b", false, "a:b"}, {"a/b", false, nullptr}};
  for (auto [name, toCatalogue, onDisk] : cases) {
    for (bool move : {false, true}) {
      // An empty folder in each round lets the count at the end show whether a refused copy left
      // something behind.
      fs::remove_all(disk);
      fs::create_directory(disk);
      FileItem file = root->GetChildByName(Text(name), 0), into = toCatalogue ? catalogue() : paths();
      std::string content = std::string(name) + (move ? " moved" : " copied");
      // The file may be left from an earlier round or already moved away, so the result does not
      // matter.
      file->DeleteFile();
      FileStream stream = file->CreateFile("");
      ASSERT_TRUE(stream && stream->WriteData(content.data(), content.size()) && stream->Close());
      EXPECT_EQ(move ? file->MoveFileTo(into.get()) : file->CopyFileTo(into.get()), onDisk != nullptr) << content;
      // Only a move that succeeded takes the source away.
      EXPECT_EQ(file->Exists(), !move || !onDisk) << content;
      // Where the name is accepted this compares the content on the disk, and where it is refused
      // the error of the source item.
      EXPECT_EQ(onDisk ? ReadWholeFile(disk / onDisk) : std::to_string(file->lastError_), onDisk ? content : "105");
      EXPECT_EQ(std::distance(fs::directory_iterator(disk), {}), onDisk ? 1 : 0) << content;
    }
  }

  // No name of a volume's item walks a path or stops short.
  FileStream kept = root->GetChildByName(Text("nul"), 0)->CreateFile("");
  ASSERT_TRUE(kept && kept->WriteData("kept", 4) && kept->Close());
  // The s suffix keeps the zero inside the first name. If the name were cut there, it would find
  // "nul", which is why that file was made.
  for (std::string name : {"nul\0evil"s, "."s, ".."s, ""s}) {
    FileItem item = root->GetChildByName(Text(name), 0);
    EXPECT_FALSE(item->Exists()) << name;
    EXPECT_FALSE(item->CreateFile("")) << name;
    EXPECT_FALSE(item->CreateFolder()) << name;
    // Renaming has to refuse the same names as creating does.
    EXPECT_FALSE(root->GetChildByName(Text("nul"), 0)->SetName(Text(name))) << name;
  }
  EXPECT_EQ(ContentOf(*root->GetChildByName(Text("nul"), 0)), "kept");
}

// A first flush counts its file operations. Then each of them is made to fail in turn, with a new
// file before every flush so that there is something to write.
TEST_F(VirtualItems, AFailedFlushShowsInTheRoot) {
  // Asks a new root item each time, so the error must be kept by the volume and not by an item.
  auto flushError = [&] { return FolderItemGetLastError(RootOf(volume_).get()); };
  int points;
  {
    Write("f", "bytes");
    FailingFiles counting;
    VirtVolFlush(volume_.get());
    points = counting.Calls();
  }
  ASSERT_GT(points, 0);
  for (int point = 1; point <= points; ++point) {
    Write("f" + std::to_string(point), "bytes");
    {
      FailingFiles failing(point);
      VirtVolFlush(volume_.get());
      // This round's flush may make fewer calls than the counted one, and then nothing failed.
      if (failing.Struck().empty()) continue;
    }
    EXPECT_NE(flushError(), 0) << point;
    // With the failure out of the way, a second flush must succeed and clear the error.
    VirtVolFlush(volume_.get());
    EXPECT_EQ(flushError(), 0) << point;
  }
}

TEST(VirtualVolume, OpensOnlyVolumes) {
  ObjectLeakCheck leaks;
  TemporaryFolder folder;
  WriteWholeFile(folder / "text", "not a volume at all, but long enough to look at");
  EXPECT_FALSE(Adopt(FolderItemOpenAsVirtualVolume(ItemAt(folder / "text").get())));
  // A failed opening must not change the file.
  EXPECT_EQ(ReadWholeFile(folder / "text"), "not a volume at all, but long enough to look at");
  // An item on the disk belongs to no volume and gives null.
  EXPECT_FALSE(VolumeOf(ItemAt(folder / "text")));

  Item file = ItemAt(folder / "locked");
  WriteWholeFile(folder / "locked", "");
  file->imp_->SetLocked(true);
  EXPECT_FALSE(Adopt(FolderItemCreateVirtualVolume(file.get())));
  file->imp_->SetLocked(false);
  // A null item raises an exception, unlike a file that is no volume, which gives a null result.
  EXPECT_EQ(Raised([] { FolderItemOpenAsVirtualVolume(nullptr); }), "NilObjectException");
}

TEST(VirtualVolume, LivesWhileItsItemsDoAndOpensReadOnly) {
  ObjectLeakCheck leaks;
  TemporaryFolder folder;
  Item file = ItemAt(folder / "volume");
  Item child;
  {
    Volume volume = Adopt(FolderItemCreateVirtualVolume(file.get()));
    Item root = RootOf(volume);
    EXPECT_EQ(VolumeOf(root), volume);
    child = Adopt(FolderChild(root.get(), Text("notes").get()));
    EXPECT_EQ(VolumeOf(child), volume);
    // The size before and after shows that the flush itself writes to the file, without waiting
    // for the volume to close.
    uint64_t unflushed = fs::file_size(folder / "volume");
    VirtVolFlush(volume.get());
    EXPECT_GT(fs::file_size(folder / "volume"), unflushed);
    FileStream stream = child->imp_->CreateFile("");
    ASSERT_TRUE(stream && stream->WriteData("kept", 4) && stream->Close());
  }
  // The volume writes its map as it closes, so the file changes only once the last item is gone.
  std::string open = ReadWholeFile(folder / "volume");
  // By now the child is all that holds the volume, and reading through it must still work.
  EXPECT_EQ(ContentOf(*child->imp_), "kept");
  child = nullptr;
  EXPECT_FALSE(ReadWholeFile(folder / "volume") == open);

  // A writer elsewhere holds the file's lock, so the volume gets the file only for reading.
  FileStream writer = file->imp_->OpenFile(true, true);
  ASSERT_TRUE(writer);
  std::string before = ReadWholeFile(folder / "volume");
  Volume volume = Adopt(FolderItemOpenAsVirtualVolume(file.get()));
  ASSERT_TRUE(volume);
  Item root = RootOf(volume);
  FileItem notes = root->imp_->GetChildByName("notes", 0);
  EXPECT_EQ(ContentOf(*notes), "kept");
  // The volume opens although its file cannot be written; changes are refused one by one.
  EXPECT_FALSE(root->imp_->GetChildByName("new", 0)->CreateFolder());
  // Opening for writing still gives a stream, and the failure comes with the first write.
  FileStream stream = notes->OpenFile(true, true);
  EXPECT_FALSE(stream->WriteData("x", 1));
  EXPECT_NE(stream->lastError_, 0);
  stream = nullptr;
  // Flushing a volume that was opened for reading must not touch the file, and the comparison
  // below covers its bytes.
  VirtVolFlush(volume.get());
  volume = nullptr;
  root = nullptr;
  EXPECT_TRUE(ReadWholeFile(folder / "volume") == before);
}

TEST(VirtualVolume, HoldsAnotherVolume) {
  ObjectLeakCheck leaks;
  TemporaryFolder folder;
  Volume outer = Adopt(FolderItemCreateVirtualVolume(ItemAt(folder / "volume").get()));
  Item innerFile = Adopt(FolderChild(RootOf(outer).get(), Text("inner").get()));
  Volume inner = Adopt(FolderItemCreateVirtualVolume(innerFile.get()));
  ASSERT_TRUE(inner);
  // The file already holds an open volume, so a second one may not be created over it.
  EXPECT_FALSE(Adopt(FolderItemCreateVirtualVolume(innerFile.get())));
  FileStream stream = RootOf(inner)->imp_->GetChildByName("deep", 0)->CreateFile("");
  ASSERT_TRUE(stream && stream->WriteData("down here", 9) && stream->Close());
  // The stream goes before its volume, and the inner volume before the outer one that stores it.
  // Since innerFile belongs to the outer volume, it keeps that open for the next step.
  stream = nullptr;
  inner = nullptr;
  outer = nullptr;

  inner = Adopt(FolderItemOpenAsVirtualVolume(innerFile.get()));
  ASSERT_TRUE(inner);
  EXPECT_EQ(ContentOf(*RootOf(inner)->imp_->GetChildByName("deep", 0)), "down here");
  // The inner root belongs to the inner volume, but the file that holds this volume belongs to the
  // outer.
  EXPECT_NE(VolumeOf(RootOf(inner)), VolumeOf(innerFile));
}

TEST(VirtualVolume, AKilledProgramLosesNoFileThatItClosed) {
  TemporaryFolder folder;
  // Size and letter both depend on the number, so mixed-up blocks show: file 1 is 300 times "b",
  // file 15 is 4,500 times "p", and file 0 is empty.
  auto contentOf = [](int i) { return std::string(i * 300, static_cast<char>('a' + i)); };
  pid_t child = fork();
  if (child == 0) {
    Volume volume = Adopt(FolderItemCreateVirtualVolume(ItemAt(folder / "volume").get()));
    FileItem root = RootOf(volume)->imp_->Clone();
    auto put = [&](int i) {
      FileStream stream = root->GetChildByName(std::to_string(i).c_str(), 0)->CreateFile("");
      // _exit skips destructors, so the child does not remove the folder the parent still needs.
      // The parent then sees an ordinary exit and stops at its check for a signal.
      if (!stream || !stream->WriteData(contentOf(i).data(), contentOf(i).size()) || !stream->Close()) _exit(1);
    };
    for (int i = 0; i < 10; ++i) put(i);
    VirtVolFlush(volume.get());
    // The stored map now says that these blocks are taken, and the new files take them.
    for (int i = 0; i < 10; i += 2) root->GetChildByName(std::to_string(i).c_str(), 0)->DeleteFile();
    for (int i = 10; i < 16; ++i) put(i);
    FileStream open = root->GetChildByName("open", 0)->CreateFile("");
    open->WriteData("lost", 4);
    // SIGKILL cannot be caught, so nothing is closed or flushed, and only what has already been
    // written to the file is left. The file still open has no claim to survive.
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  ObjectLeakCheck leaks;
  Volume volume = Adopt(FolderItemOpenAsVirtualVolume(ItemAt(folder / "volume").get()));
  ASSERT_TRUE(volume);
  FileItem root = RootOf(volume)->imp_->Clone();
  for (int i = 0; i < 16; ++i) {
    FileItem file = root->GetChildByName(std::to_string(i).c_str(), 0);
    // The odd files from 1 to 9 and all from 10 to 15 remain. The deletions must hold as well,
    // although no flush followed them.
    EXPECT_EQ(file->Exists(), i >= 10 || i % 2 == 1) << i;
    EXPECT_TRUE(!file->Exists() || ContentOf(*file) == contentOf(i)) << i;
  }
  // A new file takes a free block, and spares the others.
  FileStream stream = root->GetChildByName("new", 0)->CreateFile("");
  ASSERT_TRUE(stream && stream->WriteData("fresh", 5) && stream->Close());
  // If the reopened volume took the blocks of the late files for free, "fresh" could land on them.
  EXPECT_TRUE(ContentOf(*root->GetChildByName("15", 0)) == contentOf(15));
}

TEST(VirtualVolume, TheExamplePacksAndUnpacksAFolder) {
  TemporaryFolder folder;
  // The tree has an empty folder, a name with a colon and a file of 100,000 bytes, so that each
  // has to survive the round trip.
  fs::create_directories(folder / "tree/inner/empty");
  WriteWholeFile(folder / "tree/top", "top");
  WriteWholeFile(folder / "tree/inner/a:b", "colon");
  WriteWholeFile(folder / "tree/inner/large", std::string(100'000, 'L'));
  std::string program = Built("examples/pack_folder");
  auto at = [&](const char* name) { return (folder / name).native(); };
  EXPECT_EQ(RunProcess({program, "pack", at("tree"), at("packed")}).status, 0);
  EXPECT_EQ(RunProcess({program, "unpack", at("packed"), at("out")}).status, 0);
  // diff -r ends with 0 only if both trees have the same names and contents, which includes the
  // empty folder.
  EXPECT_EQ(RunProcess({"diff", "-r", at("tree"), at("out")}).status, 0);
  // A plain file is no volume, so unpacking must fail before it makes the output folder.
  EXPECT_NE(RunProcess({program, "unpack", at("tree/top"), at("nothing")}).status, 0);
  EXPECT_FALSE(fs::exists(folder / "nothing"));
  // As its usage line shows it, from the working folder.
  ProcessResult relative = RunProcess({"env", "-C", folder.Path(), program, "pack", "tree", "again"});
  EXPECT_EQ(relative.status, 0) << relative.errors;
  // The three are "top", "a:b" and "large"; folders are not counted.
  EXPECT_EQ(relative.output, "Packed 3 files into again\n");
  EXPECT_EQ(RunProcess({"env", "-C", folder.Path(), program, "unpack", "again", "out2"}).status, 0);
  EXPECT_EQ(RunProcess({"diff", "-r", at("tree"), at("out2")}).status, 0);
}

}  // namespace
}  // namespace duzevu
