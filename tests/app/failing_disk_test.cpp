// Every writer, with each of its file calls failing in turn, one run a point. At every point the writer either
// reports the failure or has written all that it promised; what stood on the disk before stays whole; and nothing is
// left open or alive.

#include <array>
#include <functional>
#include <map>

#include "database/select/ordered_cursor.h"
#include "duzevu/pictures.h"
#include "duzevu/resource_forks.h"
#include "duzevu/streams.h"
#include "duzevu/virtual_volumes.h"
#include "files/folder_item.h"
#include "files/items/fsref_item.h"
#include "files/items/virtual_item.h"
#include "files/streams/binary_stream.h"
#include "files/streams/resource_fork.h"
#include "files/streams/text_streams.h"
#include "files/volumes/virtual_volume.h"
#include "platform/files/catalog_changes.h"
#include "platform/files/resource_file.h"
#include "platform/secrets/key_chain_file.h"
#include "streams/data_file.h"
#include "support/failing_files.h"
#include "support/files.h"
#include "support/testing.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;

// The first term alone repeats every 256 bytes. The second adds one more for each 251 bytes, so
// byte 0 is 0 but byte 256 is 1792 + 1, which is 1 as a byte. A block written at the wrong offset
// therefore shows up in a comparison.
const std::string kPayload = [] {
  std::string bytes(20000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}();

FileItem ItemAt(const fs::path& path) { return FolderItemImpMac2::ConstructFromPOSIXPath(path.native()); }

// The test for a regular file comes first, so a missing file or a folder gives false and is not
// read.
bool Holds(const fs::path& path, std::string_view bytes) {
  return fs::is_regular_file(path) && ReadWholeFile(path) == bytes;
}

// The modes must be equal: one that is narrower than expected fails as well as one that is wider.
bool HasMode(const fs::path& path, fs::perms mode) { return fs::status(path).permissions() == mode; }

// One row of the walk. Only `write` runs while file calls fail. After it returns true the test
// asks `whole`, and after false it asks `intact`, so each `write` must turn every failure it can
// learn of into false.
struct Writer {
  const char* name;
  // Runs without faults.
  std::function<void(const fs::path& folder)> prepare;
  // Whether it reported success.
  std::function<bool(const fs::path& folder)> write;
  // Whether all that it promised is there, and whether what was there before still is; both asked without faults.
  std::function<bool(const fs::path&folder)> whole, intact;
  // Whether a write that is cut short and followed by a failure is walked too.
  bool torn = true;
};

// Writes "a" and "b" and then deletes "b", so a finished volume holds "a" alone, which VolumeOpens
// counts on.
bool WriteVolume(const fs::path& folder) {
  Ref<FolderItemObject> file = NewFolderItem(ItemAt(folder / "volume"));
  Ref<VirtVolObject> volume = Adopt(FolderItemCreateVirtualVolume(file.get()));
  if (!volume) return false;
  FileItem root = FolderItemImpVirtual::Root(volume.get());
  auto child = [&](const char* name) { return root->GetChildByName(Text(name), 0); };
  FileItem a = child("a"), b = child("b");
  FileStream stream = a ? a->CreateFile("") : nullptr;
  bool written = stream && stream->WriteData(kPayload.data(), kPayload.size());
  // Close stands before `written`, so the stream is closed even when its write failed.
  written = stream && stream->Close() && written;
  stream = b ? b->CreateFile("") : nullptr;
  // `written` comes last here too: "b" is still attempted after "a" failed, and the earlier
  // failure is kept.
  written = stream && stream->WriteData("bee", 3) && stream->Close() && written;
  // The item is asked for again by name, since the first one was fetched before the file existed.
  written = written && (b = child("b")) && b->DeleteFile();
  VirtVolFlush(volume.get());
  // The outcome of the flush is read from the last error of the root item, so the root has to be
  // fetched after the flush.
  Ref<FolderItemObject> flushed = Adopt(VirtVolRootGetter(volume.get()));
  return FolderItemGetLastError(flushed.get()) == 0 && written;
}

// Whether the volume opens and lists, and holds what the walk wrote when `whole`.
bool VolumeOpens(const fs::path& folder, bool whole) {
  // A volume that was never made is fine after a reported failure, but not after a success.
  if (!fs::exists(folder / "volume")) return !whole;
  Ref<FolderItemObject> file = NewFolderItem(ItemAt(folder / "volume"));
  Ref<VirtVolObject> volume = Adopt(FolderItemOpenAsVirtualVolume(file.get()));
  // A file that does not open is accepted only while it is still empty, and only after a reported
  // failure.
  if (!volume) return fs::file_size(folder / "volume") == 0 && !whole;
  FileItem root = FolderItemImpVirtual::Root(volume.get());
  int32_t count = root->GetChildCount();
  // Every index below the count must give an item, so a directory that lists more than it can
  // deliver fails.
  for (int32_t i = 0; i < count; ++i) {
    if (!root->GetChildByIndex(i, 0)) return false;
  }
  if (!whole) return true;
  FileItem item = root->GetChildByName(Text("a"), 0);
  FileStream a = item ? item->OpenFile(true, false) : nullptr;
  std::string bytes(kPayload.size(), '\0');
  // A count of one shows that the deletion of "b" reached the disk. The length is compared before
  // the bytes, because ReadExactly alone would not notice a file that is too long.
  return count == 1 && a && a->GetLength() == kPayload.size() && a->ReadExactly(bytes.data(), bytes.size()) &&
         bytes == kPayload;
}

// A volume that holds these files, closed again.
void PrepareVolume(const fs::path& folder, std::initializer_list<std::pair<const char*, std::string_view>> files) {
  // The volume is closed when the last reference goes at the end of the function, so the walk that
  // follows opens it from the disk.
  Ref<FolderItemObject> file = NewFolderItem(ItemAt(folder / "volume"));
  Ref<VirtVolObject> volume = Adopt(FolderItemCreateVirtualVolume(file.get()));
  ASSERT_TRUE(volume);
  FileItem root = FolderItemImpVirtual::Root(volume.get());
  for (auto [name, bytes] : files) {
    // The name need not exist yet: GetChildByName gives an item for it, and CreateFile then makes
    // the file.
    FileStream stream = root->GetChildByName(Text(name), 0)->CreateFile("");
    ASSERT_TRUE(stream && stream->WriteData(bytes.data(), bytes.size()) && stream->Close());
  }
}

// Runs `change` on the root of the volume, and flushes it.
bool ChangeVolume(const fs::path& folder, const std::function<bool(FolderItemImp& root)>& change) {
  // True only when both the change and the flush worked. The flush runs even after a change that
  // failed, so whatever the change left behind is written out and can be checked.
  Ref<FolderItemObject> file = NewFolderItem(ItemAt(folder / "volume"));
  Ref<VirtVolObject> volume = Adopt(FolderItemOpenAsVirtualVolume(file.get()));
  if (!volume) return false;
  bool changed = change(*FolderItemImpVirtual::Root(volume.get()));
  VirtVolFlush(volume.get());
  Ref<FolderItemObject> flushed = Adopt(VirtVolRootGetter(volume.get()));
  return FolderItemGetLastError(flushed.get()) == 0 && changed;
}

// The volume's files by name, each whole; empty when the volume does not open or an item does not read.
std::map<std::string, std::string> VolumeFiles(const fs::path& folder) {
  // Any failure gives an empty map, never the files read so far, so a half-readable volume cannot
  // pass for one with fewer files.
  std::map<std::string, std::string> files;
  Ref<FolderItemObject> file = NewFolderItem(ItemAt(folder / "volume"));
  Ref<VirtVolObject> volume = Adopt(FolderItemOpenAsVirtualVolume(file.get()));
  FileItem root = volume ? FolderItemImpVirtual::Root(volume.get()) : nullptr;
  for (int32_t i = 0, count = root ? root->GetChildCount() : 0; i < count; ++i) {
    FileItem item = root->GetChildByIndex(i, 0);
    // The name as the volume finds it, which is the first of two alike.
    FileItem found = item ? root->GetChildByName(item->GetName(), 0) : nullptr;
    FileStream stream = found ? found->OpenFile(true, false) : nullptr;
    if (!stream) return {};
    std::string bytes(stream->GetLength(), '\0');
    if (!stream->ReadExactly(bytes.data(), bytes.size())) return {};
    // The key is the item's own name, and a second item of the same name adds no entry.
    files.emplace(std::string(item->GetName().Bytes()), bytes);
  }
  return files;
}

// The maps must be equal, so an extra file fails as much as a missing one. An empty `expected`
// would prove nothing, since VolumeFiles also gives an empty map on failure.
bool VolumeHolds(const fs::path& folder, std::map<std::string, std::string> expected) {
  return VolumeFiles(folder) == expected;
}

// Read and write for the owner alone. The target of the exchange starts with this mode and must
// end with it.
constexpr fs::perms kPrivateMode = fs::perms::owner_read | fs::perms::owner_write;
// A mode narrower than a new copy's, which only a copy that took the source's mode can have.
constexpr fs::perms kSourceMode = fs::perms::owner_read | fs::perms::group_read;

// The mode is set after the bytes are written, because it leaves the owner no right to write. The
// folder "into" is there beforehand, so that a copy goes inside it under the name of the source.
void PrepareSource(const fs::path& folder) {
  WriteWholeFile(folder / "source", kPayload);
  fs::permissions(folder / "source", kSourceMode);
  fs::create_directory(folder / "into");
}

// Bytes alone are not enough: a copy that arrived whole but with the mode of a new file fails.
bool HoldsSource(const fs::path& path) { return Holds(path, kPayload) && HasMode(path, kSourceMode); }

// The resources of the file's fork, type and ID and data, in order; empty when it does not open.
std::vector<std::string> ResourcesIn(const fs::path& path) {
  // Each resource becomes its ID, a space and its data, as in "128 old", which is the form of
  // kOldResources and kNewResources.
  Ref<FolderItemObject> item = NewFolderItem(ItemAt(path));
  Ref<ResourceForkObject> fork = Adopt(folderOpenResourceFork(item.get()));
  std::vector<std::string> found;
  string text = "TEXT";
  for (int32_t i = 0; fork && i < resourceForkResourceCount(fork.get(), text.get()); ++i) {
    int32_t id = resourceForkResourceID(fork.get(), text.get(), i);
    found.push_back(std::to_string(id) + ' ' + TakeBytes(resourceForkGetResource(fork.get(), text.get(), id)));
  }
  return found;
}

// Narrower than a new file's, so that only a fork that kept its mode has it.
constexpr fs::perms kForkMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;

// The resources of the file's fork, while the fork keeps its mode and nothing else is left beside it.
std::vector<std::string> ForkResources(const fs::path& folder) {
  // The two entries are "file" and "._file". A temporary file left by a rewrite would make three,
  // and the result is then empty, which matches neither list of resources.
  bool alone = std::distance(fs::directory_iterator(folder), fs::directory_iterator()) == 2;
  return alone && HasMode(folder / "._file", kForkMode) ? ResourcesIn(folder / "file") : std::vector<std::string>();
}

// The vectors are compared in order, so the resource added later, with ID 7, has to come after
// 128.
const std::vector<std::string> kOldResources = {"128 old"}, kNewResources = {"128 old", "7 " + kPayload};

// The type is the one that ResourcesIn lists; a resource of another type would not be seen there.
void AddResource(ResourceForkObject* fork, const string& data, int32_t id) {
  resourceForkAddResource(fork, data.get(), string("TEXT").get(), id, string().get());
}

// Leaves a fork with the single resource 128. The mode is set last, once the fork is closed, so
// that a later rewrite has to carry it over.
void PrepareFork(const fs::path& folder) {
  CatalogItem file = *CatalogItem::AtPath((folder / "file").native());
  ASSERT_EQ(CreateResourceFork(file, 1, 2), kFileOK);
  Ref<ResourceForkObject> fork = NewResourceFork(OpenResourceFork(file, ResourceAccess::kWriteIfAllowed).value());
  AddResource(fork.get(), "old", 128);
  resourceForkClose(fork.get());
  fs::permissions(folder / "._file", kForkMode);
}

// A file with a fork, replaced by an empty one; nothing of the replacement's making is left beside it.
bool Replaced(const fs::path& folder) {
  // A name that begins with ".~" is taken as a leftover of the replacement and fails the check,
  // even if "file" itself is right.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(".~")) return false;
  }
  return Holds(folder / "file", "") && !fs::exists(folder / "._file");
}

