#include "platform/files/stdio_file.h"

#include <fcntl.h>
#include <stdio_ext.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "base/immortal.h"
#include "base/tokens.h"
#include "platform/files/open_file.h"

namespace duzevu {
namespace {

Immortal<std::map<FILE*, std::weak_ptr<StdioFile>>> sOpenFiles;

const char* StdioMode(int flags) {
  switch (flags & O_ACCMODE) {
    case O_RDONLY: return "r";
    case O_WRONLY: return flags & O_APPEND ? "a" : "w";
    default: return flags & O_APPEND ? "a+" : "r+";
  }
}

FILE* StreamOver(int descriptor) {
  int flags = fcntl(descriptor, F_GETFL);
  return flags < 0 ? nullptr : fdopen(descriptor, StdioMode(flags));
}

std::optional<uint64_t> Offset(off_t offset) { return offset < 0 ? std::nullopt : std::optional<uint64_t>(offset); }

}  // namespace

std::shared_ptr<StdioFile> StdioFile::Adopt(FILE* stream) {
  if (!stream) return nullptr;
  std::weak_ptr<StdioFile>& known = (*sOpenFiles)[stream];
  std::shared_ptr<StdioFile> file = known.lock();
  if (!file) known = file = std::make_shared<StdioFile>(stream);
  return file;
}

std::shared_ptr<StdioFile> StdioFile::Adopt(int descriptor) {
  for (const auto& [stream, file] : *sOpenFiles) {
    if (descriptor >= 0 && fileno(stream) == descriptor) return file.lock();
  }
  return Adopt(StreamOver(descriptor));
}

std::shared_ptr<StdioFile> StdioFile::Adopt(FileDescriptor file) {
  FILE* stream = file ? StreamOver(file.get()) : nullptr;
  if (stream) static_cast<void>(file.Detach());
  return Adopt(stream);
}

std::shared_ptr<StdioFile> StdioFile::CreateAnonymous() {
  std::string path = TemporaryFolderPath() + "/duzevu-XXXXXX";
  FileDescriptor file(mkostemp(path.data(), O_CLOEXEC));
  if (file) unlink(path.c_str());
  return Adopt(std::move(file));
}

StdioFile::StdioFile(FILE* stream) : stream_(stream), seekable_(lseek(fileno(stream), 0, SEEK_CUR) >= 0) {
  clearerr(stream);
}

StdioFile::~StdioFile() {
  if (stream_) Close();
}

bool StdioFile::Turn(Direction direction) {
  Direction before = std::exchange(direction_, direction);
  if (before == direction || before == Direction::kNone) return true;
  return before == Direction::kWriting ? Flush() : !seekable_ || fseeko(stream_, 0, SEEK_CUR) == 0;
}

void StdioFile::FinishShortRead() {
  bool failed = ferror_unlocked(stream_);
  if (!failed) errno = 0;
  // A file can grow, but a pipe or a terminal that has ended is not asked again.
  if (failed || seekable_) clearerr_unlocked(stream_);
}

size_t StdioFile::Read(void* buffer, size_t count) {
  if (!Turn(Direction::kReading)) return 0;
  size_t done = 0;
  do {
    done += fread_unlocked(static_cast<char*>(buffer) + done, 1, count - done, stream_);
    if (done == count) break;
    FinishShortRead();
  } while (errno == EINTR);
  return done;
}

bool StdioFile::Write(const void* bytes, size_t count) {
  if (!Turn(Direction::kWriting)) return false;
  bool written = fwrite_unlocked(bytes, 1, count, stream_) == count && !ferror_unlocked(stream_);
  if (!written) clearerr_unlocked(stream_);
  return written;
}

std::optional<bool> StdioFile::AtEnd() {
  if (BufferedInput() > 0) return false;
  if (seekable_ && (direction_ == Direction::kWriting || !__freadable(stream_))) {
    std::optional<uint64_t> position = Position(), length = Length();
    if (!position || !length) return std::nullopt;
    return *position >= *length;
  }
  if (!__freadable(stream_)) return true;
  if (!Turn(Direction::kReading)) return std::nullopt;
  do {
    if (ungetc(getc_unlocked(stream_), stream_) != EOF) return false;
    FinishShortRead();
  } while (errno == EINTR);
  if (errno != 0) return std::nullopt;
  return true;
}

std::optional<uint64_t> StdioFile::Position() { return Offset(ftello(stream_)); }

bool StdioFile::Seek(uint64_t position) {
  if (fseeko(stream_, position, SEEK_SET) != 0) {
    clearerr_unlocked(stream_);
    return false;
  }
  direction_ = Direction::kNone;
  return true;
}

std::optional<uint64_t> StdioFile::Length() {
  // Asking the descriptor itself leaves the stream's buffer alone.
  int descriptor = fileno(stream_);
  off_t mark = lseek(descriptor, 0, SEEK_CUR);
  std::optional<uint64_t> length = Offset(lseek(descriptor, 0, SEEK_END));
  if (!length || lseek(descriptor, mark, SEEK_SET) < 0) return std::nullopt;
  return __fpending(stream_) > 0 ? std::max(length, Position()) : length;
}

bool StdioFile::Truncate(uint64_t length) {
  // Flushing writes what is pending, which would regrow the file, and forgets what was read ahead.
  return Flush() && ftruncate(fileno(stream_), length) == 0;
}

bool StdioFile::Flush() {
  if (fflush_unlocked(stream_) == 0) return true;
  clearerr_unlocked(stream_);
  return false;
}

bool StdioFile::Close() {
  FILE* stream = std::exchange(stream_, nullptr);
  sOpenFiles->erase(stream);
  RevokeToken(stream);
  return fclose(stream) == 0;
}

}  // namespace duzevu
