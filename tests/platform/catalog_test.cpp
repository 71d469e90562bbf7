/*
 * Checks the file catalogue against a real temporary folder: names, paths, listings, records that
 * identify files, and copying, moving and deleting. A test sets files up partly through the
 * catalogue and partly through the standard library, so each side checks the other. Refusals are
 * tested together with what they protect: after a failed operation the old contents must still be
 * there and no partial result may remain. Two tests depend on the system, one on mount namespaces
 * and one on a second device, and are skipped without them.
 */
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <future>

#include "base/byte_order.h"
#include "platform/file_descriptor.h"
#include "platform/files/catalog_changes.h"
#include "platform/files/item_info.h"
#include "platform/files/listing.h"
#include "platform/files/open_file.h"
#include "platform/files/records.h"
#include "platform/files/volumes.h"
#include "platform/text/calendar.h"
#include "support/files.h"
#include "support/testing.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;

class Catalog : public testing::Test {
 protected:
  CatalogItem File(const fs::path& name, std::string_view bytes = "data") {
    WriteWholeFile(folder / name, bytes);
    return folder.Item(name);
  }
  std::vector<std::string> Names() { return ListFolder(top.Node()).value()->names; }

  // Reads the whole record, changes part of it and writes it back, so the other attributes keep
  // their values.
  template <class Change>
  static void Edit(const CatalogItem& item, Change change) {
    ItemInfo info = FSpGetItemInfo(item).value();
    change(info);
    ASSERT_EQ(FSpSetItemInfo(item, info), kFileOK);
  }

  TemporaryFolder folder;
  CatalogItem top = folder.Item(".");
};

TEST_F(Catalog, NoNameWalksAPath) {
  // A slash is an ordinary character in a catalogue name and becomes a colon on disk, so this name
  // cannot climb out of the folder. The byte FF is no valid UTF-8 and must survive the trip both
  // ways.
  ASSERT_TRUE(CreateFileItem(top.Child("../a\xFF")));
  EXPECT_TRUE(fs::exists(folder / "..:a\xFF"));
  EXPECT_THAT(Names(), ElementsAre("../a\xFF"));
  // A colon is refused because it is how a slash looks on disk; 256 bytes are one more than a name
  // may have.
  for (std::string name : {""s, "."s, ".."s, "a:b"s, "a\0b"s, std::string(256, 'x')}) {
    EXPECT_EQ(CreateFolderItem(top.Child(name)), kBadFileName) << name;
    EXPECT_EQ(DeleteItem(top.Child(name).Child("x")), kBadFileName) << name;
  }
}

TEST_F(Catalog, PathsFollowLinksExceptTheLast) {
  CatalogItem file = File("real/file");
  fs::create_symlink("real", folder / "link");
  EXPECT_EQ(folder.Item("link/file").Path(), file.Path());
  EXPECT_EQ(StatItem(folder.Item("link"))->kind, ItemStatus::kAlias);
  EXPECT_EQ(AliasTarget(folder.Item("link"))->Path(), file.Parent().Path());
  // A link that is the last part of a path is not followed, so it cannot be listed as a folder.
  EXPECT_EQ(ListFolder(folder.Item("link").Node()).Status(), kFolderNotFound);
  EXPECT_EQ(CatalogItem::AtPath(file.Path() + "/x").Status(), kFolderNotFound);
  EXPECT_TRUE(CatalogItem::AtPath("/")->IsRoot());
  EXPECT_EQ(GetFullPath(*CatalogItem::AtPath("/")), "Root:");
  EXPECT_EQ(GetFullPath(*CatalogItem::AtPath("/etc/passwd")), "Root:etc:passwd");
  EXPECT_EQ(GetFullPath(*CatalogItem::AtPath("/etc/")), "Root:etc:");
}

TEST_F(Catalog, ListingsAreSortedAndKeptWhileTheFolderIsUnchanged) {
  NodeRef node = top.Node();
  // A "._" file is left out of a listing when the file it belongs to is there, so "._A" is missing
  // and "._orphan" shows. Case does not decide the order: "a2" comes between "A" and "B".
  for (auto name : {"b", "a2", "B", "A", "._A", "._orphan"}) File(name);
  EXPECT_THAT(Names(), ElementsAre("._orphan", "A", "a2", "B", "b"));
  fs::remove(folder / "b");
  EXPECT_THAT(Names(), ElementsAre("._orphan", "A", "a2", "B"));
  while (!ListFolder(node).value()->settled) continue;
  // Once a listing has settled, asking again gives the very same object, until a change in the
  // folder brings a new one.
  auto kept = ListFolder(node).value();
  EXPECT_EQ(ListFolder(node).value(), kept);
  File("c");
  EXPECT_EQ(Names().back(), "c");
}

