/*
 * Answers questions about a file, and changes it, by handing its stored path to the system afresh
 * at each call. A system call that fails ends in Failed(), which keeps errno as the last error;
 * the public methods usually clear that error first, while helpers such as Stat and Rename leave
 * the clearing to their callers. Parents, children and link targets are built through Make, so a
 * derived class gets items of its own kind. Copies and moves to real paths run commands, and
 * relative paths and save info are worked out on the text of the paths.
 */
#include "files/items/posix_item.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/errors.h"
#include "files/items/fsref_item.h"
#include "files/items/path_text.h"
#include "files/items/save_info.h"
#include "files/items/unix_helper.h"
#include "loop/windowless.h"
#include "platform/desktop/desktop.h"
#include "platform/file_descriptor.h"
#include "platform/files/catalog_item.h"
#include "platform/files/listing.h"
#include "platform/files/open_file.h"
#include "platform/files/ownership.h"
#include "platform/files/system_calls.h"
#include "platform/processes/child_process.h"
#include "streams/data_file.h"
#include "text/fields.h"

namespace duzevu {
namespace {

// One of the three bits is enough for Launch, whether or not it applies to the current user.
constexpr mode_t kExecutable = S_IXUSR | S_IXGRP | S_IXOTH;

// The seven that Launch escapes in the text it hands to the desktop; a shell path escapes more.
const string kShellCharacters("'\"\\()& ", kEncodingASCII);

int32_t FormatFromExtension(std::string_view path) {
  constexpr std::pair<std::string_view, int32_t> kExtensions[] = {
      {".xpm", 400}, {".xbm", 401},  {".jpg", 151}, {".jpeg", 151}, {".png", 150},
      {".tif", 403}, {".tiff", 403}, {".gif", 402}, {".pict", 200}, {".pct", 200},
  };
  for (auto [extension, format] : kExtensions) {
    // The length is checked first because substr would throw for a start beyond the end. Only the
    // last bytes count, in either case: "A.JPG" gives 151.
    if (path.size() >= extension.size() &&
        EqualIgnoringASCIICase(path.substr(path.size() - extension.size()), extension)) {
      return format;
    }
  }
  return 0;
}

// The special folders of this back end, none of which need exist. The home and the working folder are asked for.
std::optional<std::string> SpecialFolderPath(uint32_t code) {
  auto home = [](std::string_view below) -> std::optional<std::string> {
    const char* value = std::getenv("HOME");
    return value ? std::optional(std::string(value).append(below)) : std::nullopt;
  };
  switch (code) {
    case 1001: return "/tmp";
    case 1003:
    case 1006:
    case 1041: return home("");
    case 1009: return home("/Desktop");
    case 1034: return "/etc";
    case 1035: return "/bin";
    case 1036: return "/usr/bin";
    case 1037: return "/sbin";
    case 1038: return "/usr/sbin";
    case 1039: return "/var";
    case 1040: return "/var/log";
    case 1042: return "/home";
    case 1043: return "/mnt";
    case 1044: return "/lib";
    case 1045: return "/usr/lib";
    case 1047: {
      std::array<char, PATH_MAX> folder{};
      return getcwd(folder.data(), folder.size()) ? std::optional(std::string(folder.data())) : std::nullopt;
    }
    default: return std::nullopt;
  }
}

// The catalogue's date of a moment that lies `age` seconds back, by the zone's offset at present.
double CatalogDateOfAge(int64_t age) { return ToCatalogDate({time(nullptr)}) - age; }

}  // namespace

FolderItemImpPOSIX::FolderItemImpPOSIX(const string& path, bool* parentMissing) {
  // An empty path takes this branch too and becomes the application's folder with a final "/". The
  // folder's own slash is removed before joining so that there is only one.
  if (!path.Bytes().starts_with('/')) {
    std::string folder(GetPathToApplication(true).Bytes());
    if (folder.ends_with('/')) folder.pop_back();
    path_ = TextFromFileSystem(folder + '/' + ConvertForFileSystem(path));
  } else {
    path_ = TextFromFileSystem(ConvertForFileSystem(path));
  }
  // This looks at the item without following a link, so "/link" stays as it is even when it leads
  // to a folder. The check needs path_ to be set, and for a missing item it leaves the failure in
  // the last error.
  if (!path_.Bytes().ends_with('/') && IsDirectory()) path_ = path_ + "/";
  if (!parentMissing) return;
  // During construction the virtual Make is this class's own, so the parent is a plain POSIX item
  // even when a derived item is being built. Its failure to exist is recorded in the parent, not
  // here.
  FileItem parent = GetParent();
  if (parent && !parent->Exists()) *parentMissing = true;
}

FileItem FolderItemImpPOSIX::ConstructFromShellPath(const string& path) {
  if (HasZeroByte(path.Bytes())) return nullptr;
  return std::make_unique<FolderItemImpPOSIX>(path);
}

FileItem FolderItemImpPOSIX::ConstructFromURL(const string& url) {
  string path = DecodeURL(url, '/');
  return path.IsEmpty() ? nullptr : std::make_unique<FolderItemImpPOSIX>("/" + path);
}

FileItem FolderItemImpPOSIX::GetAppFolderItem() {
  // The Verbatim constructor takes the path without asking the system about it or adding a slash.
  // It is protected, so make_unique cannot reach it and plain new is used.
  return FileItem(new FolderItemImpPOSIX(Verbatim(), GetPathToApplication(false)));
}

// The system's own record, which a program started through PATH, or from another folder, cannot mislead.
string FolderItemImpPOSIX::GetPathToApplication(bool folderOnly) { return ComputeApplicationPath(folderOnly); }

FileItem FolderItemImpPOSIX::Make(const string& path) const { return std::make_unique<FolderItemImpPOSIX>(path); }

FolderItemImp& FolderItemImpPOSIX::operator=(const FolderItemImp& other) {
  if (!Verify(!other.IsVirtual(), "not other.IsVirtual()")) return *this;
  // GetPOSIXPath is not const, hence the cast. Only the path is taken over; this item's last error
  // stays.
  path_ = const_cast<FolderItemImp&>(other).GetPOSIXPath();
  return *this;
}

FileItem FolderItemImpPOSIX::Clone() const { return FileItem(new FolderItemImpPOSIX(Verbatim(), path_)); }

bool FolderItemImpPOSIX::Failed() {
  // Call this directly after the failing call, before anything else can change errno. An errno of
  // 0 becomes EIO, so that a failure does not look like success. The false result lets callers
  // write "call == 0 || Failed()".
  lastError_ = errno != 0 ? errno : EIO;
  return false;
}

bool FolderItemImpPOSIX::Stat(bool ofLink, struct stat* facts) {
  std::string path = PathBytes();
  // Success leaves the last error as it was, so callers that want it clean must clear it
  // beforehand.
  return (ofLink ? sys::lstat(path.c_str(), facts) : sys::stat(path.c_str(), facts)) == 0 || Failed();
}

bool FolderItemImpPOSIX::Exists() {
  lastError_ = kNoError;
  // The access call follows links, so a link that leads nowhere counts as missing here although
  // IsAlias still finds it.
  return sys::access(PathBytes().c_str(), F_OK) == 0 || Failed();
}

bool FolderItemImpPOSIX::IsAlias() {
  lastError_ = kNoError;
  struct stat facts;
  return Stat(true, &facts) && S_ISLNK(facts.st_mode);
}

bool FolderItemImpPOSIX::IsDirectory() {
  lastError_ = kNoError;
  struct stat facts;
  return Stat(true, &facts) && S_ISDIR(facts.st_mode);
}

// ---- Names and paths ----

size_t FolderItemImpPOSIX::ParentLength() const {
  std::string_view path = path_.Bytes();
  if (path.size() < 2) return 0;
  // The search starts before the last byte so that a folder's final slash is not found. "/a/b/"
  // gives 3, the length of "/a/", and "/a" gives 1.
  size_t slash = path.rfind('/', path.size() - 2);
  return slash == path.npos ? 0 : slash + 1;
}

string FolderItemImpPOSIX::GetName() {
  std::string_view path = path_.Bytes();
  if (path == "/") return path_;
  // A stored path with no slash before its last byte has no name. That can happen because Verbatim
  // items, such as those from save info, keep their text unchanged.
  if (path.size() < 2 || path.rfind('/', path.size() - 2) == path.npos) return {};
  std::string_view name = path.substr(ParentLength());
  if (name.ends_with('/')) name.remove_suffix(1);
  return TextFromFileSystem(name);
}

string FolderItemImpPOSIX::ChildPath(std::string_view name) const {
  std::string path = PathBytes();
  if (!path.ends_with('/')) path += '/';
  return TextFromFileSystem(path.append(name));
}

bool FolderItemImpPOSIX::IsChildName(const string& name) {
  std::optional<std::string> bytes = ConvertWholeForFileSystem(name);
  return bytes && !bytes->empty() && *bytes != "." && *bytes != ".." && bytes->find('/') == bytes->npos &&
         !HasZeroByte(*bytes);
}

bool FolderItemImpPOSIX::Rename(const string& newName) {
  std::string name = ConvertForFileSystem(newName);
  if (!IsChildName(newName)) {
    lastError_ = EINVAL;
    return false;
  }
  std::string renamed = PathBytes().substr(0, ParentLength()) + name;
  // A link that leads nowhere is still there to be renamed.
  struct stat facts;
  // An item that is not there has nothing to rename on disk, so only the stored path changes and
  // the answer is true. For one that is there, the flag makes the system refuse an existing target
  // in the same step, which a separate check beforehand could not guarantee.
  if (sys::lstat(PathBytes().c_str(), &facts) == 0 &&
      sys::renameat2(AT_FDCWD, PathBytes().c_str(), AT_FDCWD, renamed.c_str(), RENAME_NOREPLACE) != 0) {
    return Failed();
  }
  // A renamed folder loses its final slash: "/a/b/" becomes "/a/c". ChildPath and ParentLength
  // work with either form.
  path_ = TextFromFileSystem(renamed);
  return true;
}

bool FolderItemImpPOSIX::SetName(const string& name) {
  lastError_ = kNoError;
  return Rename(name);
}

string FolderItemImpPOSIX::GetShellPath() {
  return TextFromFileSystem(EscapeShellPath(ConvertForFileSystem(GetAbsolutePath())));
}

// ---- Attributes ----

bool FolderItemImpPOSIX::GetVisible() { return !GetName().Bytes().starts_with('.'); }

bool FolderItemImpPOSIX::SetVisible(bool visible) {
  // Without this check, hiding ".x" again would make it "..x", and showing "x" would strip its
  // first letter.
  if (GetVisible() == visible) return true;
  std::string name(GetName().Bytes());
  return SetName(TextFromFileSystem(visible ? name.substr(1) : "." + name));
}

int32_t FolderItemImpPOSIX::GetPermissions() {
  int32_t mode = 0;
  ReadFileMode(PathBytes(), mode);
  return mode;
}

bool FolderItemImpPOSIX::SetPermissions(int32_t mode) {
  lastError_ = kNoError;
  // The mask keeps the permission, set-id and sticky bits and drops the file type: 0100644 becomes
  // 0644.
  return sys::chmod(PathBytes().c_str(), static_cast<uint16_t>(mode) & 07777) == 0 || Failed();
}

string FolderItemImpPOSIX::GetAccount(Account account) {
  std::string name;
  ReadAccountName(PathBytes(), account, name);
  return TextFromFileSystem(name);
}

bool FolderItemImpPOSIX::SetAccount(Account account, const string& name) {
  int failure = ChangeAccount(PathBytes(), account, ConvertForFileSystem(name));
  // Success does not clear an earlier error here, unlike in SetPermissions.
  if (failure) lastError_ = failure;
  return !failure;
}

double FolderItemImpPOSIX::DateOf(bool modification) {
  lastError_ = kNoError;
  struct stat facts;
  if (!Stat(false, &facts)) return 0;
  // The date is today's catalogue date less the item's age, so a file changed an hour ago gets a
  // date 3600 below the present one. Using the present zone offset for both ends keeps the age
  // exact when daylight saving has changed in between.
  return CatalogDateOfAge(time(nullptr) - (modification ? facts.st_mtime : facts.st_ctime));
}

double FolderItemImpPOSIX::GetCreationDate() { return DateOf(false); }

double FolderItemImpPOSIX::GetModificationDate() { return DateOf(true); }

bool FolderItemImpPOSIX::SetModificationDate(double seconds) {
  lastError_ = kNoError;
  struct stat facts;
  if (!Stat(false, &facts)) return false;
  // The reverse of DateOf: the distance from the present catalogue date is taken off the system's
  // clock. Both must keep using the same offset, or a date that is read and written back would
  // shift.
  int64_t age = CatalogDateOfAge(0) - seconds;
  // UTIME_OMIT leaves the time of last access alone.
  timespec times[] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, {.tv_sec = time(nullptr) - age, .tv_nsec = 0}};
  return sys::utimensat(AT_FDCWD, PathBytes().c_str(), times, 0) == 0 || Failed();
}