constexpr std::string_view kPassword = "walk";

// The password field carries the whole payload, which makes the record large and lets Accounts
// notice a damaged one.
KeyChainRecord Record(std::string_view account) {
  KeyChainRecord record{.password = Secret(kPayload)};
  record.attributes[kAccountName] = account;
  return record;
}

// Deriving a key takes long, so every point uses one chain, unlocked once, whose file starts each time from a copy.
struct WalkedChain {
  // The folder is declared before the chain because the path of the chain is built from it.
  // Members are made in the order of their declaration.
  TemporaryFolder folder;
  KeyChainFile chain{folder / "chain"};
  std::string start;

  // `start` is read only after "old" was added, so every point begins with a chain of exactly that
  // record. The checks are EXPECT, as ASSERT returns from the function and cannot stand in a
  // constructor.
  WalkedChain() {
    EXPECT_EQ(chain.Create(), kKeyChainOK);
    EXPECT_EQ(chain.Unlock(kPassword), kKeyChainOK);
    EXPECT_EQ(AddRecord("old"), kKeyChainOK);
    start = ReadWholeFile(chain.Path());
  }
  // Adds at the end, so the accounts are read back in the order in which they were added. The
  // status is that of the whole update, not just of the callback.
  KeyChainStatus AddRecord(std::string_view account) {
    return chain.Update([&](KeyChainFile::Records& records) {
      records.push_back(Record(account));
      return kKeyChainOK;
    });
  }
};

