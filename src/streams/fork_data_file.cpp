/*
 * Reads and writes a fork through a single buffer, which holds either read-ahead or bytes waiting
 * to be written; dirty_ tells which. position_ is where the caller stands, and the fork's own
 * position is set from the proper offset before each transfer. Begin takes up a fork together with
 * an Ending, by which Close later keeps, exchanges or deletes the items. Failures go to
 * lastError_, and failed writes also set writeFailed_, which keeps Close from putting a damaged
 * file in the place of a good one.
 */
#include "streams/fork_data_file.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "base/byte_order.h"
#include "base/errors.h"
#include "base/tokens.h"
#include "loop/shutdown.h"
#include "platform/files/catalog_changes.h"
#include "platform/files/records.h"

namespace duzevu {
namespace {

constexpr int kSafeSaveNames = 100;
constexpr int kTemporaryFileAttempts = 1000;
constexpr ItemAttributes kUnknownCodes{.type = FourCharCode("????"), .creator = FourCharCode("????")};

// Gives names such as "TempData-120". They can collide, so CreateTempFile tries again on a
// duplicate.
std::string RandomTemporaryName() {
  std::random_device source;
  return "TempData" + std::to_string(std::uniform_int_distribution(-INT16_MAX, INT16_MAX)(source));
}

FileStatus WhyNotReplaceable(const CatalogItem& file, const ItemInfo& info) {
  if (info.kind == ItemStatus::kFolder) return kNotAFile;
  if (info.kind == ItemStatus::kFile && IsFileBusy(file)) return kFileBusy;
  return info.locked ? kFileLocked : kFileOK;
}

}  // namespace

// Closes, and so deletes, a temporary file that is still open at the end of the run.
class MacFSSpecDataFile::DataFileCleaner final : public runShutdownTask {
 public:
  explicit DataFileCleaner(MacFSSpecDataFile* file) : runShutdownTask("DataFileCleaner"), file_(file) {}
  // If the task is destroyed first, it clears cleaner_, so that Close does not delete it a second
  // time.
  ~DataFileCleaner() override {
    // Close lets go of its cleaner before deleting it.
    if (std::exchange(file_->cleaner_, nullptr)) file_->Close();
  }