TEST_F(Catalog, ChildrenAndRecordsFollowAMovedFolder) {
  // The two names have 201 bytes and differ in the last, so a record that merely cut them short
  // would mix up the files.
  std::string longName(200, 'n');
  CatalogItem file = File("old/" + longName + "1"), twin = File("old/" + longName + "2");
  FSSpec spec = MakeFSSpec(file), twinSpec = MakeFSSpec(twin);
  FSRef ref = MakeFSRef(file);
  // The items and records were made before the move and must find their files under the new folder
  // name.
  ASSERT_EQ(MoveItem(top.Child("old"), top.Child("new")), kFileOK);

  std::string path = top.Path() + "/new/" + longName;
  EXPECT_EQ(file.Path(), path + "1");
  EXPECT_EQ(ItemOfFSSpec(spec)->Path(), path + "1");
  EXPECT_EQ(ItemOfFSSpec(twinSpec)->Path(), path + "2");
  EXPECT_EQ(ItemOfFSRef(ref)->Path(), path + "1");

  EXPECT_EQ(int32_t{MakeFSSpec(MountedVolumes()[0].root).parID}, 1);
  EXPECT_EQ(int32_t{MakeFSSpec(*CatalogItem::AtPath("/etc")).parID}, 2);
  EXPECT_TRUE(fs::equivalent(ItemOfFSSpec(*GetAppFSSpec())->Path(), "/proc/self/exe"));
  // No folder has this number, while an empty record fails earlier, at its volume.
  spec.parID = INT32_MAX;
  EXPECT_EQ(ItemOfFSSpec(spec).Status(), kFolderNotFound);
  EXPECT_EQ(ItemOfFSSpec({}).Status(), kNoSuchVolume);
  EXPECT_FALSE(ItemOfFSRef({}));
}

// The executable's item is the file that resolving the system's name for it reaches, or none where that reaches
// nothing: as it stands, and in a mount namespace where another file system has since covered the executable's folder,
// first empty, then holding a file of the executable's name.
TEST_F(Catalog, FindTheExecutableAsResolvingItsNameDoes) {
  auto resolved = [] {
    // The path comes from malloc and is freed by its holder; a null result means that the name
    // leads nowhere.
    HeapBlock<char> path(realpath("/proc/self/exe", nullptr));
    return path ? std::string(path.get()) : "none";
  };
  auto found = [] {
    FileResult<CatalogItem> item = ExecutableItem();
    return item ? item->Path() : "none";
  };
  std::string own = resolved();
  EXPECT_EQ(found(), own);
  // The first call needs privileges; the second gets them from a user namespace of its own, where
  // the system allows that.
  if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) GTEST_SKIP() << "no namespaces here";
  // Made private first, so that the mount below does not spread to the rest of the system.
  ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
  ASSERT_EQ(mount("covering", fs::path(own).parent_path().c_str(), "tmpfs", 0, nullptr), 0);
  EXPECT_EQ(resolved(), "none");
  EXPECT_EQ(found(), "none");
  // This goes into the covering file system; the real executable lies hidden beneath it and is not
  // touched.
  WriteWholeFile(own, "another file");
  EXPECT_EQ(found(), resolved());
}

TEST_F(Catalog, RefusesWhatWouldLoseData) {
  CatalogItem locked = File("locked"), busy = File("busy"), inner = File("full/inner");
  Edit(locked, [](ItemInfo& info) { info.locked = true; });
  // Keeping the stream open is what makes the file busy.
  auto writer = OpenFileItem(busy, O_RDWR);

  EXPECT_EQ(DeleteItem(locked), kFileLocked);
  EXPECT_EQ(MoveItem(locked, top.Child("x")), kFileLocked);
  // The refusal has to come before O_TRUNC takes effect, or the contents would be lost; the loop
  // at the end reads them again.
  EXPECT_EQ(OpenFileItem(locked, O_RDWR | O_TRUNC).Status(), kFileLocked);
  EXPECT_EQ(DeleteItem(busy), kFileBusy);
  EXPECT_EQ(DeleteItem(inner.Parent()), kFileBusy);
  EXPECT_EQ(MoveItem(inner, busy), kDuplicateFileName);
  EXPECT_EQ(CopyItem(inner, inner), kDuplicateFileName);
  EXPECT_EQ(CopyItem(inner.Parent(), inner.Sibling("x")), kMoveIntoItself);
  EXPECT_EQ(MoveItem(inner.Parent(), inner.Sibling("x")), kMoveIntoItself);
  for (const CatalogItem& item : {locked, busy, inner}) EXPECT_EQ(ReadWholeFile(item.Path()), "data");
}

TEST_F(Catalog, AWholeFileIsReadOnlyFromAPlainFile) {
  // Opening a pipe to read waits for a writer, so a reader that does not check the kind of file
  // first would hang.
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  fs::create_directory(folder / "folder");
  File("plain", "plain");
  std::string arguments = ReadWholeFile("/proc/self/cmdline");
  struct {
    std::string path;
    std::optional<std::string> bytes;
    FileStatus status;
    size_t most = SIZE_MAX;
  } cases[] = {{(folder / "plain").native(), "plain", kFileOK},
               {(folder / "plain").native(), "plain", kFileOK, 5},
               {(folder / "plain").native(), std::nullopt, kFileMemoryFull, 4},
               {"/proc/self/cmdline", arguments, kFileOK},
               // It claims no length, so only reading tells.
               {"/proc/self/cmdline", std::nullopt, kFileMemoryFull, arguments.size() - 1},
               {(folder / "pipe").native(), std::nullopt, kNotAFile},
               {(folder / "folder").native(), std::nullopt, kNotAFile},
               {(folder / "missing").native(), std::nullopt, kFileNotFound}};
  for (const auto& [path, bytes, status, most] : cases) {
    // Read on another thread, so that a hang becomes a failure after ten seconds.
    auto read = std::async(std::launch::async, [&] { return ReadFileAtPath(path, most); });
    if (read.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      ADD_FAILURE() << path << " holds the reader up";
      // The future's destructor waits for the reader, so a blocked one must be released first.
      // Opening the writing end does that, and closing it ends the data.
      FileDescriptor writer(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));  // lets it go
      continue;
    }
    auto result = read.get();
    EXPECT_EQ(result.Status(), status) << path;
    EXPECT_EQ(std::optional<std::string>(result), bytes) << path;
  }
}