// Made on first use, which is in the `prepare` of the key chain's row. The slow setup and its file
// calls therefore run without faults and before any call is counted.
WalkedChain& Chain() {
  static WalkedChain chain;
  return chain;
}

// The accounts of the chain's records; empty when it does not read, or when anything but the chain lies beside it.
std::vector<std::string> Accounts() {
  KeyChainFile::Records records;
  // A status other than zero is a failure, and the chain then counts as having no accounts at all.
  if (Chain().chain.Read(records)) return {};
  std::vector<std::string> accounts;
  for (const KeyChainRecord& record : records) {
    // One damaged password empties the whole result, so a chain that is only partly right matches
    // no expected list.
    if (record.password.View() != kPayload) return {};
    accounts.push_back(record.attributes[kAccountName]);
  }
  auto files = std::distance(fs::directory_iterator(Chain().folder.Path()), fs::directory_iterator());
  return files == 1 ? accounts : std::vector<std::string>();
}

// Rows that fill several runs of the sort, out of order.
class ShuffledRows final : public RowSource {
 public:
  static constexpr int kRows = 2000;
  // 7919 and 2000 have no common factor, so each remainder turns up once: row 1 begins with 11919
  // and row 2 with 11838. Adding 10000 keeps every number at five digits, so sorting as text is
  // sorting by number. With the padding a row has 705 bytes, about 1.4 million in all.
  static std::string Row(int n) { return std::to_string(n * 7919 % kRows + 10000) + std::string(700, 'r'); }