bool FolderItemImpPOSIX::IsCurrentlyReadable() { return sys::access(PathBytes().c_str(), R_OK) == 0; }

bool FolderItemImpPOSIX::IsCurrentlyWriteable() {
  // The base class is asked only when the system refuses, and a yes from either is enough.
  return sys::access(PathBytes().c_str(), W_OK) == 0 || FolderItemImp::IsCurrentlyWriteable();
}

uint64_t FolderItemImpPOSIX::GetLength() {
  bool isAlias = IsAlias();
  // IsAlias has recorded its own result, which is cleared so that only the following stat counts.
  lastError_ = kNoError;
  struct stat facts;
  return Stat(isAlias, &facts) ? static_cast<uint64_t>(facts.st_size) : 0;
}

bool FolderItemImpPOSIX::SetLength(uint64_t length) {
  lastError_ = kNoError;
  // A length beyond off_t would turn into another number on its way to truncate, so it is refused
  // before the file is touched.
  if (!std::in_range<off_t>(length)) {
    lastError_ = EFBIG;
    return false;
  }
  return sys::truncate(PathBytes().c_str(), length) == 0 || Failed();
}

int32_t FolderItemImpPOSIX::GetPictureFormat() {
  // The name decides first and the file is not opened then, so a missing "x.png" still gives 150.
  if (int32_t format = FormatFromExtension(ConvertForFileSystem(GetAbsolutePath()))) return format;
  constexpr int32_t kWindowsBitmap = 350;
  FileDescriptor file(sys::open(PathBytes().c_str(), O_RDONLY | O_CLOEXEC));
  char start[2];
  // A file shorter than two bytes fails the size comparison and gives 0, so the buffer is not
  // looked at unless it is full.
  return file && sys::read(file.get(), start, sizeof start) == sizeof start && start[0] == 'B' && start[1] == 'M'
             ? kWindowsBitmap
             : 0;
}

