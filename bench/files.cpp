/*
 * Times file work done through folder items and virtual volumes against std::filesystem and C
 * stdio, or against the same volume work at a tenth of the size. Listing, Copying and Deleting
 * take just the operation that differs, so both sides of a Case share one set-up. Their paths come
 * from Scratch, a single folder for each process, so the large inputs made by the first body to
 * need them are reused by later ones.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/errors.h"
#include "bench.h"
#include "duzevu/application.h"
#include "duzevu/virtual_volumes.h"
#include "files/folder_item.h"
#include "files/items/fsref_item.h"
#include "platform/files/open_file.h"

namespace duzevu::bench {
namespace {

namespace fs = std::filesystem;

// A path in a folder that is removed when the run ends.
fs::path Scratch(const char* name) {
  // Made on the first call and removed with all its contents at exit. `path` is declared last but
  // is still initialised before the constructor's body uses it.
  static const struct Folder {
    Folder() { fs::create_directory(path); }
    ~Folder() { fs::remove_all(path); }
    fs::path path = TemporaryFolderPath() + "/duzevu-bench-" + std::to_string(getpid());
  } folder;
  return folder.path / name;
}

Ref<FolderItemObject> ItemAt(const fs::path& path) {
  return NewFolderItem(FolderItemImpMac2::ConstructFromPOSIXPath(path.native()));
}

void Fill(const fs::path& folder, int files) {
  fs::create_directories(folder);
  // Each temporary stream creates an empty file and closes it at once.
  for (int i = 0; i < files; ++i) std::ofstream(folder / ("file " + std::to_string(i)));
}

template <class Work>
Body Listing(Work work) {
  return [=](State& state) {
    fs::path folder = Scratch("crowd");
    // The 50,000 files are made once and left in place, so both sides list the same folder.
    if (!fs::exists(folder)) Fill(folder, 50'000);
    for (auto _ : state) work(folder);
  };
}

// A new item every time, so that reading and sorting the names is part of the work.
template <bool kDoEvents>
void ListItems(const fs::path& path) {
  auto folder = ItemAt(path);
  // Item indexes start at 1 and include the count itself. The count is read once, before the first
  // item.
  for (int32_t index = 1, count = fileCountGetter(folder.get()); index <= count; ++index) {
    auto item = Adopt(FolderItemItem(folder.get(), index));
    DoNotOptimize(string::Adopt(fileNameGetter(item.get())));
    DoNotOptimize(fileSizeGetter(item.get()));
    if (kDoEvents) RuntimeDoEvents(nullptr, -1);
  }
}

void ListEntries(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    DoNotOptimize(entry.path().filename());
    DoNotOptimize(entry.file_size());
  }
}

Body Copying(void (*copy)(const fs::path& from, const fs::path& to)) {
  return [=](State& state) {
    fs::path from = Scratch("large"), to = Scratch("copy");
    // 200,000,000 bytes, written only if no earlier body has made the file.
    if (!fs::exists(from)) std::ofstream(from) << std::string(200'000'000, 'x');
    for (auto _ : state) {
      copy(from, to);
      state.PauseTiming();
      // Removing the copy untimed gives each iteration a free destination, which fs::copy_file
      // needs, as it fails on an existing file. fs::remove returns false if there was no copy.
      Require(fs::remove(to), "the copy was made");
      state.ResumeTiming();
    }
  };
}

Body Deleting(void (*remove)(const fs::path& tree)) {
  return [=](State& state) {
    fs::path tree = Scratch("tree");
    for (auto _ : state) {
      state.PauseTiming();
      // Deleting uses up the tree, so it is rebuilt untimed for every iteration: 100 branches of
      // 200 files make 20,000.
      for (int branch = 0; branch < 100; ++branch) Fill(tree / std::to_string(branch), 200);
      state.ResumeTiming();
      remove(tree);
      Require(!fs::exists(tree), "the tree is gone");
    }
  };
}

constexpr size_t kChunk = 64 << 10;

// Writes the bytes in chunks, then reads them back the same way.
void WriteAndRead(FolderItemImp& file, size_t bytes) {
  std::vector<char> chunk(kChunk, 'v');
  FileStream stream = file.CreateFile("");
  // Data goes in whole chunks of 65,536 bytes: 100 << 20 takes 1,600 of them. A size that isn't a
  // multiple would be rounded up, here and in the reading loop alike.
  for (size_t done = 0; done < bytes; done += kChunk) Require(stream->WriteData(chunk.data(), kChunk), "written");
  // The stream is closed before the file is opened again for reading, and a failure to close stops
  // the run.
  Require(stream->Close(), "closed");
  stream = file.OpenFile(true, false);
  for (size_t done = 0; done < bytes; done += kChunk) Require(stream->ReadExactly(chunk.data(), kChunk), "read");
}

Body VolumeData(size_t bytes) {
  return [=](State& state) {
    // One file a size, so that no case pays for cutting down the larger file of another.
    Ref<FolderItemObject> file = ItemAt(Scratch(("volume of " + std::to_string(bytes)).c_str()));
    for (auto _ : state) {
      auto volume = Adopt(FolderItemCreateVirtualVolume(file.get()));
      // The adopted root is a temporary that lasts to the end of this statement, so its imp_ is
      // there for as long as WriteAndRead works on the child.
      WriteAndRead(*Adopt(VirtVolRootGetter(volume.get()))->imp_->GetChildByName("data", 0), bytes);
    }
  };
}

Body PlainData(size_t bytes) {
  return [=](State& state) {
    std::vector<char> chunk(kChunk, 'v');
    for (auto _ : state) {
      fs::path path = Scratch("plain");
      // Opening with "wb" empties the file left by the previous iteration, so each one writes from
      // the start.
      FILE* file = fopen(path.c_str(), "wb");
      for (size_t done = 0; done < bytes; done += kChunk)
        Require(fwrite(chunk.data(), kChunk, 1, file) == 1, "written");
      Require(fclose(file) == 0, "closed");
      file = fopen(path.c_str(), "rb");
      for (size_t done = 0; done < bytes; done += kChunk) Require(fread(chunk.data(), kChunk, 1, file) == 1, "read");
      fclose(file);
    }
  };
}

// 50 folders plus 50 times 99 files make 5,000.
constexpr int kFolders = 50, kFilesEach = 99;  // with the folders, 5,000 items

void MakeAndWalk(FolderItemImp& root, int folders) {
  for (int i = 0; i < folders; ++i) {
    // The item is named before anything exists under that name; CreateFolder then makes the folder
    // itself.
    FileItem folder = root.GetChildByName(("folder " + std::to_string(i)).c_str(), 0);
    Require(folder->CreateFolder(), "a folder");
    for (int j = 0; j < kFilesEach; ++j) {
      FileStream file = folder->GetChildByName(("file " + std::to_string(j)).c_str(), 0)->CreateFile("");
      // The chain stops at the first failure, so nothing is written through a null stream.
      Require(file && file->WriteData("x", 1) && file->Close(), "a file");
    }
  }
  // Two loops are enough, as the tree built above has just folders in the root and files in those.
  for (const FileItem& folder : root.GetChildren()) {
    for (const FileItem& file : folder->GetChildren()) {
      DoNotOptimize(file->GetName());
      DoNotOptimize(file->GetLength());
    }
  }
}

Body VolumeTree(int folders = kFolders) {
  return [=](State& state) {
    // The folder count is part of the name, so the trees of 50 and 500 folders use separate volume
    // files.
    Ref<FolderItemObject> file = ItemAt(Scratch(("volume of " + std::to_string(folders) + " folders").c_str()));
    for (auto _ : state) {
      auto volume = Adopt(FolderItemCreateVirtualVolume(file.get()));
      MakeAndWalk(*Adopt(VirtVolRootGetter(volume.get()))->imp_, folders);
    }
  };
}

Body DiskTree() {
  return [](State& state) {
    fs::path tree = Scratch("tree of items");
    for (auto _ : state) {
      // Clearing the last tree is timed, as creating the volume again is on the other side.
      fs::remove_all(tree);
      fs::create_directory(tree);
      for (int i = 0; i < kFolders; ++i) {
        fs::path folder = tree / ("folder " + std::to_string(i));
        fs::create_directory(folder);
        for (int j = 0; j < kFilesEach; ++j) std::ofstream(folder / ("file " + std::to_string(j))) << 'x';
      }
      for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        DoNotOptimize(entry.path().filename());
        // The recursive walk visits the folders as well; they count as 0, since only regular files
        // are asked for their size.
        DoNotOptimize(entry.is_regular_file() ? entry.file_size() : 0);
      }
    }
  };
}

const Case kVolumeData("files", "a volume: writing and reading 100 MB", 4.0, VolumeData(100 << 20),
                       PlainData(100 << 20));
// Work that grows in step with the data would give a ratio near 10, so 15 leaves room for noise
// but not for quadratic growth, which would be near 100.
const Case kVolumeScale("files", "a volume: ten times the data", 15.0, VolumeData(100 << 20), VolumeData(10 << 20));
const Case kVolumeTree("files", "a volume: making and walking 5,000 items", 2.0, VolumeTree(), DiskTree());
// 500 folders with 99 files each are 50,000 items, against the default 5,000.
const Case kVolumeTreeScale("files", "a volume: ten times the items", 15.0, VolumeTree(10 * kFolders), VolumeTree());
const Case kListing("files", "Item over 50,000 files", 2.0, Listing(ListItems<false>), Listing(ListEntries));
const Case kListingWithEvents("files", "the same with DoEvents", 2.0, Listing(ListItems<true>), Listing(ListEntries));
const Case kCopy("files", "copying 200 MB", 1.3,
                 Copying([](auto& from, auto& to) { FolderItemCopyFileTo(ItemAt(from).get(), ItemAt(to).get()); }),
                 Copying([](auto& from, auto& to) { fs::copy_file(from, to); }));
const Case kDelete("files", "deleting a tree of 20,000 files", 2.0,
                   Deleting([](auto& tree) { ItemAt(tree)->imp_->DeleteFolder(); }),
                   Deleting([](auto& tree) { fs::remove_all(tree); }));

}  // namespace
}  // namespace duzevu::bench