  int32_t ColumnCount() override { return 1; }
  string ColumnName(int32_t) override { return "v"; }
  // The caller gets a pointer into row_, which holds only until the next call; that is why the row
  // is a member and not a local.
  void ColumnValue(int32_t, const void** value, uint8_t* type, int32_t* length) override {
    row_ = Row(at_);
    *value = row_.data();
    *type = kDBTypeText;
    *length = static_cast<int32_t>(row_.size());
  }
  // at_ starts at -1, so the first call moves to row 0 and the call that reaches 2000 returns
  // false.
  bool Next() override { return ++at_ < kRows; }
  bool AtEnd() override { return at_ >= kRows; }

 private:
  int at_ = -1;
  std::string row_;
};

// What the last sort gave, read to its end.
std::vector<std::string> sSorted;

// A failure can show at two times: while the cursor is built, through fileError, or while it is
// read back, through the callback. Either one makes the sort a reported failure.
bool Sort() {
  ShuffledRows rows;
  bool fileError = false, unreadable = false;
  std::unique_ptr<RowSource> sorted = buildOrderedCursor(rows, {{0}}, 0, fileError, [&] { unreadable = true; });
  // A missing cursor and a file error must go together, so neither can occur without the other.
  EXPECT_EQ(fileError, !sorted);
  // Cleared before reading, so that SortedWhole cannot be satisfied by the rows of an earlier
  // point.
  sSorted.clear();
  for (bool onRow = sorted && sorted->Next(); onRow; onRow = sorted->Next()) {
    HeldValue value(*sorted, 0);
    sSorted.emplace_back(value.Bytes());
  }
  return sorted && !unreadable;
}

// Sorts the same rows in memory and compares all of them, so a lost, doubled or misplaced row
// fails.
bool SortedWhole() {
  std::vector<std::string> expected;
  for (int n = 0; n < ShuffledRows::kRows; ++n) expected.push_back(ShuffledRows::Row(n));
  std::ranges::sort(expected);
  return sSorted == expected;
}

// The two widths differ so that PictureSaved can tell the new picture from the one that stood
// there before.
constexpr int32_t kPictureWidth = 40, kOldPictureWidth = 20, kPNGFormat = 150;

// The save itself returns nothing that is used here; the outcome is read from the last error of
// the item.
bool SavePicture(const fs::path& folder, int32_t width = kPictureWidth) {
  Ref<FolderItemObject> item = NewFolderItem(ItemAt(folder / "picture"));
  Ref<PictureObject> picture = Adopt(newPicture(width, 30, 32));
  FolderItemSaveAsPicture(item.get(), picture.get(), kPNGFormat, -1);
  return FolderItemGetLastError(item.get()) == 0;
}

// Opens the file again from the disk. A file that is missing or does not open as a picture gives
// false, whichever width is asked for.
bool PictureSaved(const fs::path& folder, int32_t width = kPictureWidth) {
  Ref<FolderItemObject> item = NewFolderItem(ItemAt(folder / "picture"));
  Ref<PictureObject> picture = Adopt(FolderItemOpenImage(item.get()));
  return picture && pictureWidthGetter(picture.get()) == width;
}

// Writes the payload through a TextOutputStream that `open` gives for the folder's "file".
bool WriteText(const fs::path& folder, TextOutputStreamObject* (*open)(FolderItemObject*)) {
  // Both errors are asked for after the close, so a failure that shows only when buffered bytes
  // are written out still counts.
  Ref<FolderItemObject> item = NewFolderItem(ItemAt(folder / "file"));
  Ref<TextOutputStreamObject> stream = Adopt(open(item.get()));
  if (!stream) return false;
  TextOutputStreamWrite(stream.get(), string(kPayload, kEncodingUnknown).get());
  TextOutputStreamClose(stream.get());
  return !TextOutputStreamWriteError(stream.get()) && TextOutputStreamLastErrorGetter(stream.get()) == 0;
}