// ---- Other items ----

FileItem FolderItemImpPOSIX::GetParent() {
  if (path_.Bytes().size() <= 1) return nullptr;
  std::string_view path = path_.Bytes();
  size_t cut = ParentLength();
  // "/a" leaves "/", "/a/b/" leaves "/a/".
  return Make(TextFromFileSystem(path.substr(0, std::max<size_t>(cut, 1))));
}

FileItem FolderItemImpPOSIX::GetSpecialFolder(uint32_t code) {
  auto path = SpecialFolderPath(code);
  return path ? ConstructFromShellPath(TextFromFileSystem(*path)) : nullptr;
}

int32_t FolderItemImpPOSIX::GetChildCount() {
  // A path that cannot be placed and a folder that cannot be read both give 0, and neither touches
  // the last error.
  auto folder = CatalogItem::AtPath(PathBytes());
  auto names = folder ? ReadFolderNames(*folder) : folder.Status();
  return names ? names->size() : 0;
}

FileItem FolderItemImpPOSIX::GetChildByIndex(int32_t index, int32_t depth) {
  auto folder = CatalogItem::AtPath(PathBytes());
  // The folder is read again at each call, so going through n children reads it n times, and an
  // index holds only while the folder stays unchanged. Indexes start at 0.
  auto names = folder ? ReadFolderNames(*folder) : folder.Status();
  if (!names || index < 0 || index >= std::ssize(*names)) return nullptr;
  // A listing gives "/" for each ":" of a name on disk, and the path needs the disk's own bytes.
  return Resolved(Make(ChildPath(SwapSeparators((*names)[index]))), depth);
}

