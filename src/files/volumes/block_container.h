// The lower layer of a virtual volume: numbered files, each a chain of blocks in one disk file. It knows nothing of
// names or folders. docs/volume-format.md describes the bytes.
//
// The block headers are the truth and are written at once; the stored map is only an index, written on a flush. Opening
// a volume reads every header and holds the map against them, so a program that was killed loses no file it had closed.

#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/byte_order.h"
#include "files/volumes/block_map.h"
#include "files/volumes/volume_disk.h"

namespace duzevu {

class VFSFileRef;

class VFSVolume {
 public:
  // Both give null unless they end with a usable volume. Create first empties the disk file.
  static std::unique_ptr<VFSVolume> Create(std::unique_ptr<RandomAccessMechanism> diskFile);
  static std::unique_ptr<VFSVolume> Open(std::unique_ptr<RandomAccessMechanism> diskFile);
  // Writes the map and closes the disk file, which is never removed. No file may be open.
  ~VFSVolume();

  // New blocks get the default size; a free block is used again when its size lies between the other two.
  void SetBlockSizePrefs(uint32_t small, uint32_t standard, uint32_t large);

  // The ID of a new file of one block whose data starts with `start`; 0 on failure.
  uint32_t CreateFile(std::string_view start = {});
  // A file can be open several times at once.
  std::optional<VFSFileRef> OpenFile(uint32_t fileID);
  bool IsOpen(uint32_t fileID) const;
  // Refuses a file that is open.
  bool DeleteFile(uint32_t fileID);

  // Writes the map into file 1, unless that is up to date.
  bool UpdateBlockMap();
  // Writes the map, and flushes the disk file.
  bool FlushToDisk();
  // Makes what was written survive a killed program, as a closing file needs.
  void Settle() { disk_.Settle(); }

  int32_t LastError() const { return disk_.LastError(); }

  // A number as the files of this volume's version hold it.
  template <class T>
  T InFileOrder(T value) const {
    return version_ > 2 ? ByteSwapped(value) : value;
  }

 private:
  friend class VFSFileRef;

  struct VFSBlockHeader {
    uint32_t fileID;
    uint32_t sequence;
    uint32_t blockLength_;  // with the header and the trailer
    uint32_t next;          // 0 in a file's last block
  };

  // As much of a file's chain as has been followed.
  struct Chain {
    struct Link {
      uint32_t blockStart;
      uint32_t position;  // of the block's first data byte in the file
    };
    uint32_t fileID = 0;
    std::vector<Link> links;
    uint32_t capacity = 0;   // the data bytes of those blocks
    uint64_t writtenTo = 0;  // the end of the furthest write while the file is open
    int32_t openCount = 0;
  };

  explicit VFSVolume(std::unique_ptr<RandomAccessMechanism> diskFile) : disk_(std::move(diskFile)) {}

  bool Load();
  BlockMap ReadStoredMap();
  BlockMap ScanBlocks(const BlockMap& stored);

  std::optional<VFSBlockHeader> ReadHeader(uint64_t blockStart, size_t readAhead = 0);
  const VFSBlockHeader* HeaderAt(uint32_t blockStart);
  void AppendHeader(std::string& out, const VFSBlockHeader& header) const;
  bool WriteHeader(uint32_t blockStart, const VFSBlockHeader& header);

  std::optional<uint32_t> FindFileFirstBlock(uint32_t fileID);
  bool Follow(Chain& chain, uint64_t capacity);
  size_t LinkAt(const Chain& chain, uint32_t position) const;
  bool Read(Chain& chain, uint64_t position, char* buffer, size_t count);
  bool Write(Chain& chain, uint64_t position, std::string_view bytes);
  bool Overwrite(const Chain& chain, uint32_t position, std::string_view bytes);

  bool FreeBlock(uint32_t blockStart);
  std::optional<uint32_t> FindOrAllocateBlock(uint32_t fileID, uint32_t sequence, std::string_view& data);
  std::optional<uint32_t> FindFreeBlock() const;
  std::optional<uint32_t> AppendBlocks(uint32_t fileID, uint32_t sequence, std::string_view& data);

  VolumeDisk disk_;
  int32_t version_ = 3;
  bool isOpen_ = false;
  uint32_t smallBlockSize_ = 256, defaultBlockSize_ = 1024, largeBlockSize_ = 16384;
  uint64_t nextFileID_ = 0;
  uint64_t appendAt_ = 0;
  BlockMap map_;
  std::optional<uint32_t> storedMapChanges_;  // the map's change counter when file 1 last held it
  std::unordered_map<uint32_t, VFSBlockHeader> headers_;
  std::unordered_map<uint32_t, Chain> chains_;  // of the open files
};

// An open file of a volume. It has no position and no length: its data reaches to the end of its last block.
class VFSFileRef {
 public:
  VFSFileRef(VFSFileRef&& other) noexcept : volume_(other.volume_), chain_(std::exchange(other.chain_, nullptr)) {}
  ~VFSFileRef();

  // How far any handle of the file has written since the file was opened.
  uint64_t WrittenTo() const { return chain_->writtenTo; }
  // What lies from the position on is cut off, and no longer counts as written.
  void CutWrittenTo(uint64_t position) { chain_->writtenTo = std::min(chain_->writtenTo, position); }
  // Whether the file's blocks hold that many bytes.
  bool Reaches(uint64_t position) { return volume_->Follow(*chain_, position); }

  // All or nothing.
  bool ReadFileData(uint64_t position, void* buffer, size_t count) {
    return volume_->Read(*chain_, position, static_cast<char*>(buffer), count);
  }
  // The file must reach the position, and grows as far as the bytes need.
  bool WriteFileData(uint64_t position, std::string_view bytes) { return volume_->Write(*chain_, position, bytes); }

  template <class T>
  std::optional<T> ReadNumber(uint64_t position) {
    T value;
    return ReadFileData(position, &value, sizeof value) ? std::optional(volume_->InFileOrder(value)) : std::nullopt;
  }

  template <class T>
  bool WriteNumber(uint64_t position, std::type_identity_t<T> value) {
    value = volume_->InFileOrder(value);
    return WriteFileData(position, {reinterpret_cast<const char*>(&value), sizeof value});
  }

 private:
  friend class VFSVolume;
  VFSFileRef(VFSVolume* volume, VFSVolume::Chain* chain) : volume_(volume), chain_(chain) { ++chain->openCount; }

  VFSVolume* volume_;
  VFSVolume::Chain* chain_;
};

}  // namespace duzevu