// The functions of a row stand in the order prepare, write, whole, intact. Where nothing stood
// before, `intact` has nothing to ask and returns true.
const Writer kWriters[] = {
    {"BinaryStream", [](auto&) {},
     [](const fs::path& folder) {
       Ref<FolderItemObject> item = NewFolderItem(ItemAt(folder / "file"));
       Ref<BinaryStreamObject> stream = Adopt(FolderItemCreateBinaryFile(item.get(), string().get()));
       if (!stream) return false;
       BinaryStreamWrite(stream.get(), string(kPayload, kEncodingUnknown).get());
       BinaryStreamClose(stream.get());
       // Asked after the close, for the same reason as in WriteText.
       return !BinaryStreamWriteError(stream.get()) && BinaryStreamLastErrorGetter(stream.get()) == 0;
     },
     [](const fs::path& folder) { return Holds(folder / "file", kPayload); }, [](auto&) { return true; }},
    {"BinaryStream by path", [](auto&) {},
     [](const fs::path& folder) {
       int32_t error = 0;
       // Goes through DataFile directly and not through a folder item; a null stream is the report
       // that the file could not be made.
       Ref<BinaryStreamObject> stream =
           NewBinaryStream(DataFile::CreateFromPath(Text((folder / "file").native()), &error));
       if (!stream) return false;
       // In pieces, so that they gather in the buffer.
       for (size_t at = 0; at < kPayload.size(); at += 1000) {
         BinaryStreamWrite(stream.get(), string(kPayload.substr(at, 1000), kEncodingUnknown).get());
       }
       BinaryStreamClose(stream.get());
       return !BinaryStreamWriteError(stream.get()) && BinaryStreamLastErrorGetter(stream.get()) == 0;
     },
     [](const fs::path& folder) { return Holds(folder / "file", kPayload); }, [](auto&) { return true; }},
    {"TextOutputStream", [](auto&) {},
     [](const fs::path& folder) { return WriteText(folder, FolderItemCreateTextFile); },
     [](const fs::path& folder) { return Holds(folder / "file", kPayload); }, [](auto&) { return true; }},
    // What stood there before stays in front of whatever was appended.
    {"appending to a text file", [](const fs::path& folder) { WriteWholeFile(folder / "file", "old"); },
     [](const fs::path& folder) { return WriteText(folder, FolderItemAppendTextFile); },
     [](const fs::path& folder) { return Holds(folder / "file", "old" + kPayload); },
     [](const fs::path& folder) {
       // "old" followed by the first 4096 bytes of the payload passes, but "old" followed by other
       // bytes does not. The test of the start comes first, since substr(3) throws on fewer than
       // three bytes.
       std::string bytes = ReadWholeFile(folder / "file");
       return bytes.starts_with("old") && kPayload.starts_with(bytes.substr(3));
     }},
    // The target is private, and its replacement must not open it to others.
    {"the safe save",
     [](const fs::path& folder) {
       // The replacement gets the widest mode and the target a private one, so a plain rename
       // would leave the target open to others and be caught.
       WriteWholeFile(folder / "target", "old");
       fs::permissions(folder / "target", kPrivateMode);
       WriteWholeFile(folder / "replacement", kPayload);
       fs::permissions(folder / "replacement", fs::perms::all);
     },
     [](const fs::path& folder) {
       return ExchangeFiles(*CatalogItem::AtPath((folder / "target").native()),
                            *CatalogItem::AtPath((folder / "replacement").native())) == kFileOK;
     },
     [](const fs::path& folder) {
       return Holds(folder / "target", kPayload) && HasMode(folder / "target", kPrivateMode);
     },
     [](const fs::path& folder) {
       // A failure may be reported after the exchange has already happened, so the new bytes are
       // accepted too, but only with the private mode.
       return Holds(folder / "target", "old") ||
              (Holds(folder / "target", kPayload) && HasMode(folder / "target", kPrivateMode));
     }},
    // A new volume torn while it is first written does not open afterwards.
    {"a virtual volume", [](auto&) {}, WriteVolume, [](const fs::path& folder) { return VolumeOpens(folder, true); },
     [](const fs::path& folder) { return VolumeOpens(folder, false); }, false},
    {"CopyFileTo", PrepareSource,
     [](const fs::path& folder) {
       // Success needs both signs, the return value and a last error of zero.
       FileItem source = ItemAt(folder / "source"), into = ItemAt(folder / "into");
       return source->CopyFileTo(into.get()) && source->lastError_ == 0;
     },
     [](const fs::path& folder) { return HoldsSource(folder / "into/source"); },
     [](const fs::path& folder) {
       // The copy may be absent or complete, but a partial file must not stand under the final
       // name. The source must be unchanged in either case.
       return HoldsSource(folder / "source") &&
              (!fs::exists(folder / "into/source") || HoldsSource(folder / "into/source"));
     }},
    {"MoveFileTo", PrepareSource,
     [](const fs::path& folder) {
       // After a reported failure the file may stand at either place or at both, as long as one of
       // them has it whole and with its mode.
       FileItem source = ItemAt(folder / "source"), into = ItemAt(folder / "into");
       return source->MoveFileTo(into.get()) && source->lastError_ == 0;
     },
     [](const fs::path& folder) { return HoldsSource(folder / "into/source") && !fs::exists(folder / "source"); },
     [](const fs::path& folder) { return HoldsSource(folder / "source") || HoldsSource(folder / "into/source"); }},
    {"CopyFileTo onto a volume's file",
     [](const fs::path& folder) {
       // The volume holds a file of the same name with other bytes, so the copy has something to
       // replace.
       PrepareSource(folder);
       PrepareVolume(folder, {{"source", "old"}});
     },
     [](const fs::path& folder) {
       FileItem source = ItemAt(folder / "source");
       return ChangeVolume(folder, [&](FolderItemImp& root) {
         // The target is the existing file itself and not a folder, so the copy replaces it.
         FileItem target = root.GetChildByName(Text("source"), 0);
         return source->CopyFileTo(target.get()) && source->lastError_ == 0;
       });
     },
     [](const fs::path& folder) {
       return VolumeHolds(folder, {{"source", kPayload}});
     },
     [](const fs::path& folder) {
       // The old bytes or the new ones, but no mixture, and no other file beside them.
       return VolumeHolds(folder, {{"source", "old"}}) || VolumeHolds(folder, {{"source", kPayload}});
     }},
    {"CopyFileTo from a volume onto a file",
     [](const fs::path& folder) {
       PrepareVolume(folder, {{"source", kPayload}});
       WriteWholeFile(folder / "target", "old");
     },
     [](const fs::path& folder) {
       FileItem target = ItemAt(folder / "target");
       // The volume is only read from here, yet ChangeVolume also flushes it, so a failing flush
       // counts as a failure of the copy.
       return ChangeVolume(folder, [&](FolderItemImp& root) {
         FileItem source = root.GetChildByName(Text("source"), 0);
         return source->CopyFileTo(target.get()) && source->lastError_ == 0;
       });
     },
     [](const fs::path& folder) { return Holds(folder / "target", kPayload); },
     [](const fs::path& folder) { return Holds(folder / "target", "old") || Holds(folder / "target", kPayload); }},
    {"MoveFileTo within a volume",
     [](const fs::path& folder) {
       // "b" exists already, so the move has to replace it and remove "a" in one change.
       PrepareVolume(folder, {{"a", kPayload}, {"b", "old"}});
     },
     [](const fs::path& folder) {
       return ChangeVolume(folder, [](FolderItemImp& root) {
         FileItem a = root.GetChildByName(Text("a"), 0), b = root.GetChildByName(Text("b"), 0);
         // Only the return value decides here; the last error of the item is not asked for.
         return a->MoveFileTo(b.get());
       });
     },
     [](const fs::path& folder) {
       return VolumeHolds(folder, {{"b", kPayload}});
     },
     [](const fs::path& folder) {
       // Both files as they were, or the finished move. A volume that has lost "a" while "b" is
       // still old fails.
       return VolumeHolds(folder, {{"a", kPayload}, {"b", "old"}}) || VolumeHolds(folder, {{"b", kPayload}});
     }},
    // The class reports no errors, so a write that fails must leave the resources as they were.
    {"ResourceFork", PrepareFork,
     [](const fs::path& folder) {
       Ref<FolderItemObject> item = NewFolderItem(ItemAt(folder / "file"));
       Ref<ResourceForkObject> fork = Adopt(folderOpenResourceFork(item.get()));
       // A fork that does not open is the one failure this row can report.
       if (!fork) return false;
       AddResource(fork.get(), string(kPayload, kEncodingUnknown), 7);
       resourceForkClose(fork.get());
       return true;
     },
     [](const fs::path& folder) {
       std::vector<std::string> found = ForkResources(folder);
       // `write` returns true even when the rewrite failed, so the old resources are accepted
       // beside the new. What this rules out is a damaged fork, a changed mode or a leftover file.
       return found == kNewResources || found == kOldResources;
     },
     [](const fs::path& folder) { return ForkResources(folder) == kOldResources; }},
    // What stood there goes only once its replacement can take the name.
    {"CreateBinaryFile over a file",
     [](const fs::path& folder) {
       // PrepareFork goes first, as it makes the fork whose loss is checked; the bytes are then
       // put into "file" beside it.
       PrepareFork(folder);
       WriteWholeFile(folder / "file", "old");
     },
     [](const fs::path& folder) {
       Ref<FolderItemObject> item = NewFolderItem(ItemAt(folder / "file"));
       // Nothing is written to the stream, so success means an empty "file" without a fork, which
       // is what Replaced asks for.
       Ref<BinaryStreamObject> stream = Adopt(FolderItemCreateBinaryFile(item.get(), string().get()));
       if (!stream) return false;
       BinaryStreamClose(stream.get());
       return BinaryStreamLastErrorGetter(stream.get()) == 0;
     },
     Replaced,
     [](const fs::path& folder) {
       // Old bytes with the old fork, or the complete replacement. The old bytes without their
       // fork would be a loss.
       return (Holds(folder / "file", "old") && ForkResources(folder) == kOldResources) || Replaced(folder);
     }},
    {"the key chain", [](auto&) { WriteWholeFile(Chain().chain.Path(), Chain().start); },
     [](auto&) { return Chain().chain.Create() == kKeyChainOK && Chain().AddRecord("new") == kKeyChainOK; },
     [](auto&) {
       // Create meets a chain that already exists here, so this also checks that "old" outlasts
       // it.
       return Accounts() == std::vector<std::string>{"old", "new"};
     },
     [](auto&) {
       std::vector<std::string> accounts = Accounts();
       return accounts == std::vector<std::string>{"old"} || accounts == std::vector<std::string>{"old", "new"};
     }},
    {"the sort's temporary files", [](auto&) {}, [](auto&) { return Sort(); }, [](auto&) { return SortedWhole(); },
     [](auto&) { return true; }},
    {"saving a picture", [](auto&) {}, [](auto& folder) { return SavePicture(folder); },
     [](auto& folder) { return PictureSaved(folder); }, [](auto& folder) { return !fs::exists(folder / "picture"); }},
    {"saving a picture over another", [](auto& folder) { ASSERT_TRUE(SavePicture(folder, kOldPictureWidth)); },
     [](auto& folder) { return SavePicture(folder); }, [](auto& folder) { return PictureSaved(folder); },
     [](auto& folder) { return PictureSaved(folder, kOldPictureWidth); }},
};