FileItem FolderItemImpPOSIX::GetChildByName(const string& name, int32_t depth) {
  // A child is one piece of a path: a "/" would reach past the folder.
  std::optional<std::string> whole = ConvertWholeForFileSystem(name);
  // IsChildName would not do here, as it refuses "." and "..", which are answered below.
  if (!whole || HasZeroByte(*whole) || whole->find('/') != whole->npos) {
    lastError_ = EINVAL;
    return nullptr;
  }
  const std::string& bytes = *whole;
  // A link to a folder is turned away, since IsDirectory does not follow it; resolve the link
  // first to reach the children.
  if (!IsDirectory() || !Exists()) return nullptr;
  if (EqualIgnoringASCIICase(bytes, ".")) return Resolved(Make(path_), depth);
  if (EqualIgnoringASCIICase(bytes, "..")) return Resolved(GetParent(), depth);
  return Resolved(Make(ChildPath(bytes)), depth);
}

FileItem FolderItemImpPOSIX::ResolveAlias(int32_t) {
  lastError_ = kNoError;
  if (!IsAlias()) return nullptr;
  std::array<char, PATH_MAX> target{};
  ssize_t length = sys::readlink(PathBytes().c_str(), target.data(), target.size());
  if (length < 0) return Failed(), nullptr;
  // The readlink call neither ends the text with a zero nor tells that it was cut, so a full
  // buffer may hold only part of the target and is refused.
  if (length == std::ssize(target)) {
    lastError_ = ENAMETOOLONG;
    return nullptr;
  }
  std::string text(target.data(), length);
  if (text.starts_with('/')) return Make(TextFromFileSystem(text));
  // The system reads a relative target from the folder that really holds the link, which is another than the path
  // says when a linked folder lies on the way; and so does the catalogue.
  auto link = CatalogItem::AtPath(PathBytes());
  if (!link) return nullptr;
  std::string folder = link->Folder()->Path();
  // The catalogue's answer comes first because it follows real folders. If it cannot place the
  // target, the names are joined as text: "../c" from "/a/b" gives "/a/c", and climbing above the
  // root gives null.
  if (auto reached = CatalogItem::AtPath(folder + '/' + text)) return Make(TextFromFileSystem(reached->Path()));
  string path = RelativePathToAbsolutePath(TextFromFileSystem(text), Make(TextFromFileSystem(folder)).get());
  return path.IsEmpty() ? nullptr : Make(path);
}

