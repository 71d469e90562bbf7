#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <thread>

#include "files/items/fsref_item.h"
#include "files/items/osx_item.h"
#include "files/items/save_info.h"
#include "files/items/unix_helper.h"
#include "item_operations.h"
#include "platform/devices/standard_streams.h"
#include "platform/file_descriptor.h"
#include "platform/files/item_info.h"
#include "platform/processes/process.h"
#include "support/files.h"
#include "support/process.h"
#include "support/testing.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;

INSTANTIATE_TEST_SUITE_P(Catalogue, ItemOperations, testing::Values(BackEnd{[](const fs::path& folder) -> FileItem {
                           return std::make_unique<FolderItemImpOSX>(Text(folder.native()));
                         }}));

std::string PathOf(const FileItem& item) {
  return item ? std::string(item->GetPOSIXPath().Bytes()) : std::string("Nil");
}

class PathItems : public testing::Test {
 protected:
  // Without the final "/" that the item gives a folder.
  std::string Path(const fs::path& name = {}) const { return (folder_ / name).native(); }
  FileItem Posix(const fs::path& name = {}) { return std::make_unique<FolderItemImpPOSIX>(Text(Path(name))); }
  FileItem Osx(const fs::path& name = {}) { return std::make_unique<FolderItemImpOSX>(Text(Path(name))); }

  TemporaryFolder folder_;
};

TEST_F(PathItems, NameAndParentComeFromThePathAlone) {
  struct {
    const char* path;
    const char* name;
    const char* parent;
  } cases[] = {{"/", "/", "Nil"}, {"/a/b/", "b", "/a/"}, {"/a", "a", "/"}, {"/a/b", "b", "/a/"}};
  for (auto [path, name, parent] : cases) {
    FolderItemImpPOSIX item(Text(path));
    EXPECT_EQ(UTF8Of(item.GetName()), name) << path;
    EXPECT_EQ(PathOf(item.GetParent()), parent) << path;
  }
  // A relative path lies beside the executable, whatever the working folder.
  std::string folder = ExecutablePath().substr(0, ExecutablePath().rfind('/'));
  EXPECT_EQ(UTF8Of(FolderItemImpPOSIX(Text("x")).GetAbsolutePath()), folder + "/x");
  EXPECT_EQ(UTF8Of(FolderItemImpPOSIX::GetPathToApplication(false)), ExecutablePath());
  EXPECT_EQ(PathOf(FolderItemImpPOSIX::GetAppFolderItem()), ExecutablePath());
  EXPECT_EQ(PathOf(FolderItemImpPOSIX::ConstructFromURL(Text("file:///etc/hosts"))), "/etc/hosts");
  EXPECT_EQ(PathOf(FolderItemImpPOSIX::ConstructFromURL(Text("file:///etc%2Fhosts"))), "Nil");
}

TEST_F(PathItems, RenamesStayInTheirFolderAndReplaceNothing) {
  fs::create_directories(Path("a"));
  WriteWholeFile(Path("a/c"), "c");
  WriteWholeFile(Path("taken"), "taken");
  FileItem folder = Posix("a");
  EXPECT_EQ(PathOf(folder), Path("a") + "/");
  EXPECT_EQ(PathOf(folder->GetChildByIndex(0, 0)), Path("a/c"));
  bool missing = false;
  FolderItemImpPOSIX(Text(Path("none/x")), &missing);
  EXPECT_TRUE(missing);

  ASSERT_TRUE(folder->SetName(Text("b")));
  EXPECT_EQ(PathOf(folder), Path("b"));
  // The children of a renamed folder still lie in it.
  EXPECT_EQ(PathOf(folder->GetChildByIndex(0, 0)), Path("b/c"));
  EXPECT_EQ(PathOf(folder->GetChildByName(Text("c"), 0)), Path("b/c"));
  EXPECT_FALSE(folder->SetName(Text("taken")));
  EXPECT_EQ(folder->lastError_, EEXIST);
  EXPECT_FALSE(folder->SetName(Text("../out")));
  EXPECT_EQ(folder->lastError_, EINVAL);
  EXPECT_EQ(ReadWholeFile(Path("taken")), "taken");
  EXPECT_TRUE(folder->SetVisible(false));
  EXPECT_TRUE(fs::exists(Path(".b/c")));
  EXPECT_EQ(folder->GetChildCount(), 1);
}