// Found by the test library through the namespace of Writer; without it a failing test would print
// the raw bytes of the struct.
void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

class FailingDisk : public testing::TestWithParam<Writer> {};

// A first run without faults counts the file calls, say 12. Then, for each kind of error, the
// writer runs 12 times from a fresh start, with call 1 failing, then call 2, and so on.
TEST_P(FailingDisk, ReportsEveryFailureAndLosesNothing) {
  const Writer& writer = GetParam();
  int points;
  {
    TemporaryFolder folder;
    writer.prepare(folder.Path());
    // Made without a point, it fails no call and only counts them.
    FailingFiles counting;
    ASSERT_TRUE(writer.write(folder.Path()));
    points = counting.Calls();
    // Faults and counting end here, since `whole` must read the disk undisturbed while `counting`
    // is still in scope.
    SetFileFaults(nullptr);
    ASSERT_TRUE(writer.whole(folder.Path()));
  }
  // With no calls counted the loops below would not run once, and the test would pass without
  // having tested anything.
  ASSERT_GT(points, 0);
  for (int error : {EIO, ENOSPC, EACCES, EINTR, FailingFiles::kShortWrite, FailingFiles::kShortWriteThenFail}) {
    if (error == FailingFiles::kShortWriteThenFail && !writer.torn) continue;
    for (int point = 1; point <= points; ++point) {
      TemporaryFolder folder;
      writer.prepare(folder.Path());
      // Taken after `prepare`, so whatever that keeps open or alive, such as the shared key chain,
      // is part of the base and not a leak.
      int descriptors = OpenDescriptorCount(), objects = RuntimeDebugObjectCount();
      bool reported;
      std::string struck;
      {
        // Lives only in this block, so that the checks below run with working files.
        FailingFiles failing(point, error);
        reported = !writer.write(folder.Path());
        struck = failing.Struck();
      }
      // No call was struck, so this run says nothing about a failure.
      if (struck.empty()) continue;
      SCOPED_TRACE(testing::Message() << writer.name << ": call " << point << ", " << struck << ", "
                                      << (error == FailingFiles::kShortWrite           ? "short"
                                          : error == FailingFiles::kShortWriteThenFail ? "short, then EIO"
                                                                                       : strerror(error)));
      // The system may always write less than it was asked to; the writer writes the rest.
      EXPECT_FALSE(reported && error == FailingFiles::kShortWrite) << "a short write taken for a failure";
      // This is the rule of the whole walk: a writer that reports must have lost nothing, and one
      // that does not report must have finished everything.
      if (reported) {
        EXPECT_TRUE(writer.intact(folder.Path())) << "lost what stood before";
      } else {
        EXPECT_TRUE(writer.whole(folder.Path())) << "a failure reported as success";
      }
      // By now the objects of `write` are gone, so any difference is something that the path taken
      // after the failure did not release.
      EXPECT_EQ(OpenDescriptorCount(), descriptors) << "descriptors left open";
      EXPECT_EQ(RuntimeDebugObjectCount(), objects) << "objects left alive";
    }
  }
}

