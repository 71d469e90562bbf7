// Every writer, with each of its file calls failing in turn, one run a point. At every point the writer either
// reports the failure or has written all that it promised; what stood on the disk before stays whole; and nothing is
// left open or alive.

#include <array>
#include <functional>

#include "duzevu/streams.h"
#include "duzevu/virtual_volumes.h"
#include "files/folder_item.h"
#include "files/items/fsref_item.h"
#include "files/items/virtual_item.h"
#include "files/streams/binary_stream.h"
#include "files/streams/text_streams.h"
#include "files/volumes/virtual_volume.h"
#include "platform/files/catalog_changes.h"
#include "streams/data_file.h"
#include "support/failing_files.h"
#include "support/files.h"
#include "support/testing.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;

const std::string kPayload = [] {
  std::string bytes(20000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}();

FileItem ItemAt(const fs::path& path) { return FolderItemImpMac2::ConstructFromPOSIXPath(path.native()); }

bool Holds(const fs::path& path, std::string_view bytes) {
  return fs::is_regular_file(path) && ReadWholeFile(path) == bytes;
}

struct Writer {
  const char* name;
  // Runs without faults.
  std::function<void(const fs::path& folder)> prepare;
  // Whether it reported success.
  std::function<bool(const fs::path& folder)> write;
  // Whether all that it promised is there, and whether what was there before still is; both asked without faults.
  std::function<bool(const fs::path&folder)> whole, intact;
};

bool WriteVolume(const fs::path& folder) {
  Ref<FolderItemObject> file = NewFolderItem(ItemAt(folder / "volume"));
  Ref<VirtVolObject> volume = Adopt(FolderItemCreateVirtualVolume(file.get()));
  if (!volume) return false;
  FileItem root = FolderItemImpVirtual::Root(volume.get());
  auto child = [&](const char* name) { return root->GetChildByName(Text(name), 0); };
  FileItem a = child("a"), b = child("b");
  FileStream stream = a ? a->CreateFile("") : nullptr;
  bool written = stream && stream->WriteData(kPayload.data(), kPayload.size());
  written = stream && stream->Close() && written;
  stream = b ? b->CreateFile("") : nullptr;
  written = stream && stream->WriteData("bee", 3) && stream->Close() && written;
  written = written && (b = child("b")) && b->DeleteFile();
  return volume->volume->FlushToDisk() && written;
}

// Whether the volume opens and lists, and holds what the walk wrote when `whole`.
bool VolumeOpens(const fs::path& folder, bool whole) {
  if (!fs::exists(folder / "volume")) return !whole;
  Ref<FolderItemObject> file = NewFolderItem(ItemAt(folder / "volume"));
  Ref<VirtVolObject> volume = Adopt(FolderItemOpenAsVirtualVolume(file.get()));
  if (!volume) return fs::file_size(folder / "volume") == 0 && !whole;
  FileItem root = FolderItemImpVirtual::Root(volume.get());
  int32_t count = root->GetChildCount();
  for (int32_t i = 0; i < count; ++i) {
    if (!root->GetChildByIndex(i, 0)) return false;
  }
  if (!whole) return true;
  FileItem item = root->GetChildByName(Text("a"), 0);
  FileStream a = item ? item->OpenFile(true, false) : nullptr;
  std::string bytes(kPayload.size(), '\0');
  return count == 1 && a && a->GetLength() == kPayload.size() && a->ReadExactly(bytes.data(), bytes.size()) &&
         bytes == kPayload;
}

void PrepareSource(const fs::path& folder) {
  WriteWholeFile(folder / "source", kPayload);
  fs::create_directory(folder / "into");
}

const Writer kWriters[] = {
    {"BinaryStream", [](auto&) {},
     [](const fs::path& folder) {
       Ref<FolderItemObject> item = NewFolderItem(ItemAt(folder / "file"));
       Ref<BinaryStreamObject> stream = Adopt(FolderItemCreateBinaryFile(item.get(), string().get()));
       if (!stream) return false;
       BinaryStreamWrite(stream.get(), string(kPayload, kEncodingUnknown).get());
       BinaryStreamClose(stream.get());
       return !BinaryStreamWriteError(stream.get()) && BinaryStreamLastErrorGetter(stream.get()) == 0;
     },
     [](const fs::path& folder) { return Holds(folder / "file", kPayload); }, [](auto&) { return true; }},
    {"BinaryStream by path", [](auto&) {},
     [](const fs::path& folder) {
       int32_t error = 0;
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
     [](const fs::path& folder) {
       Ref<FolderItemObject> item = NewFolderItem(ItemAt(folder / "file"));
       Ref<TextOutputStreamObject> stream = Adopt(FolderItemCreateTextFile(item.get()));
       if (!stream) return false;
       TextOutputStreamWrite(stream.get(), string(kPayload, kEncodingUnknown).get());
       TextOutputStreamClose(stream.get());
       return !TextOutputStreamWriteError(stream.get()) && TextOutputStreamLastErrorGetter(stream.get()) == 0;
     },
     [](const fs::path& folder) { return Holds(folder / "file", kPayload); }, [](auto&) { return true; }},
    {"the safe save",
     [](const fs::path& folder) {
       WriteWholeFile(folder / "target", "old");
       WriteWholeFile(folder / "replacement", kPayload);
     },
     [](const fs::path& folder) {
       return ExchangeFiles(*CatalogItem::AtPath((folder / "target").native()),
                            *CatalogItem::AtPath((folder / "replacement").native())) == kFileOK;
     },
     [](const fs::path& folder) { return Holds(folder / "target", kPayload); },
     [](const fs::path& folder) { return Holds(folder / "target", "old") || Holds(folder / "target", kPayload); }},
    {"a virtual volume", [](auto&) {}, WriteVolume, [](const fs::path& folder) { return VolumeOpens(folder, true); },
     [](const fs::path& folder) { return VolumeOpens(folder, false); }},
    {"CopyFileTo", PrepareSource,
     [](const fs::path& folder) {
       FileItem source = ItemAt(folder / "source"), into = ItemAt(folder / "into");
       return source->CopyFileTo(into.get()) && source->mLastError == 0;
     },
     [](const fs::path& folder) { return Holds(folder / "into/source", kPayload); },
     [](const fs::path& folder) { return Holds(folder / "source", kPayload); }},
    {"MoveFileTo", PrepareSource,
     [](const fs::path& folder) {
       FileItem source = ItemAt(folder / "source"), into = ItemAt(folder / "into");
       return source->MoveFileTo(into.get()) && source->mLastError == 0;
     },
     [](const fs::path& folder) { return Holds(folder / "into/source", kPayload) && !fs::exists(folder / "source"); },
     [](const fs::path& folder) {
       return Holds(folder / "source", kPayload) || Holds(folder / "into/source", kPayload);
     }},
};

void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

class FailingDisk : public testing::TestWithParam<Writer> {};

TEST_P(FailingDisk, ReportsEveryFailureAndLosesNothing) {
  const Writer& writer = GetParam();
  int points;
  {
    TemporaryFolder folder;
    writer.prepare(folder.Path());
    FailingFiles counting;
    ASSERT_TRUE(writer.write(folder.Path()));
    points = counting.Calls();
    SetFileFaults(nullptr);
    ASSERT_TRUE(writer.whole(folder.Path()));
  }
  ASSERT_GT(points, 0);
  for (int error : {EIO, ENOSPC, EACCES, FailingFiles::kShortWrite}) {
    for (int point = 1; point <= points; ++point) {
      TemporaryFolder folder;
      writer.prepare(folder.Path());
      int descriptors = OpenDescriptorCount(), objects = RuntimeDebugObjectCount();
      bool reported;
      std::string struck;
      {
        FailingFiles failing(point, error);
        reported = !writer.write(folder.Path());
        struck = failing.Struck();
      }
      if (struck.empty()) continue;
      SCOPED_TRACE(testing::Message() << writer.name << ": call " << point << ", " << struck << ", "
                                      << (error == FailingFiles::kShortWrite ? "short" : strerror(error)));
      if (reported) {
        EXPECT_TRUE(writer.intact(folder.Path())) << "lost what stood before";
      } else {
        EXPECT_TRUE(writer.whole(folder.Path())) << "a failure reported as success";
      }
      EXPECT_EQ(OpenDescriptorCount(), descriptors) << "descriptors left open";
      EXPECT_EQ(RuntimeDebugObjectCount(), objects) << "objects left alive";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, FailingDisk, testing::ValuesIn(kWriters), [](const auto& info) {
  std::string name;
  for (char c : std::string_view(info.param.name)) name += std::isalnum(c) ? c : '_';
  return name;
});

}  // namespace
}  // namespace duzevu