// ---- Changes ----

FileStream FolderItemImpPOSIX::OpenFile(bool canRead, bool canWrite) {
  int mode = canRead && canWrite ? DataFile::kReadWrite : DataFile::kRead;
  lastError_ = kNoError;
  return DataFile::OpenFromPath(path_, mode, &lastError_);
}

FileStream FolderItemImpPOSIX::CreateFile(const string&) {
  std::string path = PathBytes();
  // A path that ends in a slash can only name a folder, and the system would refuse to create a
  // file there.
  if (path.ends_with('/')) path.pop_back();
  lastError_ = kNoError;
  return DataFile::CreateFromPath(TextFromFileSystem(path), &lastError_);
}

bool FolderItemImpPOSIX::CreateFolder() {
  lastError_ = kNoError;
  // The process's umask takes its bits away from this mode.
  return sys::mkdir(PathBytes().c_str(), 0777) == 0 || Failed();
}

bool FolderItemImpPOSIX::DeleteFile() {
  // A link to a folder does not count as a folder, so remove takes away the link and leaves what
  // it leads to. The last error is cleared afterwards because IsDirectory sets it.
  bool isFolder = IsDirectory();
  lastError_ = kNoError;
  return (isFolder ? rmdir : remove)(PathBytes().c_str()) == 0 || Failed();
}

bool FolderItemImpPOSIX::RunCommand(std::vector<std::string> arguments) {
  auto child = ChildProcess::Spawn(arguments);
  if (!child) {
    lastError_ = child.Status();
    return false;
  }
  // The command told on its standard error why it failed, and no errno goes with that.
  if (child->Wait() == 0) return true;
  lastError_ = EIO;
  return false;
}

bool FolderItemImpPOSIX::IsOwnTarget(const std::string& destination) {
  std::string target = destination;
  struct stat facts;
  // Both cp and mv put the item inside a destination that is an existing folder, under its own
  // name. So "/a/x" sent to "/a" is compared with "/a/x" and found to be itself. Links are
  // followed, as the commands do.
  if (sys::stat(target.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode)) target += "/" + ConvertForFileSystem(GetName());
  return IsSameItemAtPaths(PathBytes(), target);
}

bool FolderItemImpPOSIX::CopyFileTo(FolderItemImp* destination) {
  lastError_ = kNoError;
  if (!Verify(destination, "destination")) return false;
  if (destination->IsVirtual()) return FolderItemImp::CopyFileTo(destination);
  std::string target = ConvertForFileSystem(destination->GetPOSIXPath());
  // The "--" ends the options, so a path that starts with "-" is still taken as a file.
  return IsOwnTarget(target) || RunCommand({"cp", "--", PathBytes(), target});
}

