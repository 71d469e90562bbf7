/*
 * Tests folder items against real files: the forms of their paths, navigation, error codes,
 * attributes, saved references, special folders and launching. Most tests build a small tree in a
 * temporary folder, act on it through the functions that a program would call, and compare the
 * outcome with what the file system or another process sees. ItemAt and PathOf lead from a path to
 * an item and back, with "Nil" for no item. Some tests set environment variables such as HOME,
 * PATH and TMPDIR for the whole process, and those settings outlast the test.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "files/items/fsref_item.h"
#include "files/items/temporary_items.h"
#include "files/special_folders.h"
#include "files/streams/binary_stream.h"
#include "files/streams/resource_fork.h"
#include "files/streams/text_streams.h"
#include "item_operations.h"
#include "platform/files/open_file.h"
#include "streams/fork_data_file.h"
#include "support/failing_files.h"
#include "support/process.h"
#include "values/dates/date.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;
using Item = Ref<FolderItemObject>;

// Runs the shared ItemOperations suite on items of this implementation. The function that makes an
// item from a path is all that the suite is given of it.
INSTANTIATE_TEST_SUITE_P(FSRef, ItemOperations, testing::Values(BackEnd{[](const fs::path& folder) {
                           return FolderItemImpMac2::ConstructFromPOSIXPath(folder.native());
                         }}));

// The two entry points take the same arguments, so that a case can be put to both of them. Adopt
// takes over the reference that the call returns.
Item Get(std::string_view path, int32_t mode, bool resolve = true) {
  return Adopt((resolve ? RuntimeGetFolderItem : RuntimeGetTrueFolderItem)(Text(path).get(), mode));
}

// A shell path reads a backslash as an escape, so that the path is escaped first. Left as it is, a
// file called "a\101" would be looked up as "aA".
Item ItemAt(const fs::path& path) { return Get(EscapeShellPath(path.native()), kPathTypeShell, false); }

std::string PathOf(const Item& item) { return item ? std::string(item->imp_->GetPOSIXPath().Bytes()) : "Nil"; }
// For results that come as a bare pointer: it adopts the reference, which would otherwise be left
// over and count as a leak.
std::string PathOf(FolderItemObject* result) { return PathOf(Adopt(result)); }

class FolderItems : public testing::Test {
 protected:
  // The item need not exist, as long as the folder it would lie in does.
  Item At(const fs::path& name) { return ItemAt(folder_ / name); }
  // Writes the file afresh and returns a new item for it. Folders on the way are made too, as in
  // Made("b/leaf").
  Item Made(const fs::path& name, std::string_view content = "") {
    WriteWholeFile(folder_ / name, content);
    return At(name);
  }

  // The order of these members matters: root_ needs the folder's path when it is made, and it must
  // be released before the leak check is destroyed.
  ObjectLeakCheck leaks_;
  TemporaryFolder folder_;
  Item root_ = ItemAt(folder_.Path());
};

TEST_F(FolderItems, AwkwardNamesSurviveEveryFormOfPath) {
  // Each name means something in one of the forms: ":" parts absolute paths, "\101" is an escape
  // in shell paths, "%20", "?" and "#" belong to URLs, and the bytes E9 FF are not valid UTF-8.
  for (std::string name : {"a b", "a:b", "a\\101", "$(echo x);*", "caf\xE9\xFF", "50%20?#"}) {
    fs::path path = folder_ / name / name;
    // The name serves for the folder and for the file in it, so that it is tried both in the
    // middle of a path and at its end. The file's content is its name, by which the shell's cat
    // shows that it found the right one.
    WriteWholeFile(path, name);
    Item file = ItemAt(path);
    std::string shell = TakeBytes(FileShellPathGetter(file.get()));
    EXPECT_EQ(RunProcess({"sh", "-c", "cat " + shell}).output, name);
    std::pair<std::string, int32_t> forms[] = {{shell, kPathTypeShell},
                                               {TakeBytes(FileURLGetter(file.get())), kPathTypeURL},
                                               {TakeBytes(fileAbsolutePathGetter(file.get())), kPathTypeAbsolute}};
    for (auto [text, mode] : forms) {
      for (bool resolve : {false, true}) EXPECT_EQ(PathOf(Get(text, mode, resolve)), path) << text;
    }
  }
}

TEST_F(FolderItems, ReadsAndWritesPaths) {
  // Modes 0, 1 and 2 are the absolute, shell and URL forms, and 3 is none of them. The last step
  // of a path may be missing but not its parent: "Root:etc:no/such" gives an item, "Root:no:such"
  // does not. The same case shows that "/" in an absolute path stands for ":" on disk.
  struct {
    // A std::string, since some cases carry a zero byte inside the text.
    std::string text;
    int32_t mode;
    const char* path;
  } cases[] = {
      {"root:etc:", 0, "/etc"},
      {"Root:", 0, "/"},
      {"Root:etc:no/such", 0, "/etc/no:such"},
      {"Root:no:such", 0, "Nil"},
      {"Root::etc", 0, "Nil"},
      {"Elsewhere:etc", 0, "Nil"},
      {"Root:etc\0x"s, 0, "Nil"},
      {"/etc/\\101\\ b\\", 1, "/etc/A b"},
      {"/etc/\\61", 1, "/etc/1"},
      {"/etc\\000x", 1, "Nil"},
      {"/no/such", 1, "Nil"},
      {"FILE://LocalHost/etc/a%20b", 2, "/etc/a b"},
      {"file://127.0.0.1/etc/", 2, "/etc"},
      {"file:///localhost.txt", 2, "/localhost.txt"},
      {"file:///etc%00x", 2, "Nil"},
      {"file:///etc%2Fhosts", 2, "Nil"},
      {"file://localhost/etc%2f", 2, "Nil"},
      {"/etc", 3, "Nil"},
  };
  for (auto& [text, mode, path] : cases) {
    for (bool resolve : {false, true}) EXPECT_EQ(PathOf(Get(text, mode, resolve)), path) << text;
  }
  EXPECT_EQ(TakeText(fileAbsolutePathGetter(ItemAt("/etc").get())), "Root:etc:");
  EXPECT_EQ(TakeText(FileURLGetter(ItemAt("/").get())), "file:///");
  EXPECT_EQ(TakeText(FileURLGetter(ItemAt("/etc/a b").get())), "file:///etc/a%20b");
  EXPECT_EQ(TakeText(FileShellPathGetter(ItemAt("/etc/é b-c.txt").get())), "/etc/é\\ b\\-c.txt");
  // The qualified call passes by any override and reaches the general version, which builds the
  // URL from the absolute path and so starts it with the volume's name.
  EXPECT_EQ(UTF8Of(ItemAt("/etc")->imp_->FolderItemImp::GetURL()), "file:///Root/etc/");

  // The second argument is the separator of the path that comes out: "/a/b%20c" becomes "a:b c".
  // An encoded ":" would then pass for a separator, and so the whole URL is refused with an empty
  // result.
  EXPECT_EQ(UTF8Of(FolderItemImp::DecodeURL("file:///a/b%20c", ':')), "a:b c");
  for (auto url : {"file:///a%3Ab", "file:///a%00", "file://host/a", "file://", "ftp:///a"}) {
    EXPECT_TRUE(FolderItemImp::DecodeURL(url, ':').IsEmpty()) << url;
  }
}

// A byte that Shift-JIS cannot read would reach the system as "?", and so name another item.
TEST_F(FolderItems, APathOrANameThatItsEncodingCannotReadNamesNoItem) {
  constexpr TextEncoding kShiftJIS = 0x0A01;
  // This file is the trap: if the unreadable byte were replaced, the lookups below would find it
  // instead of giving "Nil".
  Made("a?");
  // In Shift-JIS 0x81 is the first half of a two-byte character, and here nothing follows it.
  string name("a\x81", kShiftJIS);
  EXPECT_EQ(PathOf(FolderChild(root_.get(), name.get())), "Nil");
  for (int32_t mode : {kPathTypeShell, kPathTypeURL}) {
    string path(EscapeShellPath(folder_.Path().native()) + "/a\x81", kShiftJIS);
    if (mode == kPathTypeURL) path = string(TakeBytes(FileURLGetter(root_.get())) + "a\x81", kShiftJIS);
    EXPECT_EQ(PathOf(RuntimeGetFolderItem(path.get(), mode)), "Nil") << mode;
  }
  // Mac Hebrew has no converter, but its ASCII is ASCII's.
  constexpr TextEncoding kMacHebrew = 5;
  string hebrew(EscapeShellPath((folder_ / "a?").native()), kMacHebrew);
  EXPECT_EQ(PathOf(RuntimeGetFolderItem(hebrew.get(), kPathTypeShell)), folder_ / "a?");
  EXPECT_EQ(PathOf(FolderChild(root_.get(), string("a?", kMacHebrew).get())), folder_ / "a?");
}

TEST_F(FolderItems, RaisesOnlyForMisuse) {
  // No constructor has run, so that the item has no file behind it. It is not the same as a nil
  // reference, which the getters below treat differently.
  Item blank = NewInstance<FolderItemObject>(FolderItemClass());
  // Returns the message of the exception that the constructor raises.
  auto message = [&](const char* path, int32_t mode) {
    return UTF8Of(host::Try([&] { FolderItemPathCtor(blank.get(), string(path).get(), mode); })->Message);
  };
  EXPECT_EQ(message("etc", kPathTypeShell), "Passing non-absolute shell paths is not currently supported");
  EXPECT_EQ(message("ftp://a/b", kPathTypeURL), "The path passed into new FolderItem was invalid");
  EXPECT_EQ(Raised([] { Get("ftp://a/b", kPathTypeURL, false); }), "UnsupportedFormatException");
  // Children count from 1. An index of 0 raises, while one past the end gives nil, as the
  // navigation test shows.
  EXPECT_EQ(Raised([&] { FolderItemItem(root_.get(), 0); }), "OutOfBoundsException");
  EXPECT_EQ(Raised([&] { FolderChild(root_.get(), string("no:such").get()); }), "UnsupportedFormatException");
  EXPECT_EQ(Raised([&] { FolderItemDelete(blank.get()); }), "NilObjectException");
  EXPECT_EQ(Raised([&] { FolderItemCopyFileTo(root_.get(), blank.get()); }), "NilObjectException");
  EXPECT_EQ(Raised([] { fileExistsGetter(nullptr); }), "NilObjectException");
  // Asking a blank item whether it exists, or for its parent, is no misuse: the answers are false
  // and nil.
  EXPECT_EQ(Raised([&] { EXPECT_FALSE(fileExistsGetter(blank.get()) || folderParentGetter(blank.get())); }), "");

  // Copying an item onto itself must leave it whole. Letting go of the target's old state before
  // reading the source would lose the path.
  FolderItemCopyCtor(root_.get(), root_.get());
  EXPECT_EQ(PathOf(root_), folder_.Path());
}

TEST_F(FolderItems, NavigatesInOrderAndKeepsTheSubclass) {
  Made("b/leaf");
  Made("C");
  // A link to a folder, a link to itself and a link to nothing: the first can be followed, the
  // other two cannot.
  fs::create_symlink("b", folder_ / "a");
  fs::create_symlink("loop", folder_ / "loop");
  fs::create_symlink("nowhere", folder_ / "orphan");
  // Children take the class of the item that was asked for them, not the base class.
  RuntimeClass* subclass = host::ClassBuilder("MyItem", ClassOfDefinition(FolderItemClass())).Build();
  Item mine = Adopt(static_cast<FolderItemObject*>(RuntimeNewObject(subclass)));
  FolderItemCopyCtor(mine.get(), root_.get());

  std::string followed, kept;
  for (int32_t i = 1; i <= fileCountGetter(mine.get()); ++i) {
    Item child = Adopt(FolderItemItem(mine.get(), i));
    EXPECT_EQ(child->classPtr, subclass);
    followed += TakeText(fileNameGetter(child.get())) + ' ';
    kept += TakeText(fileNameGetter(Adopt(FolderItemTrueItem(mine.get(), i)).get())) + ' ';
  }
  // The order ignores case, with "C" between "b" and "loop". The link "a" becomes its target "b"
  // when followed, which is why "b" comes twice, while links that lead nowhere stand for
  // themselves.
  EXPECT_EQ(followed, "b b C loop orphan ");
  EXPECT_EQ(kept, "a b C loop orphan ");
  EXPECT_FALSE(FolderItemItem(mine.get(), 6));
  // The new file shows up in an item that has already been counted and listed, so that a listing
  // must not be kept beyond a change of the folder.
  Made("z");
  EXPECT_EQ(PathOf(FolderItemItem(mine.get(), 6)), folder_ / "z");

  EXPECT_EQ(PathOf(FolderChild(root_.get(), string(":b:leaf").get())), folder_ / "b/leaf");
  EXPECT_FALSE(FolderChild(root_.get(), Text("b\0c"sv).get()));
  // The parent folder exists, and so an item that does not exist shows that ".." was not taken as
  // the way up.
  EXPECT_FALSE(Adopt(FolderChild(root_.get(), string("..").get()))->imp_->Exists());
  // Volumes count from 0, which makes the count itself the first index out of range. A volume has
  // no parent.
  EXPECT_FALSE(folderParentGetter(Adopt(getVolume(0)).get()));
  EXPECT_FALSE(getVolume(getVolumeCount()));

  Item leaf = At("b/leaf");
  // The item for the leaf was made before its folder got the new name, and has to find its file
  // under that name afterwards.
  fileNameSetter(At("b").get(), 0, string("renamed").get());
  EXPECT_EQ(PathOf(leaf), folder_ / "renamed/leaf");
}

TEST_F(FolderItems, ReportsFailuresAsErrorCodes) {
  Item file = Made("box/file", "old"), other = Made("other"), box = At("box"), missing = At("missing");
  // Runs one operation and returns the error that it left on the item it was called on.
  auto after = [](auto operation, const Item& item, auto... arguments) {
    operation(item.get(), arguments...);
    return FolderItemGetLastError(item.get());
  };
  EXPECT_EQ(after(FolderItemDelete, missing), 101);
  // Opening passes on the system's own number here, where the delete above gives the class's code.
  EXPECT_EQ(after(FolderItemOpenTextFile, missing), ENOENT);
  EXPECT_EQ(after(FolderItemDelete, box), 104);
  EXPECT_EQ(after(FolderItemCreateAsFolder, box), 105);
  EXPECT_EQ(after(FolderItemMoveFileTo, other, file.get()), 105);
  EXPECT_EQ(after(FolderItemCopyFileTo, box, box.get()), kMoveIntoItself);
  {
    // The file stays open for writing until the end of this block. Meanwhile it can be neither
    // created anew nor deleted along with its folder.
    auto writer = OpenFileItem(folder_.Item("box/file"), O_RDWR);
    EXPECT_EQ(after(FolderItemCreateTextFile, file), 104);
    EXPECT_FALSE(box->imp_->DeleteFolder());
  }
  // From here on the locked file is what stops each attempt to delete the folder.
  fileLockedSetter(file.get(), 0, true);
  EXPECT_FALSE(FolderItemCreateTextFile(file.get()) || FolderItemIsCurrentlyWriteable(file.get()));
  Made("box/later");
  EXPECT_FALSE(box->imp_->FolderItemImp::DeleteFolder());
  // Takes the code and clears it, so that the 102 expected after the next call must come from that
  // call.
  EXPECT_EQ(std::exchange(box->imp_->lastError_, 0), 102);
  EXPECT_FALSE(box->imp_->DeleteFolder());
  EXPECT_EQ(box->imp_->lastError_, 102);
  DeleteItemTree(box->imp_.get());
  // After three attempts to delete the folder, the locked file alone is left, with its content
  // untouched. The unlocked "later" has gone.
  EXPECT_EQ(fileCountGetter(box.get()), 1);
  EXPECT_EQ(ReadWholeFile(folder_ / "box/file"), "old");
}

// The catalogue's statuses reach a program as the class's codes, at whichever step of making the file they fail.
TEST_F(FolderItems, CreatingReportsEveryFailureAsTheClassCode) {
  for (int error : {EIO, ENOSPC, EACCES}) {
    // Each round makes a later file call fail, until a round ends with no call struck, which means
    // that every step has had its turn.
    for (int point = 1;; ++point) {
      // Made anew in each round, since the failed attempt before may have left the file changed or
      // removed.
      Item file = Made("file", "old");
      std::string struck;
      int32_t reported = 0;
      {
        // The injected failure lives in this block alone, so that the checks below run with files
        // working again. The stream is declared after it and is therefore released while the
        // failure is still set.
        FailingFiles failing(point, error);
        Ref<BinaryStreamObject> stream = Adopt(FolderItemCreateBinaryFile(file.get(), string().get()));
        if (!stream) reported = FolderItemGetLastError(file.get());
        struck = failing.Struck();
      }
      if (struck.empty()) break;
      if (reported != 0) {
        EXPECT_TRUE(reported >= 100 && reported <= 105)
            << reported << " at call " << point << ", " << struck << ", " << strerror(error);
      }
    }
  }
}

TEST_F(FolderItems, AGenericCopyKeepsANameInsideTheFolder) {
  // A source whose name can be set to what no real file could be called, which leaves it to the
  // general copy to refuse the name before it becomes part of a path.
  struct Named : FolderItemImp {
    string GetName() override { return name; }
    string name;
  } source;
  // The catalogue's names hold no ":"; a "/" in one stands for a ":" on disk.
  for (std::string name : {".."s, "."s, "a:b"s, ""s, "a\0b"s}) {
    source.name = Text(name);
    // One source serves all the names, and a code left by the name before would hide a copy that
    // reports nothing.
    source.lastError_ = 0;
    EXPECT_FALSE(source.CopyFileTo(root_->imp_.get()));
    EXPECT_EQ(source.lastError_, 105) << name;
  }
}

TEST_F(FolderItems, CreatesAndAppends) {
  Item file = At("notes.txt");
  // The stream is a temporary: it is released at the end of the statement, so that the text is in
  // the file when the next line reads it.
  auto write = [&](auto open, const char* text) { Adopt(open(file.get()))->mechanism->WriteData(text, strlen(text)); };
  // The file does not exist yet. The setting has to wait for the file and then be kept with it,
  // since an item made later for the same path shows the name without its extension.
  FileExtensionVisibleSetter(file.get(), 0, false);
  write(FolderItemAppendTextFile, "one");
  write(FolderItemAppendTextFile, "two");
  EXPECT_EQ(ReadWholeFile(folder_ / "notes.txt"), "onetwo");
  FolderItemSetPermissionsInteger(file.get(), 0600);
  // Creating over an existing file replaces its content but keeps the permissions set just before.
  write(FolderItemCreateTextFile, "new");
  EXPECT_EQ(ContentOf(*file->imp_), "new");
  EXPECT_EQ(FolderItemGetPermissions(file.get()), 0600);
  EXPECT_EQ(TakeText(FileDisplayNameGetter(At("notes.txt").get())), "notes");
  EXPECT_EQ(TakeText(fileMacTypeGetter(file.get())) + TakeText(fileMacCreatorGetter(file.get())), "TEXTttxt");

  // Creating must write to the pipe that is there and not put a plain file in its place. It must
  // not hang either: an open for writing alone waits until somebody reads.
  ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0600), 0);
  EXPECT_TRUE(Adopt(FolderItemCreateTextFile(At("pipe").get())));
  EXPECT_TRUE(fs::is_fifo(folder_ / "pipe"));

  // A type that is not in the table of file types gives nil. The table is global, so that the
  // entry added next stays for the rest of the process.
  EXPECT_FALSE(folderCreateResourceFork(file.get(), string("undeclared").get()));
  gFileTypes->emplace_back("notes", ".txt", FourCharCode("TEXT"), kAnyFileCode);
  EXPECT_TRUE(Adopt(folderCreateResourceFork(file.get(), string("notes").get())));
  EXPECT_GT(fileRFSizeGetter(file.get()), 0);
  EXPECT_EQ(TakeText(fileTypeGetter(file.get())), "notes");
}

TEST_F(FolderItems, KeepsAttributes) {
  // The dates are given in local time and compared with the system's UTC seconds, so that the zone
  // is fixed. The tzset makes the C library read the variable again.
  setenv("TZ", "UTC", true);
  tzset();
  Item file = Made("file");
  // A type code has four characters: a shorter text is filled up with spaces, a longer one is cut,
  // and an empty one leaves the former code, here "abcd", in place.
  for (auto [text, code] : {std::pair{"ab", "ab  "}, {"abcdef", "abcd"}, {"", "abcd"}}) {
    fileMacTypeSetter(file.get(), 0, string(text).get());
    EXPECT_EQ(TakeText(fileMacTypeGetter(file.get())), code);
  }
  EXPECT_EQ(TakeText(fileMacTypeGetter(root_.get())) + TakeText(fileMacTypeGetter(ItemAt("/").get())), "folddisk");
  fileVisibleSetter(file.get(), 0, false);
  // The first is asked through a new item, so the flag must have been stored with the file. The
  // second is hidden by the dot in its name alone.
  EXPECT_FALSE(fileVisibleGetter(At("file").get()) || fileVisibleGetter(Made(".dot").get()));
  EXPECT_TRUE(fileVisibleGetter(Made("plain").get()));

  // A date before the earliest that can be stored becomes 0.
  folderSetCreation(file.get(), 0, NewDate(-5).get());
  // 2,082,844,800 seconds lie between the start of 1904 and that of 1970. The rest, 86,400.7, is
  // the Unix time, of which the fraction is dropped.
  folderSetModified(file.get(), 0, NewDate(2'082'844'800 + 86'400.7).get());
  EXPECT_EQ(Adopt(folderGetCreation(file.get()))->imp->GetTotalSeconds(), 0);
  EXPECT_EQ(RunProcess({"stat", "-c%Y", folder_ / "file"}).output, "86400\n");

  auto permissions = NewInstance<PermissionsObject>(PermissionsClass());
  PermissionsCtor(permissions.get(), 0755);
  // 0755 without the owner's write bit, 0200, leaves 0555.
  PermissionsSetter(permissions.get(), S_IWUSR, false);
  FolderItemSetPermissionsClass(file.get(), permissions.get());
  EXPECT_EQ(fs::status(folder_ / "file").permissions(), fs::perms(0555));
}

TEST_F(FolderItems, PassesToPlugInsAndBack) {
  // Close to the 255 bytes that a name may have on Linux, so that a spec which shortened names
  // would not find the way back.
  std::string name(250, 'n');
  Item file = Made(name);
  FSSpec spec, parent;
  ASSERT_TRUE(KRVXFSSpecFromFolderItem(&spec, file.get()));
  EXPECT_EQ(PathOf(FolderItemFromFSSpec(&spec)), folder_ / name);
  ASSERT_EQ(GetFSParent(&spec, &parent), 0);
  EXPECT_EQ(PathOf(FolderItemFromFSSpec(&parent)), folder_.Path());
  // An item with the bare base implementation has no place on disk that a spec could hold.
  EXPECT_FALSE(KRVXFSSpecFromFolderItem(&spec, NewFolderItem(std::make_unique<FolderItemImp>()).get()));

  char path[kFolderItemPathBufferSize];
  ASSERT_TRUE(ZADAPathFromFolderItem(path, file.get()));
  EXPECT_EQ(PathOf(FolderItemFromPath(path)), folder_ / name);
  // Four folders and a file of 250 letters each make a path of more than 1,250 bytes, which the
  // buffer cannot take. The call has to refuse it rather than cut it.
  EXPECT_FALSE(ZADAPathFromFolderItem(path, Made(fs::path("deep") / name / name / name / name / name).get()));
  EXPECT_FALSE(ZADAPathFromFolderItem(path, nullptr));
}

TEST_F(FolderItems, SaveInfoFindsRenamedAndMissingItemsAndRefusesDamage) {
  string info = string::Adopt(FolderItemGetSaveInfo(Made("old").get(), nullptr, kSaveInfoRelativeMode));
  EXPECT_EQ(info.Bytes().substr(0, 10), "\0\xF1\xD1\x73\1\2\1\0\0\0"sv);
  fs::rename(folder_ / "old", folder_ / "new");
  // The renamed file is looked for only where the file system records when a file was born;
  // elsewhere this check is left out.
  if (StatItem(folder_.Item("new"))->born) {
    EXPECT_EQ(PathOf(RuntimeGetFolderItem(info.get(), kPathTypeAbsolute)), folder_ / "new");
  }

  std::string name = "é" + std::string(200, 'n');
  // No such file is made: the information must also describe an item that does not exist, down to
  // a name that is not plain ASCII.
  info = string::Adopt(FolderItemGetSaveInfo(At(name).get(), root_.get(), kSaveInfoDefaultMode));
  EXPECT_EQ(PathOf(FolderItemGetRelative(root_.get(), info.get())), folder_ / name);
  // Each cut from no bytes to all but one must give "Nil". With one byte inverted the result is
  // left open, but reading it must neither crash nor leak an object.
  for (int32_t at = 0; at < info.Length(); ++at) {
    EXPECT_EQ(PathOf(FolderItemGetRelative(root_.get(), left(info, at).get())), "Nil") << at;
    string damaged = info;
    *damaged.MutableChar(at) ^= 0xFF;
    Adopt(FolderItemGetRelative(root_.get(), damaged.get()));
  }
}

TEST_F(FolderItems, AnotherProcessResolvesSaveInfoAfterTheTreeHasMoved) {
  Item file = Made("before/data/file");
  fs::create_directory(folder_ / "before/bin");
  // The helper is copied into the tree and moves with it, so that the place it resolves from
  // changes along with the file.
  fs::copy_file(Built("tests/locate"), folder_ / "before/bin/locate");
  for (int32_t mode : {0, 1, 2}) {
    WriteWholeFile(folder_ / std::to_string(mode),
                   TakeBytes(FolderItemGetSaveInfo(file.get(), At("before/bin").get(), mode)));
  }
  fs::rename(folder_ / "before", folder_ / "after");
  auto resolve = [&](const char* mode) { return RunProcess({folder_ / "after/bin/locate", folder_ / mode}).output; };
  // The tree now has another name. Modes 0 and 1 find the file by its place relative to the
  // helper's folder, while mode 2 knows the old absolute place alone and finds nothing there.
  EXPECT_EQ(resolve("0"), folder_ / "after/data/file\n");
  EXPECT_EQ(resolve("1"), folder_ / "after/data/file\n");
  EXPECT_EQ(resolve("2"), "Nil\n");
  Made("before/data/file");
  // Now that a file stands at the old place again, mode 0 prefers it, while mode 1 keeps to the
  // relative way.
  EXPECT_EQ(resolve("0"), folder_ / "before/data/file\n");
  EXPECT_EQ(resolve("1"), folder_ / "after/data/file\n");
}

TEST_F(FolderItems, AProgramStartedThroughPathFindsItsOwnFolder) {
  // The backslash belongs to the folder's name, and must not be read as an escape when the program
  // works out its own path.
  std::string bin = folder_ / "b\\in";
  fs::create_directory(bin);
  fs::copy_file(Built("tests/locate"), bin + "/tool");
  Made("decoy/tool");
  // The program starts in the decoy's folder and knows itself just as "tool". Looking that name up
  // in the current folder would find the decoy instead of the program in PATH.
  EXPECT_EQ(RunProcess({"env", "-C", folder_ / "decoy", "PATH=" + bin, "tool"}).output,
            bin + "/tool\n" + bin + "\n" + bin + "/beside\n");
}

TEST_F(FolderItems, FindsFilesStoredInTheApplication) {
  // The table at offset 2 promises three files, but ends within the third entry.
  Item application = Made("app", "..\3\0\0\0\0\0\0\0\7\0\0\0\1\0"sv);
  // Stores the locator in a resource file beside the application, runs the helper on that
  // application, and returns its output from the first mention of the temporary folder.
  auto lastLines = [&](std::string locator) {
    Resource resource{.type = FourCharCode("KXRf"), .id = 128, .data = locator};
    Made("Resources.rsrc", EncodeResources({std::make_shared<Resource>(resource)}));
    std::string setting = "APPLICATION_PATH=" + TakeText(fileAbsolutePathGetter(application.get()));
    std::string output = RunProcess({"env", setting, Built("tests/locate")}).output;
    return output.substr(output.find(folder_.Path()));
  };
  // The locator is the table's offset, 2, lowest byte first. Places count from where the full
  // table would end: 2, plus 4 bytes for the count, plus 3 * 4 for the entries, is 18. The entries
  // 0 and 7 so give 18 and 25, and the third, cut short, gives none.
  EXPECT_EQ(lastLines("\2\0\0\0"s), folder_ / "beside\n18\n25\n");
  // Two bytes are too few for an offset, and so no file is found.
  EXPECT_EQ(lastLines("\2\0"s), folder_ / "beside\n");
}

TEST_F(FolderItems, SpecialFoldersLieInTheUsersHome) {
  setenv("HOME", folder_.Path().c_str(), true);
  // The music folder tests an escaped quote after $HOME, and the pictures folder $HOME with
  // nothing after it.
  Made(".config/user-dirs.dirs", "# comment\nXDG_MUSIC_DIR=\"$HOME/My \\\"Tunes\"\nXDG_PICTURES_DIR=\"$HOME\"\n");
  std::pair<int32_t, fs::path> cases[] = {{1000, folder_ / ".local/share/Trash/files"},
                                          {1001, getenv("TMPDIR")},
                                          {1006, folder_ / ".config"},
                                          {1009, folder_ / "Desktop"},
                                          {1021, folder_ / "My \"Tunes"},
                                          {1022, folder_.Path()},
                                          {1040, "/var/log"},
                                          {1041, folder_.Path()},
                                          {1047, fs::current_path()}};
  for (auto& [code, path] : cases) {
    EXPECT_EQ(PathOf(GetSpecialFolder(nullptr, code)), path);
    // The test has made no Desktop, Trash or music folder, so that asking for them must have
    // created them.
    EXPECT_TRUE(fs::is_directory(path)) << path;
  }
  EXPECT_EQ(PathOf(GetSpecialFolder(nullptr, 1018)), folder_ / ".local/share/Cookies");
  EXPECT_EQ(PathOf(GetSpecialFolder(nullptr, 1027)), "Nil");
  // The same folder as number 1009 above, by its four-letter code.
  EXPECT_EQ(PathOf(GetSpecialFolderFromCode(nullptr, string("desk").get())), folder_ / "Desktop");
  EXPECT_EQ(PathOf(getPreferencesFolder()), folder_ / ".config");

  EXPECT_TRUE(Made("junk")->imp_->MoveToTrash());
  EXPECT_TRUE(At(".local/share/Trash/files/junk")->imp_->GetParent()->IsTrashFolder());

  // Every folder made for the user is the user's alone; the test made ".config" itself.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_.Path())) {
    if (entry.is_directory() && entry.path().filename() != ".config") {
      EXPECT_EQ(entry.status().permissions(), fs::perms::owner_all) << entry.path();
    }
  }
}

TEST_F(FolderItems, TemporaryItemsArePrivateAndCanGoAtShutdown) {
  // Temporary items go where TMPDIR points, here to the test's own folder, in which they can be
  // counted.
  setenv("TMPDIR", folder_.Path().c_str(), true);
  Item first = Adopt(getTemporaryFolderItem()), second = Adopt(getTemporaryFolderItem());
  EXPECT_THAT(TakeText(fileNameGetter(first.get())), testing::MatchesRegex("Temp-?[0-9]+"));
  EXPECT_EQ(FolderItemGetPermissions(first.get()), 0600);
  (new TempFileShutDownTask)->Add(first->imp_.get());
  MacFSSpecDataFile unnamed;
  string noName;
  ASSERT_TRUE(unnamed.CreateTempFile(noName));
  // The two temporary items and the file behind unnamed.
  EXPECT_EQ(fileCountGetter(root_.get()), 3);
  // Shutdown removes the item that was added to the task and the file of unnamed, which is still
  // in scope. The second item was added to nothing, and stays.
  runShutdownAll();
  EXPECT_EQ(fileCountGetter(root_.get()), 1);
  EXPECT_TRUE(fileExistsGetter(second.get()));
}

TEST_F(FolderItems, LaunchesProgramsAndDocumentsAndReapsThem) {
  // The script stands in for the desktop's opener and logs each argument in brackets, which shows
  // where one ends and the next begins. The space and the "$" in the document's name would be
  // changed if a shell read the path.
  Item opener = Made("xdg-open", "#!/bin/sh\nprintf '[%s]' \"$@\" > \"$0.log\"\n"), document = Made("a $b.txt");
  auto launch = [&](const Item& item, const char* parameters) {
    fs::remove(folder_ / "xdg-open.log");
    FolderItemLaunchWithParameters(item.get(), string(parameters).get(), true);
    siginfo_t child;
    // Waits until a child has ended but leaves it to be reaped, which the yield below has to do.
    // If nothing was launched, there is no child and the call returns at once.
    waitid(P_ALL, 0, &child, WEXITED | WNOWAIT);
    FileSystemYield();
    // -1 means that no child is left at all; a child that still ran would give 0.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    int32_t error = FolderItemGetLastError(item.get());
    return error != 0 ? std::to_string(error) : ReadWholeFile(folder_ / "xdg-open.log");
  };
  setenv("PATH", "/nowhere", true);
  // With no opener to be found in PATH, a document cannot be launched.
  EXPECT_EQ(launch(document, ""), "-10814");
  EXPECT_EQ(launch(At("missing"), ""), "101");
  // The script is not executable yet, which gives a code of its own.
  EXPECT_EQ(launch(opener, "x"), "102");
  setenv("PATH", folder_.Path().c_str(), true);
  FolderItemImpMakeFileExecutable(opener.get());
  // Parameters are parted at each space, so that two in a row leave an empty one between them. The
  // ";" arrives as plain text, with no shell to act on it.
  EXPECT_EQ(launch(opener, "a  ;b"), "[a][][;b]");
  // A file that is no program goes to the opener, with its path as a single argument.
  EXPECT_EQ(launch(document, ""), '[' + PathOf(document) + ']');
}

}  // namespace
}  // namespace duzevu