// Some file systems report a lost write only as the file closes, and then the replacement must not take the name.
TEST(FailingDisk, APrivateFileIsReplacedOnlyOnceItHasClosed) {
  // One folder serves every point, so the check at the end that it is empty also covers what the
  // earlier failures left behind.
  TemporaryFolder folder;
  // There is no upper bound, as the number of the closing call is not known. The walk ends at the
  // first point that strikes a close.
  for (int point = 1;; ++point) {
    std::string struck;
    bool replaced;
    {
      FailingFiles failing(point);
      replaced = ReplacePrivateFile(folder / "file", kPayload);
      struck = failing.Struck();
    }
    // Past the last call nothing is struck. The assertion then leaves the test, so the loop cannot
    // run on forever.
    ASSERT_FALSE(struck.empty()) << "no close";
    if (struck != "close") continue;
    // At this point all the bytes were written and only the close failed, yet that alone must
    // prevent the replacement.
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(fs::is_empty(folder.Path()));
    return;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, FailingDisk, testing::ValuesIn(kWriters), [](const auto& info) {
  std::string name;
  // The test library allows only letters, digits and underscores in these names: "BinaryStream by
  // path" becomes "BinaryStream_by_path". Two writers must not become alike in this way, as the
  // names have to be unique.
  for (char c : std::string_view(info.param.name)) name += std::isalnum(c) ? c : '_';
  return name;
});

// A reader that fails partway either says so or gives every byte; it never hands back a part as the whole.
struct Reader {
  const char* name;
  // What it read, and whether it reported a failure.
  std::function<std::pair<std::string, bool>(FolderItemObject* item)> read;
};

// The number in each line makes it unique, so a block that is lost or read twice changes the text.
// The loop stops with the first line that brings the size to 300000 or more.
std::string kLines = [] {
  std::string lines;
  for (int i = 0; lines.size() < 300000; ++i) lines += "line " + std::to_string(i) + '\n';
  return lines;
}();

// In every row a file that does not open counts as a reported failure with no text.
const Reader kReaders[] = {
    {"ReadAll",
     [](FolderItemObject* file) -> std::pair<std::string, bool> {
       Ref<TextInputStreamObject> stream = Adopt(FolderItemOpenTextFile(file));
       if (!stream) return {"", true};
       std::string text = TakeBytes(TextInputStreamReadAll(stream.get(), nullptr));
       // Both signs of an error are read while the stream is still open, and either one is enough.
       bool failed = TextInputStreamReadError(stream.get()) || TextInputStreamLastErrorGetter(stream.get()) != 0;
       TextInputStreamClose(stream.get());
       return {text, failed};
     }},
    {"ReadLine",
     [](FolderItemObject* file) -> std::pair<std::string, bool> {
       Ref<TextInputStreamObject> stream = Adopt(FolderItemOpenTextFile(file));
       if (!stream) return {"", true};
       std::string text;
       // The error is part of the condition because a stream that has failed may not reach its
       // end, and the loop would then not stop.
       while (!TextInputStreamEOF(stream.get()) && !TextInputStreamReadError(stream.get())) {
         // ReadLine leaves out the line end, so it is put back. As kLines ends with one too, a
         // complete read gives exactly the same text.
         text += TakeBytes(TextInputStreamReadLine(stream.get(), nullptr)) + '\n';
       }
       bool failed = TextInputStreamReadError(stream.get()) || TextInputStreamLastErrorGetter(stream.get()) != 0;
       TextInputStreamClose(stream.get());
       return {text, failed};
     }},
    {"BinaryStream",
     [](FolderItemObject* file) -> std::pair<std::string, bool> {
       Ref<BinaryStreamObject> stream = Adopt(FolderItemOpenBinaryFile(file, false));
       if (!stream) return {"", true};
       std::string bytes;
       while (!BinaryStreamEOF(stream.get()) && !BinaryStreamReadError(stream.get())) {
         // In pieces of 3000 bytes, about a hundred reads for the whole file, so a failure can
         // fall between two pieces that succeeded.
         bytes += TakeBytes(BinaryStreamRead(stream.get(), 3000, nullptr));
       }
       bool failed = BinaryStreamReadError(stream.get()) || BinaryStreamLastErrorGetter(stream.get()) != 0;
       BinaryStreamClose(stream.get());
       return {bytes, failed};
     }},
};

void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.name; }