TEST_F(PathItems, ALinkThatLeadsNowhereIsRenamedAsItIs) {
  for (bool catalogue : {false, true}) {
    fs::create_symlink("nowhere", Path("dangling"));
    FileItem link = catalogue ? Osx("dangling") : Posix("dangling");
    ASSERT_TRUE(link->SetName(Text("renamed"))) << catalogue;
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("dangling")))) << catalogue;
    ASSERT_TRUE(fs::is_symlink(Path("renamed"))) << catalogue;
    EXPECT_EQ(fs::read_symlink(Path("renamed")), "nowhere");
    fs::remove(Path("renamed"));
  }
}

TEST_F(PathItems, CreatingAFileOnAPipeWritesToThePipe) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  FileDescriptor reader(open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(reader);
  FileItem items[] = {FolderItemImpMac2::ConstructFromPOSIXPath(Path("pipe")), Posix("pipe"), Osx("pipe")};
  for (const FileItem& item : items) {
    FileStream stream = item->CreateFile("");
    ASSERT_TRUE(stream && stream->WriteData("sent", 4) && stream->Close()) << PathOf(item);
    EXPECT_TRUE(fs::is_fifo(Path("pipe"))) << PathOf(item);
    char bytes[8];
    EXPECT_EQ(read(reader.get(), bytes, sizeof bytes), 4) << PathOf(item);
  }
}

