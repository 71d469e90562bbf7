#include "files/volumes/block_container.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"

namespace duzevu {
namespace {

constexpr std::string_view kMagic = "VFSv", kBlockTag = "BlkS", kBlockTrailer = "BlkE";
constexpr int32_t kNewestVersion = 3;
constexpr uint32_t kFirstBlock = 8;
constexpr uint32_t kBlockHeaderSize = 28;
constexpr uint32_t kBlockOverhead = kBlockHeaderSize + kBlockTrailer.size();
constexpr uint64_t kMaxVolumeSize = INT32_MAX;

// File 1 holds the next file ID, the length of the map, and the map.
constexpr uint32_t kBookkeepingFile = 1;
constexpr uint32_t kCounterOffset = kFirstBlock + kBlockHeaderSize;
constexpr uint32_t kMapLengthPosition = 4, kMapPosition = 8;
constexpr int kMaxMapPasses = 100;

// How much is read or written in one call to the disk file.
constexpr size_t kBatchSize = 128 * 1024;

template <class T>
void AppendBigEndian(std::string& out, std::type_identity_t<T> value) {
  out.resize(out.size() + sizeof value);
  StoreBigEndian<T>(&out[out.size() - sizeof value], value);
}

std::string_view TakeFront(std::string_view& bytes, size_t count) {
  std::string_view front = bytes.substr(0, count);
  bytes.remove_prefix(front.size());
  return front;
}

// The stored map may leave out the first block, which nobody needs a map to find.
bool ListSameBlocks(const BlockMap& a, const BlockMap& b) {
  auto sorted = [](const BlockMap& map) {
    std::vector entries(map.Entries().begin(), map.Entries().end());
    std::erase(entries, BlockMapEntry{kFirstBlock, kBookkeepingFile, 0});
    std::ranges::sort(entries, {}, &BlockMapEntry::blockStart);
    return entries;
  };
  return sorted(a) == sorted(b);
}

}  // namespace

// ---- Opening and closing ----

std::unique_ptr<VFSVolume> VFSVolume::Create(std::unique_ptr<RandomAccessMechanism> diskFile) {
  if (!Verify(diskFile != nullptr, "diskFile")) return nullptr;
  std::unique_ptr<VFSVolume> volume(new VFSVolume(std::move(diskFile)));
  VFSBlockHeader first{kBookkeepingFile, 0, kBlockOverhead + kMapPosition, 0};
  volume->nextFileID_ = kBookkeepingFile + 1;

  std::string bytes(kMagic);
  AppendBigEndian<int32_t>(bytes, kNewestVersion);
  volume->AppendHeader(bytes, first);
  AppendBigEndian<uint32_t>(bytes, volume->nextFileID_);
  AppendBigEndian<uint32_t>(bytes, 0);
  bytes += kBlockTrailer;
  if (!volume->disk_.Truncate(0) || !volume->disk_.Write(0, bytes)) return nullptr;
  volume->headers_[kFirstBlock] = first;
  volume->appendAt_ = bytes.size();
  volume->isOpen_ = true;
  return volume;
}

std::unique_ptr<VFSVolume> VFSVolume::Open(std::unique_ptr<RandomAccessMechanism> diskFile) {
  if (!Verify(diskFile != nullptr, "diskFile")) return nullptr;
  std::unique_ptr<VFSVolume> volume(new VFSVolume(std::move(diskFile)));
  return volume->Load() ? std::move(volume) : nullptr;
}

VFSVolume::~VFSVolume() {
  if (isOpen_) UpdateBlockMap();
  disk_.Close();
}

void VFSVolume::SetBlockSizePrefs(uint32_t small, uint32_t standard, uint32_t large) {
  smallBlockSize_ = std::max(small, kBlockOverhead + 1);
  defaultBlockSize_ = std::max(standard, kBlockOverhead + 1);
  largeBlockSize_ = large;
}

bool VFSVolume::Load() {
  std::string_view start = disk_.Read(0, kCounterOffset + sizeof(uint32_t));
  if (!start.starts_with(kMagic)) return false;
  version_ = LoadBigEndian<int32_t>(&start[kMagic.size()]);
  nextFileID_ = LoadBigEndian<uint32_t>(&start[kCounterOffset]);
  auto first = ReadHeader(kFirstBlock);
  if (version_ > kNewestVersion || !first || first->fileID != kBookkeepingFile) return false;
  if (first->blockLength_ < kBlockOverhead + sizeof(uint32_t)) return false;

  BlockMap stored = ReadStoredMap();
  BlockMap scanned = ScanBlocks(stored);
  isOpen_ = true;
  if (!stored.Entries().empty() && ListSameBlocks(stored, scanned)) {
    map_ = std::move(stored);
    storedMapChanges_ = map_.ChangeCounter();
  } else {
    map_ = std::move(scanned);
    UpdateBlockMap();
  }
  return true;
}

// Empty when it is missing or damaged.
BlockMap VFSVolume::ReadStoredMap() {
  BlockMap map;
  auto file = OpenFile(kBookkeepingFile);
  char length[sizeof(uint32_t)];
  if (!file || !file->ReadFileData(kMapLengthPosition, length, sizeof length)) return map;
  if (LoadBigEndian<uint32_t>(length) > disk_.Length()) return map;
  std::string bytes(LoadBigEndian<uint32_t>(length), '\0');
  if (file->ReadFileData(kMapPosition, bytes.data(), bytes.size())) map.ConstructBlockMapFromBuffer(bytes);
  return map;
}

// Builds a map from the headers. Past a damaged header, the stored map tells where the next block may start.
BlockMap VFSVolume::ScanBlocks(const BlockMap& stored) {
  std::set<uint32_t> knownStarts;
  for (const BlockMapEntry& entry : stored.Entries()) knownStarts.insert(knownStarts.end(), entry.blockStart);

  BlockMap map;
  headers_.clear();
  for (uint64_t start = kFirstBlock; start < disk_.Length();) {
    if (auto header = ReadHeader(start, kBatchSize)) {
      headers_[start] = *header;
      map.AddEntry(header->fileID, start, header->fileID ? header->sequence : 0);
      nextFileID_ = std::max(nextFileID_, uint64_t{header->fileID} + 1);
      appendAt_ = start += header->blockLength_;
    } else if (auto next = knownStarts.upper_bound(start); next != knownStarts.end()) {
      start = *next;
    } else {
      break;
    }
  }
  // Less than a block is what an interrupted append leaves, and would hide every later block from this walk. More than
  // that may be somebody's data.
  if (disk_.Length() - appendAt_ >= defaultBlockSize_) appendAt_ = disk_.Length();
  return map;
}

bool VFSVolume::UpdateBlockMap() {
  // Writing the map can give file 1 another block, which changes the map again.
  for (int pass = 0; pass < kMaxMapPasses && storedMapChanges_ != map_.ChangeCounter(); ++pass) {
    uint32_t changes = map_.ChangeCounter();
    std::string map = map_.WriteBlockMapToBuffer(), length;
    AppendBigEndian<uint32_t>(length, map.size());
    auto file = OpenFile(kBookkeepingFile);
    if (!file || !file->WriteFileData(kMapLengthPosition, length + map)) return false;
    storedMapChanges_ = changes;
  }
  return true;
}

bool VFSVolume::FlushToDisk() {
  bool written = UpdateBlockMap();
  return disk_.Flush() && written;
}

// ---- Block headers ----

// Nothing unless a whole block lies there.
std::optional<VFSVolume::VFSBlockHeader> VFSVolume::ReadHeader(uint64_t blockStart, size_t readAhead) {
  std::string_view bytes = disk_.Read(blockStart, kBlockHeaderSize, readAhead);
  if (!bytes.starts_with(kBlockTag)) return std::nullopt;
  auto offsetAt = [&](size_t at, uint64_t limit) -> std::optional<uint32_t> {
    double value = version_ == 1 ? LoadLittleEndian<double>(&bytes[at]) : LoadBigEndian<double>(&bytes[at]);
    if (!(value >= 0 && value <= limit && value == std::floor(value))) return std::nullopt;
    return static_cast<uint32_t>(value);
  };
  uint64_t size = std::min(disk_.Length(), kMaxVolumeSize);
  auto length = offsetAt(12, size - std::min(blockStart, size));
  if (!length || *length < kBlockOverhead) return std::nullopt;
  // A bad link ends the chain, but spares the data before it.
  return VFSBlockHeader{LoadBigEndian<uint32_t>(&bytes[4]), LoadBigEndian<uint32_t>(&bytes[8]), *length,
                        offsetAt(20, size).value_or(0)};
}

// Once the volume is open, only the blocks that the scan found exist; so no two of them overlap.
const VFSVolume::VFSBlockHeader* VFSVolume::HeaderAt(uint32_t blockStart) {
  if (auto known = headers_.find(blockStart); known != headers_.end()) return &known->second;
  auto header = isOpen_ ? std::nullopt : ReadHeader(blockStart);
  return header ? &(headers_[blockStart] = *header) : nullptr;
}

void VFSVolume::AppendHeader(std::string& out, const VFSBlockHeader& header) const {
  out += kBlockTag;
  AppendBigEndian<uint32_t>(out, header.fileID);
  AppendBigEndian<uint32_t>(out, header.sequence);
  for (double value : {header.blockLength_, header.next}) {
    AppendBigEndian<double>(out, version_ == 1 ? ByteSwapped(value) : value);
  }
}

bool VFSVolume::WriteHeader(uint32_t blockStart, const VFSBlockHeader& header) {
  std::string bytes;
  AppendHeader(bytes, header);
  if (!disk_.Write(blockStart, bytes)) return false;
  headers_[blockStart] = header;
  return true;
}

// ---- Files ----

uint32_t VFSVolume::CreateFile(std::string_view start) {
  std::string counter;
  AppendBigEndian<uint32_t>(counter, nextFileID_ + 1);
  if (nextFileID_ >= UINT32_MAX || !disk_.Write(kCounterOffset, counter)) return 0;
  auto fileID = static_cast<uint32_t>(nextFileID_++);
  std::string_view rest = start;
  if (!FindOrAllocateBlock(fileID, 0, rest)) return 0;
  if (rest.empty() || OpenFile(fileID)->WriteFileData(start.size() - rest.size(), rest)) return fileID;
  DeleteFile(fileID);
  return 0;
}

std::optional<uint32_t> VFSVolume::FindFileFirstBlock(uint32_t fileID) {
  if (fileID == kBookkeepingFile) return kFirstBlock;
  auto index = fileID ? map_.FindBlockStartByID(fileID) : std::nullopt;
  return index ? std::optional(map_.Entries()[*index].blockStart) : std::nullopt;
}

std::optional<VFSFileRef> VFSVolume::OpenFile(uint32_t fileID) {
  auto start = FindFileFirstBlock(fileID);
  const VFSBlockHeader* first = start ? HeaderAt(*start) : nullptr;
  if (!first || first->fileID != fileID) return std::nullopt;
  Chain& chain = chains_[fileID];
  if (chain.links.empty()) chain = {fileID, {{*start, 0}}, first->blockLength_ - kBlockOverhead};
  return VFSFileRef(this, &chain);
}

bool VFSVolume::IsOpen(uint32_t fileID) const { return chains_.contains(fileID); }

VFSFileRef::~VFSFileRef() {
  if (chain_ && --chain_->openCount == 0) volume_->chains_.erase(uint32_t{chain_->fileID});
}

bool VFSVolume::DeleteFile(uint32_t fileID) {
  if (IsOpen(fileID) || fileID == kBookkeepingFile) return false;
  auto file = OpenFile(fileID);
  if (!file) return false;
  file->Reaches(UINT64_MAX);
  // Freeing the first block deletes the file. A later block that cannot be freed is only space lost, where a file
  // without its later blocks would be data lost.
  const auto& links = file->chain_->links;
  if (!FreeBlock(links.front().blockStart)) return false;
  for (size_t link = 1; link < links.size(); ++link) FreeBlock(links[link].blockStart);
  return true;
}

// The block keeps its other fields.
bool VFSVolume::FreeBlock(uint32_t blockStart) {
  VFSBlockHeader freed = headers_.at(blockStart), held = freed;
  freed.fileID = 0;
  if (!WriteHeader(blockStart, freed)) {
    WriteHeader(blockStart, held);  // a failed write can still land with the next one
    return false;
  }
  map_.ChangeEntryByBlockStart(blockStart, 0, 0);
  return true;
}

// Follows the chain until it holds that many bytes, and returns whether it does. Sequence numbers rule out a circle.
bool VFSVolume::Follow(Chain& chain, uint64_t capacity) {
  while (chain.capacity < capacity) {
    const VFSBlockHeader& last = headers_[chain.links.back().blockStart];
    const VFSBlockHeader* next = last.next ? HeaderAt(last.next) : nullptr;
    if (!next || next->fileID != chain.fileID || next->sequence != uint64_t{last.sequence} + 1) return false;
    if (uint64_t{chain.capacity} + next->blockLength_ > kMaxVolumeSize) return false;
    chain.links.push_back({last.next, chain.capacity});
    chain.capacity += next->blockLength_ - kBlockOverhead;
  }
  return true;
}

size_t VFSVolume::LinkAt(const Chain& chain, uint32_t position) const {
  return std::ranges::upper_bound(chain.links, position, {}, &Chain::Link::position) - chain.links.begin() - 1;
}

bool VFSVolume::Read(Chain& chain, uint64_t position, char* buffer, size_t count) {
  if (!Follow(chain, position + count)) return false;
  for (size_t index = LinkAt(chain, position); count > 0; ++index) {
    auto [blockStart, first] = chain.links[index];
    uint32_t end = index + 1 < chain.links.size() ? chain.links[index + 1].position : chain.capacity;
    size_t piece = std::min<size_t>(count, end - position);
    // The blocks of a file mostly follow each other, so one window serves many of them.
    size_t expected = std::min(count + (count / smallBlockSize_ + 1) * kBlockOverhead, kBatchSize);
    bool nextIsAdjacent =
        piece < count && chain.links[index + 1].blockStart == blockStart + end - first + kBlockOverhead;
    auto bytes = disk_.Read(blockStart + kBlockHeaderSize + position - first, piece, nextIsAdjacent ? expected : 0);
    if (bytes.size() != piece) return false;
    buffer += bytes.copy(buffer, piece);
    position += piece;
    count -= piece;
  }
  return true;
}

bool VFSVolume::Write(Chain& chain, uint64_t position, std::string_view bytes) {
  const uint64_t end = position + bytes.size();
  Follow(chain, end);
  if (position > chain.capacity || !Overwrite(chain, position, TakeFront(bytes, chain.capacity - position)))
    return false;
  while (!bytes.empty()) {
    // A block is linked only once it is written, so an interruption leaves the chain whole.
    uint32_t lastStart = chain.links.back().blockStart;
    VFSBlockHeader last = headers_[lastStart];
    auto next = FindOrAllocateBlock(chain.fileID, last.sequence + 1, bytes);
    if (!next) return false;
    last.next = *next;
    if (!WriteHeader(lastStart, last)) {
      // Blocks that no chain reaches would stay the file's for good.
      for (uint32_t at = *next; at != 0 && headers_.at(at).fileID == chain.fileID; at = headers_.at(at).next) {
        if (!FreeBlock(at)) break;
      }
      return false;
    }
    Follow(chain, UINT64_MAX);
  }
  chain.writtenTo = std::max(chain.writtenTo, end);
  return true;
}

// Adjacent blocks go out in one write, with the trailers and headers between them.
bool VFSVolume::Overwrite(const Chain& chain, uint32_t position, std::string_view bytes) {
  std::string batch;
  uint64_t batchStart = 0;
  for (size_t index = LinkAt(chain, position); !bytes.empty(); ++index) {
    auto [blockStart, first] = chain.links[index];
    const VFSBlockHeader& header = headers_[blockStart];
    if (batch.empty()) {
      batchStart = blockStart + kBlockHeaderSize + position - first;
    } else {
      AppendHeader(batch += kBlockTrailer, header);
    }
    std::string_view piece = TakeFront(bytes, first + header.blockLength_ - kBlockOverhead - position);
    batch += piece;
    position += piece.size();
    if (!bytes.empty() && header.next == blockStart + header.blockLength_ && batch.size() < kBatchSize) continue;
    if (!disk_.Write(batchStart, batch)) return false;
    batch.clear();
  }
  return true;
}

// ---- Allocation ----

// Gives the file one free block or a run of new ones, filled from the front of `data`, and returns where that starts.
std::optional<uint32_t> VFSVolume::FindOrAllocateBlock(uint32_t fileID, uint32_t sequence, std::string_view& data) {
  auto start = FindFreeBlock();
  if (!start) return AppendBlocks(fileID, sequence, data);
  VFSBlockHeader header{fileID, sequence, headers_[*start].blockLength_, 0};
  std::string bytes;
  AppendHeader(bytes, header);
  bytes += TakeFront(data, header.blockLength_ - kBlockOverhead);
  if (!disk_.Write(*start, bytes)) return std::nullopt;
  headers_[*start] = header;
  map_.ChangeEntryByBlockStart(*start, fileID, sequence);
  return start;
}

// The first fit in the order of the map.
std::optional<uint32_t> VFSVolume::FindFreeBlock() const {
  for (auto index = map_.FindBlockStartByID(0); index; index = map_.FindBlockStartByID(0, *index + 1)) {
    uint32_t start = map_.Entries()[*index].blockStart, length = headers_.at(start).blockLength_;
    if (length >= smallBlockSize_ && length <= largeBlockSize_) return start;
  }
  return std::nullopt;
}

std::optional<uint32_t> VFSVolume::AppendBlocks(uint32_t fileID, uint32_t sequence, std::string_view& data) {
  const uint32_t size = defaultBlockSize_, room = size - kBlockOverhead;
  const uint32_t count = std::clamp<size_t>((data.size() + room - 1) / room, 1, kBatchSize / size + 1);
  if (appendAt_ + uint64_t{count} * size > kMaxVolumeSize) return std::nullopt;
  const auto start = static_cast<uint32_t>(appendAt_);
  auto headerOf = [&](uint32_t i) {
    return VFSBlockHeader{fileID, sequence + i, size, i + 1 < count ? start + (i + 1) * size : 0};
  };

  std::string bytes;
  bytes.reserve(size_t{count} * size);
  for (uint32_t i = 0; i < count; ++i) {
    AppendHeader(bytes, headerOf(i));
    std::string_view piece = TakeFront(data, room);
    bytes.append(piece).append(room - piece.size(), '\0').append(kBlockTrailer);
  }
  if (!disk_.Write(start, bytes)) {
    disk_.Truncate(start);
    return std::nullopt;
  }
  for (uint32_t i = 0; i < count; ++i) {
    headers_[start + i * size] = headerOf(i);
    map_.AddEntry(fileID, start + i * size, sequence + i);
  }
  appendAt_ += bytes.size();
  return start;
}

}  // namespace duzevu
