// What every back end inherits: algorithms that need nothing but the item's other operations.

#include "files/items/folder_item_imp.h"

#include <algorithm>
#include <functional>

#include "files/items/path_text.h"
#include "loop/background_tasks.h"
#include "platform/files/catalog_changes.h"
#include "platform/files/catalog_item.h"
#include "platform/files/item_info.h"
#include "platform/files/open_file.h"
#include "platform/files/system_calls.h"
#include "platform/processes/child_process.h"
#include "text/characters.h"
#include "text/escapes.h"

namespace duzevu {
namespace {

constexpr size_t kCopyChunkSize = 64 << 10, kSmallestCopyChunk = 4 << 10;
constexpr int kProbeNames = 100;
constexpr size_t kShortName = 32;

// Keeps trying to delete a file, for as long as the program runs.
class TempFileDeleter final : public BackgroundTask {
 public:
  explicit TempFileDeleter(FileItem file) : BackgroundTask(kPeriodInTicks), file_(std::move(file)) {}

  void PerformTask() override {
    if (file_->DeleteFile() || !file_->Exists()) delete this;
  }

 private:
  static constexpr int32_t kPeriodInTicks = 10;

  FileItem file_;
};

bool CanRewriteFirstByte(FolderItemImp& file) {
  double modified = file.GetModificationDate();
  FileStream stream = file.OpenFile(true, true);
  if (!stream) return false;
  char byte;
  if (!stream->ReadExactly(&byte, 1)) return stream->lastError_ == 0;
  bool written = stream->SeekFromStart(0) && stream->WriteData(&byte, 1);
  if (!stream->Close() || !written) return false;
  file.SetModificationDate(modified);
  return true;
}

// A name made from `name` with `mark` and then a number in front. It is no longer than `name`, or than a short name, so
// that a folder which holds an item of that name can hold this one too.
FileItem UnusedChild(FolderItemImp& folder, const string& name, const char* mark = "") {
  size_t room = std::max(name.Bytes().size(), kShortName);
  for (int attempt = -1; attempt < kProbeNames - 1; ++attempt) {
    std::string prefix = (attempt < 0 ? "" : std::to_string(attempt)) + mark;
    string candidate = WholeCharacters(prefix.c_str() + name, room);
    // Cut to the room, a name made of marks alone would be the name itself.
    if (*mark && candidate.Bytes() == name.Bytes()) continue;
    FileItem child = folder.GetChildByName(candidate, kKeepAliases);
    // A link to nothing is no file, but writing the spare would go through it, and the spare's taking the target's
    // place would take the link away.
    if (!child || (!child->Exists() && !child->IsAlias())) return child;
  }
  return nullptr;
}

bool CanCreateFileIn(FolderItemImp& folder, const string& name) {
  FileItem probe = UnusedChild(folder, name);
  if (!probe) return false;
  double modified = folder.GetModificationDate();
  FileStream stream = probe->CreateFile("????");
  if (!stream) return false;
  stream->Close();
  if (!probe->DeleteFile()) new TempFileDeleter(std::move(probe));
  folder.SetModificationDate(modified);
  return true;
}

// Some back ends fail without a code, which must not read as success.
int32_t CodeOfFailure(int32_t code) { return code != 0 ? code : kFileIOError; }

// To the end that reading finds: a file of /proc says 0 for its length and still has bytes.
int32_t CopyBytes(RandomAccessMechanism& from, RandomAccessMechanism& to) {
  std::vector<char> chunk(std::clamp<uint64_t>(from.GetLength(), kSmallestCopyChunk, kCopyChunkSize));
  while (true) {
    size_t count = 0;
    bool read = from.ReadData(chunk.data(), chunk.size(), &count);
    if (count == 0) {
      if (from.lastError_ != kNoError || (!read && !from.IsEOF())) return CodeOfFailure(from.lastError_);
      break;
    }
    if (!to.WriteData(chunk.data(), count)) return CodeOfFailure(to.lastError_);
  }
  return to.Close() ? kFileOK : CodeOfFailure(to.lastError_);
}

// A device or a pipe, or a link to one, has no end to read to: a copy of /dev/zero would fill the disk. The catalogue's
// copy takes none either.
bool IsSpecialFile(FolderItemImp& item) {
  if (item.IsVirtual()) return false;
  auto place = CatalogItem::AtPath(ConvertForFileSystem(item.GetPOSIXPath()));
  return place && IsSpecialItem(*place, true);
}

// Writes the target anew through `write`, which closes the stream that it is given. What stood at the target goes only
// once the new content is whole, and a failure leaves nothing of it.
int32_t WriteAnew(FolderItemImp& target, const std::function<int32_t(RandomAccessMechanism&)>& write) {
  FileItem fresh;
  if (target.Exists()) {
    FileItem folder = target.GetParent();
    // Never the target's own name, which a failing look-up could take for an unused one.
    fresh = folder ? UnusedChild(*folder, target.GetName(), "~") : nullptr;
    if (!fresh) return kBadFileName;
  }
  FolderItemImp& written = fresh ? *fresh : target;
  FileStream to = written.CreateFile("");
  int32_t status = to ? write(*to) : CodeOfFailure(written.lastError_);
  to.reset();
  if (status == kFileOK && fresh) status = target.TakeReplacement(*fresh);
  if (status != kFileOK) written.DeleteFile();
  return status;
}

int32_t CopyOnto(FolderItemImp& source, FolderItemImp& target) {
  if (IsSpecialFile(source)) return kNotAFile;
  FileStream from = source.OpenFile(true, false);
  if (!from) return CodeOfFailure(source.lastError_);
  if (int32_t failure = WriteAnew(target, [&](RandomAccessMechanism& to) { return CopyBytes(*from, to); })) {
    return failure;
  }
  target.SetFourCharType(source.GetFourCharType());
  target.SetFourCharCreator(source.GetFourCharCreator());
  return kFileOK;
}

enum class Copy { kFailed, kMade, kNeedless };

Copy CopyThroughStreams(FolderItemImp& source, FolderItemImp* destination) {
  if (destination == &source) return Copy::kNeedless;
  FileItem child;
  if (destination && destination->IsDirectory()) {
    // A name from another back end may mean a path here.
    string name = source.GetName();
    if (destination->IsChildName(name)) child = destination->GetChildByName(name, kResolveAliases);
    destination = child.get();
  }
  if (destination && source.IsSameFileAs(*destination)) {
    source.lastError_ = kNoError;
    return Copy::kNeedless;
  }
  return source.SetLastErrorCode(destination ? CopyOnto(source, *destination) : kBadFileName) ? Copy::kMade
                                                                                              : Copy::kFailed;
}

}  // namespace

uint32_t currentFileGeneration = 0;

void FileSystemYield() {
  ++currentFileGeneration;
  ReapAbandonedChildren();
}

FileItem Resolved(FileItem item, int32_t depth) {
  FileItem target = item && depth > 0 ? item->ResolveAlias(depth) : nullptr;
  return target ? std::move(target) : std::move(item);
}

string FolderItemImp::DecodeURL(const string& url, char separator) {
  std::string text = ConvertForFileSystem(url);
  if (!IsFileURL(text) || text[kFileURLPrefix.size()] != '/') return {};
  text.erase(0, kFileURLPrefix.size() + 1);
  std::ranges::replace(text, '/', separator);
  auto path = DecodedPath(text, separator);
  return path ? TextFromFileSystem(*path) : string();
}

bool FolderItemImp::IsChildName(const string& name) {
  std::optional<std::string> bytes = ConvertWholeForFileSystem(name);
  return bytes && CatalogItem::IsName(*bytes) && bytes->find('/') == std::string::npos;
}

bool FolderItemImp::IsSameFileAs(FolderItemImp& other) {
  if (IsVirtual() || other.IsVirtual()) return this == &other;
  return IsSameItemAtPaths(std::string(GetPOSIXPath().Bytes()), std::string(other.GetPOSIXPath().Bytes()));
}

string FolderItemImp::GetShellPath() {
  return TextFromFileSystem(EscapeShellPath(ConvertForFileSystem(GetAbsolutePath())));
}

string FolderItemImp::GetURL() {
  std::string path = IsDirectory() ? "/" : "";
  auto prepend = [&](const string& name) {
    if (name.Bytes() != "/") path = '/' + std::string(EncodeURLComponent(name.GetUTF8String()).Bytes()) + path;
  };
  prepend(GetName());
  for (FileItem folder = GetParent(); folder; folder = folder->GetParent()) prepend(folder->GetName());
  return TextFromFileSystem(std::string(kFileURLPrefix) + path);
}

bool FolderItemImp::IsCurrentlyWriteable() {
  if (IsDirectory()) return CanCreateFileIn(*Clone(), "TestFile");
  if (Exists()) return CanRewriteFirstByte(*this);
  FileItem folder = GetParent();
  return folder && CanCreateFileIn(*folder, GetName());
}

std::vector<FileItem> FolderItemImp::GetChildren() {
  std::vector<FileItem> children;
  for (int32_t index = 0, count = GetChildCount(); index < count; ++index) {
    if (FileItem child = GetChildByIndex(index, kKeepAliases)) children.push_back(std::move(child));
  }
  return children;
}

bool FolderItemImp::DeleteFolder() {
  if (!IsDirectory()) return false;
  for (const FileItem& child : GetChildren()) {
    if (child->IsDirectory() ? child->DeleteFolder() : child->DeleteFile()) continue;
    lastError_ = child->lastError_;
    return false;
  }
  return DeleteFile();
}

int32_t FolderItemImp::TakeReplacement(FolderItemImp& replacement) {
  auto target = CatalogItem::AtPath(ConvertForFileSystem(GetPOSIXPath()));
  auto spare = CatalogItem::AtPath(ConvertForFileSystem(replacement.GetPOSIXPath()));
  if (!target || !spare) return target ? spare.Status() : target.Status();
  // A stream that writes the old file would go on writing to it once it had gone.
  if (IsFileBusy(*target)) return kFileBusy;
  if (FileStatus failure = ExchangeFiles(*target, *spare)) return failure;
  // The spare now holds what stood here.
  if (!replacement.DeleteFile()) new TempFileDeleter(replacement.Clone());
  return kFileOK;
}

bool FolderItemImp::WriteContent(std::string_view bytes) {
  auto write = [&](RandomAccessMechanism& to) {
    bool written = to.WriteData(bytes.data(), bytes.size());
    bool closed = to.Close();
    return written && closed ? kFileOK : CodeOfFailure(to.lastError_);
  };
  if (!IsSpecialFile(*this)) return SetLastErrorCode(WriteAnew(*this, write));
  // A device or a pipe has nothing to keep, and nothing could take its place.
  FileStream stream = CreateFile("");
  return SetLastErrorCode(stream ? write(*stream) : CodeOfFailure(lastError_));
}

bool FolderItemImp::CopyFileTo(FolderItemImp* destination) {
  return CopyThroughStreams(*this, destination) != Copy::kFailed;
}

bool FolderItemImp::MoveFileTo(FolderItemImp* destination) {
  Copy copy = CopyThroughStreams(*this, destination);
  return copy == Copy::kMade ? DeleteFile() : copy == Copy::kNeedless;
}

}  // namespace duzevu