TEST_F(PathItems, ChildrenAndShellPathsNameTheFileOnDisk) {
  // "a:b" must not come back as a/b, which holds a decoy.
  fs::create_directories(Path("list/a"));
  WriteWholeFile(Path("list/a:b"), "colon");
  WriteWholeFile(Path("list/a/b"), "decoy");
  std::string awkward = "a b;$(touch pwned)`|*'\"\\:";
  WriteWholeFile(Path(awkward), "awkward");
  for (bool catalogue : {false, true}) {
    auto make = [&](const fs::path& name) { return catalogue ? Osx(name) : Posix(name); };
    FileItem list = make("list");
    std::set<std::string> children;
    for (int32_t index = 0; FileItem child = list->GetChildByIndex(index, 0); ++index) {
      std::string path = PathOf(child);
      if (path.ends_with('/')) path.pop_back();  // the path form marks a folder
      children.insert(path);
    }
    EXPECT_EQ(children, (std::set<std::string>{Path("list/a"), Path("list/a:b")}));
    EXPECT_EQ(PathOf(list->GetChildByName(Text("../list"), 0)), "Nil");
    EXPECT_EQ(PathOf(list->GetChildByName(Text("a/b"), 0)), "Nil");

    FileItem file = make(awkward);
    EXPECT_TRUE(
        UTF8Of(UnixHelper::ExecuteShell(Text("cat " + UTF8Of(file->GetShellPath())), true)).ends_with("awkward"))
        << UTF8Of(file->GetShellPath());
  }
  EXPECT_FALSE(fs::exists(Path("pwned")));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(PathItems, EveryBackEndsShellPathIsOneWordForBash) {
  const char* names[] = {"line\nbreak", "ends\n", "it's \"so\"", "'\n'", "\\\n", "$(touch pwned)", "a;b", "-n"};
  for (std::string name : names) {
    WriteWholeFile(Path(name), name);
    FileItem items[] = {FolderItemImpMac2::ConstructFromPOSIXPath(Path(name)), Posix(name), Osx(name)};
    for (const FileItem& item : items) {
      std::string shell = UTF8Of(item->GetShellPath());
      ProcessResult read = RunProcess({"bash", "-c", "printf '%s|' " + shell + "; cat " + shell});
      EXPECT_EQ(read.output, Path(name) + "|" + name) << shell;
      EXPECT_EQ(PathOf(FolderItemImpMac2::ConstructFromShellPath(Text(shell), false)), Path(name)) << shell;
    }
  }
  EXPECT_FALSE(fs::exists(Path("pwned")));
}

TEST_F(PathItems, AskTheSystemAndReportItsErrors) {
  WriteWholeFile(Path("file"), "12345");
  fs::create_symlink("file", Path("link"));
  FileItem file = Posix("file"), link = Posix("link"), missing = Posix("missing");
  EXPECT_EQ(file->GetLength(), 5u);
  EXPECT_EQ(link->GetLength(), 4u);  // the link's own
  EXPECT_TRUE(link->IsAlias());
  EXPECT_FALSE(missing->Exists());
  EXPECT_EQ(missing->lastError_, ENOENT);
  EXPECT_FALSE(missing->IsCurrentlyReadable());
  EXPECT_FALSE(missing->Launch({}, false));
  EXPECT_EQ(missing->lastError_, ENOENT);
  EXPECT_TRUE(file->Launch(Text("x"), false));  // not executable: nothing starts

  double date = file->GetModificationDate() - 86400;
  ASSERT_TRUE(file->SetModificationDate(date));
  EXPECT_EQ(file->GetModificationDate(), date);
  struct stat facts;
  ASSERT_EQ(stat(Path("file").c_str(), &facts), 0);
  EXPECT_EQ(ToCatalogDate({facts.st_mtime}), int64_t(date));
  ASSERT_TRUE(file->SetPermissions(0640));
  EXPECT_EQ(file->GetPermissions(), 0640);

  WriteWholeFile(Path("bitmap"), "BM..");
  FolderItemImpPOSIX jpeg(Text("/x.JPEG")), bitmap(Text(Path("bitmap")));
  EXPECT_EQ(jpeg.GetPictureFormat(), 151);
  EXPECT_EQ(bitmap.GetPictureFormat(), 350);
  EXPECT_EQ(static_cast<FolderItemImpPOSIX&>(*file).GetPictureFormat(), 0);
  EXPECT_EQ(PathOf(file->GetSpecialFolder(1034)), "/etc/");
  EXPECT_EQ(PathOf(file->GetSpecialFolder(1000)), "Nil");
}

TEST_F(PathItems, CommandsTakeAwkwardNamesAsTheyAre) {
  std::string name = "a b'$(touch pwned);*";
  WriteWholeFile(Path(name), "content");
  fs::create_directories(Path("into"));
  FileItem file = Posix(name), into = Posix("into");
  ASSERT_TRUE(file->CopyFileTo(into.get()));
  EXPECT_EQ(ReadWholeFile(Path("into") + "/" + name), "content");
  ASSERT_TRUE(file->MoveFileTo(Posix("moved").get()));
  EXPECT_EQ(ReadWholeFile(Path("moved")), "content");
  EXPECT_FALSE(into->CopyFileTo(Posix("copy").get()));  // not recursive

  // Onto itself, by its own name, by its folder or through a link to it, the file stays as it is.
  fs::create_symlink("moved", Path("link"));
  FileItem moved = Posix("moved");
  for (const char* onto : {"moved", "", "link"}) {
    EXPECT_TRUE(moved->CopyFileTo(Posix(onto).get())) << onto;
    EXPECT_TRUE(moved->MoveFileTo(Posix(onto).get())) << onto;
    EXPECT_EQ(ReadWholeFile(Path("moved")), "content") << onto;
  }
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_FALSE(fs::exists(Path("pwned")));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(PathItems, LinksAndRelativePathsResolveAgainstTheirFolder) {
  fs::create_directories(Path("a/x"));
  fs::create_directories(Path("a/y/z"));
  WriteWholeFile(Path("a/y/z/f"), "f");
  fs::create_symlink("../y/z/f", Path("a/x/link"));
  EXPECT_EQ(PathOf(Posix("a/x/link")->ResolveAlias(1)), Path("a/y/z/f"));
  // Through a linked folder, a relative target starts where the system starts it: in the folder that holds the link.
  WriteWholeFile(Path("a/y/target"), "right");
  WriteWholeFile(Path("target"), "wrong");
  fs::create_directory_symlink("a/y/z", Path("linked"));
  fs::create_symlink("../target", Path("a/y/z/up"));
  fs::create_symlink("../z/../target", Path("a/y/z/round"));
  fs::create_symlink("../gone/f", Path("a/y/z/dangling"));
  for (const char* link : {"linked/up", "linked/round"}) {
    for (const FileItem& item : {Posix(link), Osx(link)}) {
      EXPECT_EQ(PathOf(item->ResolveAlias(1)), fs::canonical(Path(link))) << link;
    }
  }
  EXPECT_EQ(PathOf(Posix("linked/dangling")->ResolveAlias(1)), Path("a/y/gone/f"));

  FileItem base = Posix("a/x"), file = Posix("a/y/z/f");
  auto* posix = static_cast<FolderItemImpPOSIX*>(file.get());
  EXPECT_EQ(UTF8Of(posix->GetRelativePath(base.get())), "../y/z/f");
  EXPECT_EQ(UTF8Of(posix->GetRelativePath(Posix("a/y").get())), "z/f");
  // A doubled slash adds no level to climb.
  FolderItemImpPOSIX doubled(Text(Path() + "//a//x"));
  EXPECT_EQ(UTF8Of(posix->GetRelativePath(&doubled)), "../y/z/f");
  struct {
    const char* relative;
    std::string expected;
  } cases[] = {{"../y/z/f", Path("a/y/z/f")}, {"b//c", Path("a/x/b/c")}, {"", Path("a/x")}, {"./b", Path("a/x/b")}};
  for (auto& [relative, expected] : cases) {
    EXPECT_EQ(UTF8Of(FolderItemImpPOSIX::RelativePathToAbsolutePath(Text(relative), base.get())), expected) << relative;
  }
  // Reaching the root is no failure; going above it is.
  FolderItemImpPOSIX etc(Text("/etc")), root(Text("/"));
  EXPECT_EQ(UTF8Of(FolderItemImpPOSIX::RelativePathToAbsolutePath(Text("../b"), &etc)), "/b");
  EXPECT_EQ(UTF8Of(FolderItemImpPOSIX::RelativePathToAbsolutePath(Text("b/.."), &root)), "/");
  EXPECT_EQ(UTF8Of(FolderItemImpPOSIX::RelativePathToAbsolutePath(Text("../b"), &root)), "");
}

TEST_F(PathItems, SaveInfoFindsTheItemFromItsBaseOrByItsPath) {
  fs::create_directories(Path("base/sub"));
  WriteWholeFile(Path("base/sub/f"), "f");
  FileItem base = Posix("base"), file = Posix("base/sub/f");
  string both = file->GetSaveInfo(base.get(), kSaveInfoDefaultMode);
  string relative = file->GetSaveInfo(base.get(), kSaveInfoRelativeMode);
  string absolute = file->GetSaveInfo(nullptr, kSaveInfoDefaultMode);
  EXPECT_EQ(absolute.Bytes()[5], kSaveInfoAbsoluteMode);
  // Writing one leaves the last error alone, even for a missing item.
  FileItem gone = Posix("base/gone");
  static_cast<FolderItemImpPOSIX&>(*gone).MapError(77);
  gone->GetSaveInfo(base.get(), kSaveInfoDefaultMode);
  EXPECT_EQ(gone->lastError_, 77);
  for (const string& info : {both, relative, absolute}) {
    EXPECT_EQ(PathOf(FolderItemImpPOSIX::ConstructFromSaveInfoString(info, base.get())), Path("base/sub/f"));
  }
  // After the tree moves, the path from the base finds it; without the file, the absolute path is kept.
  fs::rename(Path("base"), Path("moved"));
  FileItem moved = Posix("moved");
  EXPECT_EQ(PathOf(FolderItemImpPOSIX::ConstructFromSaveInfoString(both, moved.get())), Path("moved/sub/f"));
  EXPECT_EQ(PathOf(FolderItemImpPOSIX::ConstructFromSaveInfoString(absolute, moved.get())), Path("base/sub/f"));
  std::string cut(both.Bytes().substr(0, both.Bytes().size() - 3));
  EXPECT_EQ(PathOf(FolderItemImpPOSIX::ConstructFromSaveInfoString({cut, kEncodingUnknown}, moved.get())), "Nil");

  // A zero byte would cut the path short, at a file that the string does not name.
  for (eSaveInfoMode mode : {kSaveInfoDefaultMode, kSaveInfoRelativeMode, kSaveInfoAbsoluteMode}) {
    for (int16_t tag : {kSaveInfoAbsoluteAlias, kSaveInfoRelativeAlias}) {
      SaveInfoWriter forged(mode);
      forged.AddChunk(tag, tag == kSaveInfoAbsoluteAlias ? Path("moved/sub/f") + "\0x"s : "sub/f\0x"s);
      EXPECT_EQ(PathOf(FolderItemImpPOSIX::ConstructFromSaveInfoString(forged.Finish(), moved.get())), "Nil")
          << mode << " " << tag;
    }
  }
}

// The catalogue form gives colon paths as its absolute ones, but its SaveInfo has to hold what the reader can follow.
TEST_F(PathItems, SaveInfoOfEitherFormFindsTheItemWithoutABase) {
  WriteWholeFile(Path("base/sub/f"), "f");
  for (bool catalogue : {false, true}) {
    FileItem base = catalogue ? Osx("base") : Posix("base"), file = catalogue ? Osx("base/sub/f") : Posix("base/sub/f");
    for (eSaveInfoMode mode : {kSaveInfoDefaultMode, kSaveInfoAbsoluteMode}) {
      string info = file->GetSaveInfo(base.get(), mode);
      EXPECT_EQ(PathOf(FolderItemImpPOSIX::ConstructFromSaveInfoString(info, nullptr)), Path("base/sub/f"))
          << catalogue << " " << mode;
    }
  }
}

TEST_F(PathItems, TheCatalogueFormKeepsCodesLocksAndWholeFolders) {
  bool missing = false;
  FolderItemImpOSX orphan(Text(Path("none/x")), &missing);
  EXPECT_TRUE(missing);
  EXPECT_EQ(orphan.GetChildCount(), 0);
  EXPECT_FALSE(orphan.GetLocked());
  EXPECT_EQ(orphan.GetFourCharType(), FourCharCode("????"));

  FileItem file = Osx("f");
  ASSERT_TRUE(file->CreateFile(Text("text")));
  EXPECT_EQ(file->GetFourCharType(), FourCharCode("TEXT"));
  ASSERT_TRUE(file->SetFourCharCreator(FourCharCode("abcd")));
  EXPECT_EQ(file->GetFourCharCreator(), FourCharCode("abcd"));
  ASSERT_TRUE(file->CreateFile(Text("_none")));  // replaces the file and its codes
  EXPECT_EQ(file->GetFourCharCreator(), 0u);
  ASSERT_TRUE(file->SetLocked(true));
  EXPECT_TRUE(file->GetLocked());
  EXPECT_FALSE(file->DeleteFile());
  EXPECT_TRUE(fs::exists(Path("f")));
  ASSERT_TRUE(file->SetLocked(false));
  EXPECT_EQ(UTF8Of(file->GetAbsolutePath()).back(), 'f');
  EXPECT_EQ(UTF8Of(file->GetAbsolutePath()).find('/'), std::string::npos);
  EXPECT_TRUE(dynamic_cast<FolderItemImpOSX*>(file->Clone().get()) == nullptr);

  fs::create_directories(Path("tree/deep"));
  WriteWholeFile(Path("tree/deep/g"), "g");
  WriteWholeFile(Path("tree/h"), "h");
  FileItem tree = Osx("tree"), into = Osx("into");
  ASSERT_TRUE(into->CreateFolder());
  ASSERT_TRUE(tree->CopyFileTo(into.get()));
  EXPECT_EQ(ReadWholeFile(Path("into/tree/deep/g")), "g");
  EXPECT_FALSE(tree->CopyFileTo(into.get()));  // never replaces
  EXPECT_EQ(PathOf(tree->GetChildByIndex(1, 0)), Path("tree/h"));
  EXPECT_EQ(PathOf(tree->GetChildByIndex(0, 0)), Path("tree/deep"));
  EXPECT_EQ(PathOf(tree->GetChildByIndex(2, 0)), "Nil");
  EXPECT_EQ(PathOf(tree->GetChildByIndex(-1, 0)), "Nil");
  ASSERT_TRUE(tree->SetName(Text("renamed")));
  FSRef ref;
  ASSERT_TRUE(static_cast<FolderItemImpOSX*>(tree.get())->GetFSRef(&ref));
  EXPECT_EQ(PathOf(std::make_unique<FolderItemImpOSX>(ref)), Path("renamed"));
  EXPECT_EQ(PathOf(tree->GetChildByIndex(0, 0)), Path("renamed/deep"));
}

TEST(UnixHelper, EscapesRunsAndFindsLibraries) {
  string seven("'\"\\()& ", kEncodingASCII);
  struct {
    const char* text;
    const char* escaped;
  } cases[] = {{"a b", "a\\ b"}, {"plain", "plain"}, {"(x)&'\"\\", "\\(x\\)\\&\\'\\\"\\\\"}, {"", ""}};
  for (auto [text, escaped] : cases) EXPECT_EQ(UTF8Of(UnixHelper::EscapeString(Text(text), seven)), escaped);

  // The shell may warn about the locale first.
  EXPECT_TRUE(UTF8Of(UnixHelper::ExecuteShell(Text("echo out; echo err >&2"), true)).ends_with("out\nerr\n"));

  // Through the loader's cache, by a name that opens neither as it is nor with ".so".
  void* library = UnixHelper::LoadLibrary(Text("libz.so."));
  ASSERT_TRUE(library);
  EXPECT_TRUE(dlsym(library, "zlibVersion"));
  link_map* loaded = nullptr;
  ASSERT_EQ(dlinfo(library, RTLD_DI_LINKMAP, &loaded), 0);
  std::string zlib = loaded->l_name;
  EXPECT_EQ(UnixHelper::FreeLibrary(library), 0);
  // What a failed look-up gave, which the loader itself would take for a library.
  EXPECT_NE(UnixHelper::FreeLibrary(nullptr), 0);
  // Found only in a line's path, the name has no arrow of its own, and the next line's names another library.
  EXPECT_EQ(UnixHelper::LoadLibrary(Text("-linux-gnu/libz.so.")), nullptr);

  TemporaryFolder folder;
  // Output that nobody asked for goes nowhere, and the command still runs to its end.
  std::string finished = (folder / "finished").native();
  EXPECT_EQ(UTF8Of(UnixHelper::ExecuteShell(Text("echo out; echo err >&2; touch " + finished), false)), "");
  EXPECT_TRUE(fs::exists(finished));

  fs::create_symlink("two", folder / "one");
  fs::create_symlink("one", folder / "two");
  EXPECT_EQ(UnixHelper::LoadLibrary(Text((folder / "one").native())), nullptr);

  // A byte that Shift-JIS cannot read would reach the system as "?", which a shell takes for any one character: such
  // a command, or a library's name, is none at all.
  constexpr TextEncoding kShiftJIS = 0x0A01;
  std::string touch = "touch " + (folder / "ran").native() + " #";
  EXPECT_EQ(UTF8Of(UnixHelper::ExecuteShell(string(touch + "\x81", kShiftJIS), true)), "");
  EXPECT_FALSE(fs::exists(folder / "ran"));
  UnixHelper::ExecuteShell(Text(touch + "日本", kShiftJIS), true);
  EXPECT_TRUE(fs::exists(folder / "ran"));
  // Mac Hebrew has no converter, but its ASCII is ASCII's, and a text of it all is read whole.
  constexpr TextEncoding kMacHebrew = 5;
  UnixHelper::ExecuteShell(string("touch " + (folder / "hebrew").native(), kMacHebrew), true);
  EXPECT_TRUE(fs::exists(folder / "hebrew"));
  fs::create_symlink(zlib, folder / "lib?.so");
  EXPECT_EQ(UnixHelper::LoadLibrary(string((folder / "lib\x81").native(), kShiftJIS)), nullptr);
}

// All that a child writes into the pipe, once it has closed it.
std::string ReadToEnd(int descriptor) {
  std::string bytes;
  char buffer[256];
  for (ssize_t count; (count = read(descriptor, buffer, sizeof buffer)) > 0;) bytes.append(buffer, count);
  return bytes;
}

// As from a shell, a command reads the program's standard input. Once the console has made that non-blocking, and a
// terminal hand over single keys, the command has it as the program found it while it runs, and the console has it
// back afterwards.
TEST(UnixHelper, RunsACommandOnTheProgramsStandardInput) {
  struct {
    bool terminal, consoleFirst;
    const char* command;
    const char* output;
  } cases[] = {
      {false, false, "cat", "typed\n|blocking"},
      {false, true, "cat", "typed\n|non-blocking"},
      {true, true, "stty -a | grep -ow -- '-\\?icanon'; cat", "icanon\ntyped\n|non-blocking|single keys"},
  };
  for (auto [terminal, consoleFirst, command, expected] : cases) {
    int input[2], result[2];
    if (terminal) {
      ASSERT_EQ(openpty(&input[1], &input[0], nullptr, nullptr, nullptr), 0);
    } else {
      ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    }
    ASSERT_EQ(pipe2(result, O_CLOEXEC), 0);
    pid_t child = fork();
    if (child == 0) {
      dup2(input[0], STDIN_FILENO);
      close(input[1]);
      if (consoleFirst) SetUpStandardInput();
      std::string output(UnixHelper::ExecuteShell(Text(std::string("sleep 0.1; ") + command), true).Bytes());
      output += fcntl(STDIN_FILENO, F_GETFL) & O_NONBLOCK ? "|non-blocking" : "|blocking";
      if (termios settings; tcgetattr(STDIN_FILENO, &settings) == 0 && !(settings.c_lflag & ICANON)) {
        output += "|single keys";
      }
      write(result[1], output.data(), output.size());
      _exit(0);
    }
    close(result[1]);
    // Sent only once the command waits for it, as typed; a terminal ends what it gives at a Control-D.
    usleep(200'000);
    std::string_view typed = terminal ? "typed\n\x04" : "typed\n";
    ASSERT_EQ(write(input[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    if (!terminal) close(input[1]);
    std::string output = ReadToEnd(result[0]);
    for (int end : {input[0], result[0]}) close(end);
    if (terminal) close(input[1]);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(output.ends_with(expected)) << output;
  }
}

// A command that a second thread runs and ends meanwhile leaves the first one its standard input blocking.
TEST(UnixHelper, LendsStandardInputUntilTheLastCommandEnds) {
  TemporaryFolder folder;
  std::string begun = (folder / "begun").native(), go = (folder / "go").native();
  ASSERT_EQ(mkfifo(begun.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
  int result[2];
  ASSERT_EQ(pipe2(result, O_CLOEXEC), 0);
  pid_t child = fork();
  if (child == 0) {
    int input[2];
    pipe2(input, O_CLOEXEC);
    dup2(input[0], STDIN_FILENO);
    SetUpStandardInput();
    std::string first;
    std::thread waiting([&] {
      first = UnixHelper::ExecuteShell(
                  Text("echo > " + begun + "; read -r _ < " + go + "; grep ^flags /proc/self/fdinfo/0"), true)
                  .Bytes();
    });
    std::ifstream(begun).get();
    UnixHelper::ExecuteShell(Text("echo > " + go), true);
    waiting.join();
    write(result[1], first.data(), first.size());
    _exit(0);
  }
  close(result[1]);
  std::string output = ReadToEnd(result[0]);
  close(result[0]);
  waitpid(child, nullptr, 0);
  size_t flags = output.rfind('\t');
  ASSERT_NE(flags, output.npos) << output;
  EXPECT_FALSE(std::stoul(output.substr(flags + 1), nullptr, 8) & O_NONBLOCK) << output;
}

// What a command changes on the terminal stays, as from a shell, for the commands after it and for the program: the
// console lends back only its own change.
TEST(UnixHelper, KeepsWhatACommandChangesOnTheTerminal) {
  int peer, terminal, result[2];
  ASSERT_EQ(openpty(&peer, &terminal, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(pipe2(result, O_CLOEXEC), 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(terminal, STDIN_FILENO);
    SetUpStandardInput();
    UnixHelper::ExecuteShell(Text("stty -echo"), true);
    std::string output(
        UnixHelper::ExecuteShell(Text("stty -a | grep -ow -- '-\\?icanon\\|-\\?echo' | tr '\\n' ' '"), true).Bytes());
    termios settings = {};
    tcgetattr(STDIN_FILENO, &settings);
    output += settings.c_lflag & ECHO ? "|echo" : "|-echo";
    output += settings.c_lflag & ICANON ? " icanon" : " -icanon";
    write(result[1], output.data(), output.size());
    _exit(0);
  }
  close(result[1]);
  std::string output = ReadToEnd(result[0]);
  for (int end : {peer, terminal, result[0]}) close(end);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(output.ends_with("icanon -echo |-echo -icanon")) << output;
}

// The library's classes keep their typeinfo inside it, while a program that names one may hold a copy of its own: a
// program and the library agree on the classes of each other's objects all the same, by name.
TEST_F(PathItems, ProgramsAndTheLibraryAgreeOnTheClassesOfItems) {
  FileItem made = Posix("f")->Clone();  // inside the library
  FolderItemImp* item = made.get();
  EXPECT_EQ(typeid(*item), typeid(FolderItemImpPOSIX));
  EXPECT_NE(dynamic_cast<FolderItemImpPOSIX*>(item), nullptr);
  EXPECT_EQ(dynamic_cast<FolderItemImpMac*>(item), nullptr);
  // The thrown class's bases are the library's typeinfo records, the handlers' are the program's.
  auto caughtAs = [](FolderItemImpPOSIX* thrown) {
    try {
      throw thrown;
    } catch (FolderItemImpMac*) {
      return "Mac";
    } catch (FolderItemImp*) {
      return "FolderItemImp";
    } catch (...) {
      return "other";
    }
  };
  EXPECT_STREQ(caughtAs(static_cast<FolderItemImpPOSIX*>(item)), "FolderItemImp");

  // A program's own subclass, cast inside the library: it gives the record it was made with, not one found by its path.
  struct ProgramsItem final : FolderItemImpMac {
    explicit ProgramsItem(CatalogItem place) : FolderItemImpMac(std::move(place)) {}
    string GetPOSIXPath() override { return Text("/"); }
    bool GetFSRef(FSRef*, HFSUniStr255*) override { return false; }
    bool IsFSRefItem() const override { return false; }
  };
  WriteWholeFile(Path("g"), "g");
  ProgramsItem own(CatalogItem::AtPath(Path("g")).value());
  EXPECT_EQ(PlaceOf(&own).Path(), Path("g"));
}

}  // namespace
}  // namespace duzevu