bool FolderItemImpPOSIX::MoveFileTo(FolderItemImp* destination) {
  lastError_ = kNoError;
  if (!Verify(destination, "destination")) return false;
  if (destination->IsVirtual()) return FolderItemImp::MoveFileTo(destination);
  std::string target = ConvertForFileSystem(destination->GetPOSIXPath());
  // With -f, mv asks no question before it replaces a file, which nobody would be there to answer.
  return IsOwnTarget(target) || RunCommand({"mv", "-f", "--", PathBytes(), target});
}

// The result is dropped, so a failure shows only in the last error.
void FolderItemImpPOSIX::MakeFileExecutable() { RunCommand({"chmod", "+x", "--", PathBytes()}); }

bool FolderItemImpPOSIX::Launch(const string& parameters, bool) {
  struct stat facts;
  if (!Stat(false, &facts)) return false;
  // Folders are tested first because their execute bits mean permission to enter. Whatever goes to
  // the desktop is answered with true, as its outcome is not known here.
  if (S_ISDIR(facts.st_mode) || !(facts.st_mode & kExecutable)) {
    string text = UnixHelper::EscapeString(GetAbsolutePath(), kShellCharacters);
    if (!parameters.IsEmpty()) text = text + " " + UnixHelper::EscapeString(parameters, kShellCharacters);
    LaunchURL(text, false);
    return true;
  }
  auto program = CatalogItem::AtPath(PathBytes());
  std::vector<std::string> arguments;
  // Empty parameters pass no argument at all, rather than an empty one.
  if (!parameters.IsEmpty()) arguments.push_back(ConvertForFileSystem(parameters));
  FileStatus status = program ? LaunchProgram(*program, arguments) : program.Status();
  if (status == kFileOK) return true;
  lastError_ = status;
  return false;
}

// ---- Relative paths and SaveInfo ----