 private:
  MacFSSpecDataFile* file_;
};

MacFSSpecDataFile::~MacFSSpecDataFile() {
  Close();
  RevokeToken(&targetSpec_);
}

bool MacFSSpecDataFile::Check(FileStatus status) {
  if (status != kFileOK) lastError_ = status;
  return status == kFileOK;
}

bool MacFSSpecDataFile::CheckWrite(FileStatus status) {
  // Stays set until the next Begin, so one failed write decides the outcome of Close even if later
  // ones succeed.
  if (status != kFileOK) writeFailed_ = true;
  return Check(status);
}

bool MacFSSpecDataFile::Begin(FileResult<ForkNumber> fork, const CatalogItem& target, const CatalogItem& written,
                              Ending ending) {
  // A fork that failed to open leaves the present file open and untouched.
  if (!Check(fork.Status())) return false;
  Close();
  fork_ = *fork;
  target_ = target;
  written_ = written;
  ending_ = ending;
  if (ending == Ending::kDelete) cleaner_ = new DataFileCleaner(this);
  // Reset only after Close, which needs the old file's value.
  writeFailed_ = false;
  position_ = 0;
  return true;
}

bool MacFSSpecDataFile::Open(const CatalogItem& file, int permission) {
  return Begin(FSOpenFile64(file, permission), file, file, Ending::kNothing);
}

// An old file with the same codes survives until Close: the new content goes to an item beside it,
// and the two are exchanged at the end. If the codes differ, or all the names beside it are taken,
// the old item is deleted and the new file made in its place.
bool MacFSSpecDataFile::Create(const CatalogItem& file, uint32_t creator, uint32_t type) {
  ItemAttributes codes{.type = type, .creator = creator};
  if (auto old = FSpGetItemInfo(file)) {
    if (!Check(WhyNotReplaceable(file, *old))) return false;
    bool alike = old->kind == ItemStatus::kFile && old->type == type && old->creator == creator;
    for (int number = 0; alike && number < kSafeSaveNames; ++number) {
      CatalogItem beside = file.Sibling("temp_" + std::to_string(number));
      auto fork = CreateFork(beside, codes, kPrivateFileMode);
      // Only a taken name leads to the next number: with temp_0 and temp_1 present, temp_2 is
      // used. Other errors go to Begin, which records them.
      if (fork.Status() != kDuplicateFileName) return Begin(fork, file, beside, Ending::kExchange);
    }
    if (!Check(DeleteItem(file))) return false;
  }
  return Begin(CreateFork(file, codes), file, file, Ending::kKeepIfWhole);
}

bool MacFSSpecDataFile::OpenFromHandleHelper(intptr_t handle, uint32_t kind) {
  if (kind == HandleTypeMacFileRefNum) {
    // No item is known for a bare fork number, and this ending has Close leave items alone.
    return Begin(std::in_range<ForkNumber>(handle) ? static_cast<ForkNumber>(handle) : kNoFork, {}, {},
                 Ending::kNothing);
  }
  if (kind != HandleTypeMacFileSpecPointer || !handle) return false;
  auto file = ItemOfFSSpec(*reinterpret_cast<const FSSpec*>(handle));
  return Check(file.Status()) && Open(*file, kForkReadWrite);
}

bool MacFSSpecDataFile::CreateTempFile(string& name) {
  auto folder = CatalogItem::AtPath(TemporaryFolderPath() + "/.");
  if (!Check(folder.Status())) return false;
  bool named = !name.IsEmpty();
  for (int attempt = 0; attempt < kTemporaryFileAttempts; ++attempt) {
    CatalogItem file = folder->Child(named ? std::string(name.GetUTF8String().Bytes()) : RandomTemporaryName());
    auto fork = CreateFork(file, kUnknownCodes, kPrivateFileMode);
    if (fork.Status() != kDuplicateFileName) {
      // The caller learns the name that was drawn.
      if (!named) name = file.Name().c_str();
      return Begin(fork, file, file, named ? Ending::kNothing : Ending::kDelete);
    }
    // A given name replaces the item that has it, and the next round creates the file. Without
    // one, the next round draws another name.
    if (named && !Check(DeleteItem(file))) return false;
  }
  return Check(kDuplicateFileName);
}

bool MacFSSpecDataFile::HasReadAhead(size_t count) const {
  // Comparing by subtraction avoids overflow near the largest positions, and testing `count` first
  // keeps the difference from wrapping. With 100 bytes buffered from 1000 and position 1060, 40
  // bytes are there (60 <= 60) but 41 are not (60 <= 59).
  return !dirty_ && position_ >= bufferStart_ && count <= buffered_ && position_ - bufferStart_ <= buffered_ - count;
}

bool MacFSSpecDataFile::EmptyBuffer() {
  // Both members are cleared before the write, so bytes that fail to go out are dropped and not
  // tried again; writeFailed_ remembers the loss. Read-ahead is simply discarded.
  size_t count = std::exchange(buffered_, 0);
  return !std::exchange(dirty_, false) || WriteFork(bufferStart_, {buffer_.data(), count});
}

size_t MacFSSpecDataFile::ReadFork(std::span<char> bytes) {
  if (!Check(FSSetFPos64(fork_, position_))) return 0;
  auto count = FSRead64(fork_, bytes);
  return Check(count.Status()) ? *count : 0;
}

bool MacFSSpecDataFile::WriteFork(uint64_t position, std::string_view bytes) {
  return CheckWrite(FSSetFPos64(fork_, position)) && CheckWrite(FSWrite64(fork_, bytes));
}

bool MacFSSpecDataFile::ReadData(void* buffer, size_t count, size_t* actual) {
  if (actual) *actual = 0;
  if (count == 0) return true;
  if (!Verify(buffer, "data")) return false;
  // A request that is only partly in the buffer discards it and reads afresh from position_.
  // Waiting output goes out first, so that the read sees it.
  if (!HasReadAhead(count) && !EmptyBuffer()) return false;

  // A request as large as the buffer goes straight to the caller's memory.
  if (buffered_ == 0 && count >= buffer_.size()) {
    count = ReadFork({static_cast<char*>(buffer), count});
  } else {
    if (buffered_ == 0) {
      bufferStart_ = position_;
      buffered_ = ReadFork(buffer_);
      // Near the end of the fork fewer bytes arrive. At the end itself none do, and the method
      // gives false.
      count = std::min(count, buffered_);
    }
    std::memcpy(buffer, &buffer_[position_ - bufferStart_], count);
  }
  // Only the caller's copy is decrypted. The buffer keeps the fork's bytes, so a seek back within
  // it can serve them again.
  ApplyDecryption(buffer, count);
  position_ += count;
  if (actual) *actual = count;
  return count > 0;
}

bool MacFSSpecDataFile::WriteData(const void* buffer, size_t count) {
  if (count == 0) return true;
  if (fork_ == kNoFork) return CheckWrite(kBadForkNumber);
  if (!Verify(buffer, "data")) return false;
  // Bytes for a fork that may only be read would wait in the buffer for a failure that takes the next read with it.
  if (!dirty_ && !CheckWrite(CheckForkWritable(fork_))) return false;
  // Read-ahead must go before the buffer takes output, and waiting bytes must go out when the new
  // ones do not fit: with 10 bytes free, 11 more empty it first. That also keeps a large direct
  // write behind earlier output.
  if ((!dirty_ || count > buffer_.size() - buffered_) && !EmptyBuffer()) return false;

  std::string_view bytes(static_cast<const char*>(buffer), count);
  if (count <= buffer_.size()) {
    // Only the first waiting write sets the start. Later ones follow on directly, because a seek
    // or a read empties a dirty buffer, so position_ is always bufferStart_ + buffered_ while it
    // is dirty.
    if (!std::exchange(dirty_, true)) bufferStart_ = position_;
    ApplyEncryption(std::memcpy(&buffer_[buffered_], buffer, count), count);
    buffered_ += count;
  } else if (encryptionOn_) {
    // The caller's bytes are const, so encryption works on a copy.
    std::string scrambled(bytes);
    ApplyEncryption(scrambled.data(), count);
    if (!WriteFork(position_, scrambled)) return false;
  } else if (!WriteFork(position_, bytes)) {
    return false;
  }
  position_ += count;
  return true;
}

bool MacFSSpecDataFile::SeekFromStart(uint64_t position) {
  bool withinReadAhead = !dirty_ && position >= bufferStart_ && position - bufferStart_ < buffered_;
  // Within read-ahead only position_ moves. Waiting output is written out before any seek, even
  // one to the same place.
  if (!withinReadAhead && !(EmptyBuffer() && Check(FSSetFPos64(fork_, position)))) return false;
  position_ = position;
  return true;
}

uint64_t MacFSSpecDataFile::GetLength() {
  auto length = FSGetEOF64(fork_);
  if (!Check(length.Status())) return 0;
  // Waiting bytes may reach past the fork's end: with 100 bytes in the fork and output waiting
  // from 80 to 130, the length is 130.
  return dirty_ ? std::max(*length, position_) : *length;
}

// Waiting bytes go out first; written after a cut, they could lengthen the file again.
bool MacFSSpecDataFile::SetLength(uint64_t length) { return EmptyBuffer() && Check(FSSetEOF64(fork_, length)); }

bool MacFSSpecDataFile::FlushToDisk() { return EmptyBuffer() && (fork_ == kNoFork || CheckWrite(SyncFork(fork_))); }

void MacFSSpecDataFile::TemporaryClose() {
  if (fork_ == kNoFork) return;
  EmptyBuffer();
  // The number is given up even if closing fails. position_ stays, so work can go on from there
  // after TemporaryReopen.
  CheckWrite(FSClose64(std::exchange(fork_, kNoFork)));
}

void MacFSSpecDataFile::TemporaryReopen() {
  if (fork_ != kNoFork) return;
  // For a file to be exchanged, the new content is in written_, not yet in target_.
  auto fork = FSOpenFile64(written_, kForkReadWrite);
  if (Check(fork.Status())) fork_ = *fork;
}

bool MacFSSpecDataFile::Close() {
  delete std::exchange(cleaner_, nullptr);
  TemporaryClose();
  // Taken once, so a second Close, as from the destructor, neither exchanges nor deletes. The fork
  // is already closed here, and the last buffered write has had its chance to set writeFailed_.
  Ending ending = std::exchange(ending_, Ending::kNothing);
  if (ending == Ending::kDelete) return Check(DeleteItem(written_)) && !writeFailed_;
  bool saved = !writeFailed_ && (ending != Ending::kExchange || CheckWrite(ExchangeFiles(target_, written_)));
  // What is left over holds the old content, or a new one that is not whole.
  if (ending == Ending::kExchange || (ending == Ending::kKeepIfWhole && !saved)) DeleteItem(written_);
  written_ = target_;
  return saved;
}

intptr_t MacFSSpecDataFile::GetFileHandle(uint32_t kind) {
  if (kind == HandleTypeMacFileRefNum) return fork_;
  if (kind != HandleTypeMacFileSpecPointer) return -1;
  // The result points into this object: the next such call overwrites it, and it ends with the
  // file.
  targetSpec_ = MakeFSSpec(target_);
  return reinterpret_cast<intptr_t>(&targetSpec_);
}

}  // namespace duzevu