TEST_F(Catalog, CopiesKeepLinksModesDatesAndAttributes) {
  CatalogItem file = File("tree/sub/file");
  fs::create_symlink("/etc", folder / "tree/link");
  fs::permissions(file.Path(), fs::perms(0640));
  Edit(file, [](ItemInfo& info) {
    info.type = FourCharCode("TEXT");
    info.creationDate = 1234;
    // The date lies above 2147483647 and would not survive a signed 32-bit field.
    info.modified = FromCatalogDate(3'000'000'000);
  });
  ASSERT_EQ(CopyItem(top.Child("tree"), top.Child("copy")), kFileOK);

  ItemInfo info = FSpGetItemInfo(folder.Item("copy/sub/file")).value();
  EXPECT_EQ(info.type, FourCharCode("TEXT"));
  EXPECT_EQ(info.CreationDate(), 1234);
  EXPECT_EQ(ToCatalogDate(info.modified), 3'000'000'000);
  EXPECT_EQ(info.mode, 0640u);
  EXPECT_EQ(ReadWholeFile(folder / "copy/sub/file"), "data");
  EXPECT_EQ(fs::read_symlink(folder / "copy/link"), "/etc");

  // The file has four bytes, so a limit of two makes the copy fail midway, and what was already
  // copied must be removed.
  FileSizeLimit fullDisk(2);
  EXPECT_NE(CopyItem(top.Child("tree"), top.Child("partial")), kFileOK);
  EXPECT_FALSE(fs::exists(folder / "partial"));
}

// Some file systems keep times past the catalogue's last second (tmpfs keeps any), which a date stops at.
TEST(CatalogDates, StopAtTheLastSecond) {
  constexpr int64_t kLast = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(ToCatalogDate({kLast}), kLast);
  // The first second for which adding the distance between 1904 and 1970 would overflow.
  EXPECT_EQ(ToCatalogDate({kLast - kSecondsFrom1904To1970 + 1}), kLast);
  EXPECT_EQ(ToCatalogDate(FromCatalogDate(3'000'000'000)), 3'000'000'000);
}

TEST_F(Catalog, TheResourceForkGoesWithItsFile) {
  // The file with the "._" prefix holds the resource fork of "a". Copying, moving and deleting "a"
  // must take it along each time.
  File("._a", "fork");
  ASSERT_EQ(CopyItem(File("a"), top.Child("b")), kFileOK);
  ASSERT_EQ(MoveItem(top.Child("b"), top.Child("c")), kFileOK);
  ASSERT_EQ(DeleteItem(top.Child("a")), kFileOK);
  // Reads the raw names, because a listing would leave out "._c".
  EXPECT_THAT(*ReadFolderNames(top), testing::UnorderedElementsAre("c", "._c"));
  EXPECT_EQ(ResourceForkLength(top.Child("c")), 4u);
}

TEST_F(Catalog, MovesToAnotherDevice) {
  auto away = CatalogItem::AtPath("/dev/shm/" + folder.Path().filename().native());
  // Between two devices a move has to copy and then delete, which a rename within one device would
  // not show.
  if (!away || StatItem(away->Parent())->device == StatItem(top)->device) GTEST_SKIP() << "no second device";
  File("tree/file");
  // A file that a stream writes would go on being written after its copy was made, and then be lost.
  for (const char* open : {"tree/file", "tree/._file"}) {
    CatalogItem busy = File(open);
    auto writer = OpenFileItem(busy, O_RDWR);
    EXPECT_EQ(MoveItem(top.Child("tree"), *away), kFileBusy) << open;
    EXPECT_FALSE(fs::exists(away->Path())) << open;
    EXPECT_EQ(ReadWholeFile(busy.Path()), "data") << open;
  }
  // Otherwise the fork left by the loop would move along. The streams were closed at the end of
  // each pass, so nothing is busy now.
  fs::remove(folder / "tree/._file");
  ASSERT_EQ(MoveItem(top.Child("tree"), *away), kFileOK);
  EXPECT_EQ(ReadWholeFile(away->Child("file").Path()), "data");
  EXPECT_TRUE(Names().empty());
  // The destination lies outside the temporary folder, so it is removed here.
  fs::remove_all(away->Path());
}

}  // namespace
}  // namespace duzevu