namespace {

// The folder that a relative path starts from: the item itself, or the folder that holds it.
std::string BaseFolderOf(FolderItemImp& item) {
  // An item that does not exist is not a folder to IsDirectory, so its parent is used. The
  // question also changes the item's last error.
  if (!item.IsDirectory()) {
    if (FileItem parent = item.GetParent()) return std::string(parent->GetPOSIXPath().Bytes());
  }
  return std::string(item.GetPOSIXPath().Bytes());
}

// The names between the slashes; "x//y" and "/x/y/" hold the same two.
std::vector<std::string_view> PiecesOf(std::string_view path) {
  std::vector<std::string_view> pieces;
  // Each piece is a view into the caller's text, which must outlive the result; callers therefore
  // hold that text in a named variable.
  for (size_t start = 0; start <= path.size();) {
    size_t end = std::min(path.find('/', start), path.size());
    if (end > start) pieces.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

}  // namespace

string FolderItemImpPOSIX::GetRelativePath(FolderItemImp* base) {
  if (!base) return {};
  std::string baseFolder = BaseFolderOf(*base), ownFolder = BaseFolderOf(*this), name;
  if (!IsDirectory()) name = GetName().Bytes();
  // For "/a/b/c.txt" seen from "/a/d/", the lists are "a", "b" and "a", "d". One name is shared,
  // so one "../" climbs out of "d", and "b/" and the name follow: "../b/c.txt". A folder seen from
  // itself gives an empty text.
  auto basePieces = PiecesOf(baseFolder), ownPieces = PiecesOf(ownFolder);
  // Names on this system differ by case.
  size_t common = 0;
  while (common < basePieces.size() && common < ownPieces.size() && basePieces[common] == ownPieces[common]) ++common;
  std::string relative;
  for (size_t i = common; i < basePieces.size(); ++i) relative += "../";
  for (size_t i = common; i < ownPieces.size(); ++i) relative.append(ownPieces[i]) += '/';
  relative += name;
  if (relative.ends_with('/')) relative.pop_back();
  return TextFromFileSystem(relative);
}

string FolderItemImpPOSIX::RelativePathToAbsolutePath(const string& relPath, FolderItemImp* relFold) {
  if (!Verify(relFold, "relFold")) return {};
  std::string path = BaseFolderOf(*relFold);
  // The root becomes empty here, so every step can add "/" and a name. From "/a/", "../x" goes
  // through "/a", then empty, to "/x"; one more ".." while empty would be above the root.
  if (path.ends_with('/')) path.pop_back();
  std::string relative = ConvertForFileSystem(relPath);
  for (std::string_view piece : PiecesOf(relative)) {
    if (piece == ".") continue;
    if (piece != "..") {
      path.append("/").append(piece);
    } else if (path.empty()) {
      return {};  // above the root
    } else {
      path.erase(path.rfind('/'));
    }
  }
  return TextFromFileSystem(path.empty() ? "/" : path);
}

string FolderItemImpPOSIX::GetSaveInfo(FolderItemImp* base, eSaveInfoMode mode) {
  // Tags that no reader asks for: a version and a flag, written for those who read them elsewhere.
  constexpr int16_t kFormTag = 3, kFlagTag = 4;
  if (!base) mode = kSaveInfoAbsoluteMode;
  // Working out the relative path asks the system about this item, which would leave its answer as the last error.
  int32_t lastError = lastError_;
  SaveInfoWriter info(mode);
  // The text is cut at a zero byte because ConstructFromSaveInfoString refuses a path that holds
  // one.
  auto bytesOf = [](const string& text) { return std::string(text.Bytes().substr(0, text.Bytes().find('\0'))); };
  if (mode < kSaveInfoDefaultMode || mode > kSaveInfoAbsoluteMode) info.AddBareLength();
  if (mode == kSaveInfoDefaultMode || mode == kSaveInfoRelativeMode) {
    info.AddChunk(kSaveInfoRelativeAlias, bytesOf(GetRelativePath(base)));
  }
  if (mode == kSaveInfoDefaultMode || mode == kSaveInfoAbsoluteMode) {
    // The catalogue form's absolute path has colons, which the reader would take for one name.
    info.AddChunk(kSaveInfoAbsoluteAlias, bytesOf(GetPOSIXPath()));
  }
  info.AddChunk(kFormTag, "\1");
  // The length is given because a plain "\0" literal would make an empty string and the chunk
  // would lose its byte.
  info.AddChunk(kFlagTag, std::string(1, '\0'));
  lastError_ = lastError;
  return info.Finish();
}

FileItem FolderItemImpPOSIX::ConstructFromSaveInfoString(const string& info, FolderItemImp* relativeTo) {
  constexpr size_t kModeOffset = 5;
  auto chunks = ReadSaveInfoChunks(info);
  if (!chunks) return nullptr;
  // The system would cut such a path short, and so find another file.
  for (int16_t tag : {kSaveInfoAbsoluteAlias, kSaveInfoRelativeAlias}) {
    if (chunks->contains(tag) && HasZeroByte(chunks->at(tag))) return nullptr;
  }
  auto mode = static_cast<eSaveInfoMode>(info.Bytes()[kModeOffset]);
  auto text = [&](int16_t tag) -> std::optional<string> {
    auto found = chunks->find(tag);
    if (found == chunks->end()) return std::nullopt;
    return TextFromFileSystem(found->second);
  };
  auto item = [](const string& path) { return FileItem(new FolderItemImpPOSIX(Verbatim(), path)); };
  auto absolute = text(kSaveInfoAbsoluteAlias), relative = text(kSaveInfoRelativeAlias);
  // Without a base to start from, the stored path is used as it stands, and nothing checks whether
  // it exists.
  if (mode == kSaveInfoAbsoluteMode || !relativeTo) return item(absolute ? *absolute : relative.value_or(string()));
  auto resolved = [&] { return relative ? RelativePathToAbsolutePath(*relative, relativeTo) : string(); };
  // This mode has no second choice: a relative path that is absent or climbs above the root gives
  // null, even if an absolute path was stored.
  if (mode == kSaveInfoRelativeMode) {
    string path = resolved();
    return path.IsEmpty() ? nullptr : item(path);
  }
  if (mode != kSaveInfoDefaultMode) return item({});
  // The relative path is tried first, so a file moved together with its base is found at its new
  // place: with base "/new/", "/new/a.txt" comes before a stored "/old/a.txt".
  string fromBase = resolved(), fromRoot = absolute.value_or(string());
  for (const string& path : {fromBase, fromRoot}) {
    if (path.IsEmpty()) continue;
    FileItem candidate = item(path);
    if (candidate->Exists()) return candidate;
  }
  if (fromBase.IsEmpty() && fromRoot.IsEmpty()) return nullptr;
  // Neither candidate exists, so the item names where the file would be, again preferring the path
  // from the base.
  return item(fromBase.IsEmpty() ? fromRoot : fromBase);
}

}  // namespace duzevu