class FailingRead : public testing::TestWithParam<Reader> {};

// Reads the file on disk, or the volume's file of that name.
std::pair<std::string, bool> ReadFile(const Reader& reader, const fs::path& folder, bool inVolume) {
  // The temporary item lives until the end of the full expression, and so for the whole of the
  // read.
  if (!inVolume) return reader.read(NewFolderItem(ItemAt(folder / "file")).get());
  Ref<FolderItemObject> file = NewFolderItem(ItemAt(folder / "volume"));
  Ref<VirtVolObject> volume = Adopt(FolderItemOpenAsVirtualVolume(file.get()));
  if (!volume) return {"", true};
  // `volume` is a local that outlasts the read, so the file is read while its volume is still
  // open.
  return reader.read(NewFolderItem(FolderItemImpVirtual::Root(volume.get())->GetChildByName(Text("file"), 0)).get());
}

// Works like the walk over the writers, but writes the files only once, since a reader does not
// change them.
TEST_P(FailingRead, ReportsTheFailureOrReadsTheWhole) {
  const Reader& reader = GetParam();
  TemporaryFolder folder;
  WriteWholeFile(folder / "file", kLines);
  PrepareVolume(folder.Path(), {{"file", kLines}});
  // The calls are counted anew for each place, because a read through a volume also includes the
  // calls that open the volume.
  for (bool inVolume : {false, true}) {
    int points;
    {
      FailingFiles counting;
      auto [text, failed] = ReadFile(reader, folder.Path(), inVolume);
      ASSERT_FALSE(failed);
      ASSERT_EQ(text, kLines);
      points = counting.Calls();
    }
    // The short writes of the other walk have no meaning for a reader, so only plain errors are
    // tried.
    for (int error : {EIO, EINTR}) {
      for (int point = 1; point <= points; ++point) {
        int descriptors = OpenDescriptorCount(), objects = RuntimeDebugObjectCount();
        std::pair<std::string, bool> got;
        std::string struck;
        {
          FailingFiles failing(point, error);
          got = ReadFile(reader, folder.Path(), inVolume);
          struck = failing.Struck();
        }
        SCOPED_TRACE(testing::Message() << reader.name << (inVolume ? " in a volume" : "") << ": call " << point << ", "
                                        << struck << ", " << strerror(error));
        // A read that stops after 4096 bytes passes if it reports a failure and fails if it does
        // not. Text that comes with a reported failure is not looked at.
        if (!got.second) {
          EXPECT_EQ(got.first.size(), kLines.size()) << "a part read as the whole";
        }
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << "descriptors left open";
        EXPECT_EQ(RuntimeDebugObjectCount(), objects) << "objects left alive";
      }
    }
  }
}

// These names are used as they stand, so a new reader's name may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Readers, FailingRead, testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace duzevu
