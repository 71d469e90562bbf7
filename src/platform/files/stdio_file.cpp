/*
 * Gives a descriptor or a C stream a buffer of its own, with reading, writing and seeking on top.
 * One buffer serves both directions: it holds either input read ahead or output not yet written,
 * and ForReading and ForWriting empty it of the other kind before a switch. Adopting a stream or
 * descriptor number that is already open here returns the same object, so its users share one
 * buffer and position. Stream() gives C code a view whose calls come back to the same methods.
 */
#include "platform/files/stdio_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/immortal.h"
#include "base/tokens.h"
#include "base/whole_writes.h"
#include "platform/devices/standard_streams.h"
#include "platform/files/open_file.h"
#include "platform/files/system_calls.h"

namespace duzevu {
namespace {

// Weak, so that the list keeps no file open. Entries of files that are gone are dropped at the
// next search.
Immortal<std::vector<std::weak_ptr<StdioFile>>> sOpenFiles;

const char* StdioMode(int flags) {
  switch (flags & O_ACCMODE) {
    case O_RDONLY: return "r";
    case O_WRONLY: return flags & O_APPEND ? "a" : "w";
    default: return flags & O_APPEND ? "a+" : "r+";
  }
}

template <class Matches>
std::shared_ptr<StdioFile> FindOpen(Matches matches) {
  std::erase_if(*sOpenFiles, [](const auto& file) { return file.expired(); });
  for (const auto& known : *sOpenFiles) {
    std::shared_ptr<StdioFile> file = known.lock();
    // A closed file can still have owners, so being alive is not enough for a match.
    if (file && file->IsOpen() && matches(*file)) return file;
  }
  return nullptr;
}

// Null, leaving the descriptor open, when it is not one.
std::shared_ptr<StdioFile> Enter(int descriptor, FILE* stream) {
  int flags = fcntl(descriptor, F_GETFL);
  struct stat facts;
  if (flags < 0 || sys::fstat(descriptor, &facts) != 0) return nullptr;
  off_t offset = sys::lseek(descriptor, 0, SEEK_CUR);
  // ESPIPE means a pipe, socket or terminal, which is accepted as not seekable. Other failures
  // refuse the descriptor.
  if (offset < 0 && errno != ESPIPE) return nullptr;
  auto file = std::make_shared<StdioFile>(descriptor, flags, offset >= 0, stream);
  sOpenFiles->push_back(file);
  return file;
}

// What the stream that a program gets does, in the cookie calls' contract.
cookie_io_functions_t kStreamCalls = {
    .read = [](void* file, char* buffer, size_t count) -> ssize_t {
      // Read clears errno at the end of the input, which tells the end apart from a failure that
      // also gave no bytes.
      size_t done = static_cast<StdioFile*>(file)->Read(buffer, count);
      return done == 0 && errno != 0 ? -1 : static_cast<ssize_t>(done);
    },
    .write = [](void* file, const char* bytes, size_t count) -> ssize_t {
      return static_cast<StdioFile*>(file)->Write(bytes, count) ? static_cast<ssize_t>(count) : -1;
    },
    .seek = [](void* opened, off64_t* offset, int whence) -> int {
      auto* file = static_cast<StdioFile*>(opened);
      std::optional<uint64_t> base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->Position() : file->Length();
      // At position 10 an offset of -10 goes to the start, and -11 is refused because the unsigned
      // sum below would wrap round.
      if (!base || (*offset < 0 && static_cast<uint64_t>(-*offset) > *base)) return errno = EINVAL, -1;
      uint64_t target = *base + *offset;
      if (!file->Seek(target)) return -1;
      *offset = target;
      return 0;
    },
    // The file closes itself.
    .close = [](void*) { return 0; },
};

// A read or a write that waits for a descriptor that is non-blocking only because standard input was made so.
template <class Call>
ssize_t Waiting(int descriptor, short events, Call call) {
  return CallWhenReady(descriptor, events, call, [&] { return MadeNonBlockingWithStandardInput(descriptor); });
}

}  // namespace

std::shared_ptr<StdioFile> StdioFile::Adopt(FILE* stream) {
  if (!stream) return nullptr;
  // A program may hand back the view that it got from Stream(), so both kinds of stream are
  // compared.
  if (auto file = FindOpen([&](StdioFile& file) { return file.view_ == stream || file.adopted_ == stream; })) {
    return file;
  }
  int descriptor = fileno(stream);
  // What the stream has buffered must go out before the descriptor is used directly, or it would
  // land after later output. A stream without a descriptor is refused.
  if (descriptor < 0 || fflush(stream) != 0) return nullptr;
  return Enter(descriptor, stream);
}

std::shared_ptr<StdioFile> StdioFile::Adopt(int descriptor) {
  if (descriptor < 0) return nullptr;
  if (auto file = FindOpen([&](StdioFile& file) { return file.descriptor_ == descriptor; })) return file;
  return Enter(descriptor, nullptr);
}

std::shared_ptr<StdioFile> StdioFile::Adopt(FileDescriptor file) {
  std::shared_ptr<StdioFile> adopted = file ? Enter(file.get(), nullptr) : nullptr;
  // The descriptor is given up only after success. On failure `file` still owns it and closes it
  // on return.
  if (adopted) static_cast<void>(file.Detach());
  return adopted;
}

std::shared_ptr<StdioFile> StdioFile::CreateAnonymous() {
  std::string folder = TemporaryFolderPath();
  FileDescriptor file(sys::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kPrivateFileMode));
  // EOPNOTSUPP comes from a file system without O_TMPFILE, and EISDIR from a kernel that does not
  // know the flag and sees a folder opened for writing.
  if (!file && (errno == EOPNOTSUPP || errno == EISDIR)) {
    // The file system cannot make a file without a name, so it gets one for a moment.
    std::string path = folder + "/duzevu-XXXXXX";
    file = FileDescriptor(sys::mkostemp(path.data(), O_CLOEXEC));
    // Unlinking removes the name only; the file lives until its descriptor closes.
    if (file && sys::unlink(path.c_str()) != 0) return nullptr;
  }
  return Adopt(std::move(file));
}

StdioFile::StdioFile(int descriptor, int flags, bool seekable, FILE* stream)
    : descriptor_(descriptor),
      seekable_(seekable),
      readable_((flags & O_ACCMODE) != O_WRONLY),
      writable_((flags & O_ACCMODE) != O_RDONLY),
      adopted_(stream) {}

StdioFile::~StdioFile() {
  // A failed write or close goes unnoticed here, so an owner who needs to know calls Close itself.
  if (IsOpen()) Close();
}

FILE* StdioFile::Stream() {
  if (adopted_) return adopted_;
  if (!view_) {
    // The stream keeps a bare pointer to this object, so it must not be used after Close. The
    // flags are rebuilt from what the file allows: read-only gives "r", write-only "w" and both
    // "r+".
    view_ =
        fopencookie(this, StdioMode((readable_ ? 0 : O_WRONLY) | (writable_ && readable_ ? O_RDWR : 0)), kStreamCalls);
    // Buffering stays with the file, so that both see the same bytes.
    if (view_) setvbuf(view_, nullptr, _IONBF, 0);
  }
  return view_;
}

bool StdioFile::ForReading() { return pending_ == 0 || Flush(); }

bool StdioFile::ForWriting() {
  size_t unread = BufferedInput();
  // The descriptor stands after everything read ahead. With 4096 bytes read and 100 taken, it
  // moves back by 3996, so that the write lands at 100.
  if (unread > 0 && sys::lseek(descriptor_, -static_cast<off_t>(unread), SEEK_CUR) < 0) return false;
  readAt_ = readEnd_ = 0;
  return true;
}

ssize_t StdioFile::Fill() {
  // The buffer is overwritten, so pending output must have been flushed and all input taken before
  // this is called.
  readAt_ = readEnd_ = 0;
  ssize_t count = Waiting(descriptor_, POLLIN, [&] { return sys::read(descriptor_, buffer_.get(), kBufferSize); });
  if (count > 0) readEnd_ = count;
  // The end of a pipe or terminal is remembered, so that later reads do not wait for input again.
  // A seekable file can grow and is asked each time.
  if (count == 0 && !seekable_) ended_ = true;
  return count;
}

size_t StdioFile::Read(void* buffer, size_t count) {
  if (!ForReading()) return 0;
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (true) {
    size_t taken = std::min(BufferedInput(), count - done);
    std::memcpy(out + done, &buffer_[readAt_], taken);
    readAt_ += taken;
    done += taken;
    if (done == count) return done;
    if (ended_) break;
    // A remainder of at least a whole buffer is read straight into the caller's memory. The buffer
    // is empty at this point, so no bytes are overtaken.
    ssize_t read = count - done >= kBufferSize
                       ? Waiting(descriptor_, POLLIN, [&] { return sys::read(descriptor_, out + done, count - done); })
                       : Fill();
    // Bytes already delivered are returned as a short count, with errno left for the caller.
    if (read < 0) return done;
    if (read == 0) break;
    // `done` has not changed since the choice above, so this counts direct reads only. What Fill
    // read is taken at the top of the next round.
    if (count - done >= kBufferSize) done += read;
  }
  errno = 0;
  if (!seekable_) ended_ = true;
  return done;
}

bool StdioFile::WriteThrough(const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t written = Waiting(descriptor_, POLLOUT, [&] { return sys::write(descriptor_, bytes, count); });
    if (written <= 0) {
      // A write of nothing sets no errno and would otherwise repeat for ever, so it is treated as
      // an I/O error.
      if (written == 0) errno = EIO;
      return false;
    }
    bytes += written;
    count -= written;
  }
  return true;
}

bool StdioFile::Write(const void* bytes, size_t count) {
  if (!writable_) return errno = EBADF, false;
  auto* in = static_cast<const char*>(bytes);
  // Input read ahead from a pipe cannot be given back, so it is kept and the bytes go straight out.
  if (!seekable_ && BufferedInput() > 0) return WriteThrough(in, count);
  if (!ForWriting()) return false;
  if (pending_ + count > kBufferSize) {
    if (!Flush()) return false;
    // The flush comes first so that the bytes keep their order. Large writes then skip the buffer,
    // and smaller ones start to fill it again.
    if (count >= kBufferSize) return WriteThrough(in, count);
  }
  std::memcpy(&buffer_[pending_], in, count);
  pending_ += count;
  return true;
}

bool StdioFile::Flush() {
  size_t written = 0;
  while (written < pending_) {
    ssize_t count =
        Waiting(descriptor_, POLLOUT, [&] { return sys::write(descriptor_, &buffer_[written], pending_ - written); });
    if (count <= 0) {
      if (count == 0) errno = EIO;
      // What was not written moves to the front, so that another Flush continues there and sends
      // nothing twice.
      std::memmove(buffer_.get(), &buffer_[written], pending_ - written);
      pending_ -= written;
      return false;
    }
    written += count;
  }
  pending_ = 0;
  return true;
}

std::optional<bool> StdioFile::AtEnd() {
  if (BufferedInput() > 0) return false;
  // With output pending, or without the right to read, the answer comes from position and length,
  // as reading ahead would need a flush or fail.
  if (seekable_ && (pending_ > 0 || !readable_)) {
    std::optional<uint64_t> position = Position(), length = Length();
    if (!position || !length) return std::nullopt;
    return *position >= *length;
  }
  if (!readable_ || ended_) return true;
  if (!ForReading()) return std::nullopt;
  // The only way left to know is to read. This may wait on a pipe or terminal, and the bytes stay
  // in the buffer for the next Read.
  ssize_t count = Fill();
  if (count < 0) return std::nullopt;
  return count == 0;
}

std::optional<uint64_t> StdioFile::Position() {
  off_t offset = seekable_ ? sys::lseek(descriptor_, 0, SEEK_CUR) : (errno = ESPIPE, -1);
  if (offset < 0) return std::nullopt;
  // With the descriptor at 4096 and 4000 bytes unread, the caller is at 96. With it at 90 and 20
  // bytes pending, the caller is at 110.
  return static_cast<uint64_t>(offset) - BufferedInput() + pending_;
}

bool StdioFile::Seek(uint64_t position) {
  // Pending output belongs at the old position, so it is written before the descriptor moves.
  if (!Flush()) return false;
  if (position > INT64_MAX) return errno = EINVAL, false;
  if (sys::lseek(descriptor_, position, SEEK_SET) < 0) return false;
  // Input read ahead is dropped only after the move succeeded, so that a failed seek loses
  // nothing.
  readAt_ = readEnd_ = 0;
  ended_ = false;
  return true;
}

std::optional<uint64_t> StdioFile::Length() {
  struct stat facts;
  if (!seekable_) return errno = ESPIPE, std::nullopt;
  if (sys::fstat(descriptor_, &facts) != 0) return std::nullopt;
  uint64_t length = facts.st_size;
  if (pending_ == 0) return length;
  std::optional<uint64_t> position = Position();
  // Pending output counts as written. A 100-byte file with 20 bytes pending at 90 is 110 long,
  // while the same bytes pending at 10 leave it at 100.
  return position ? std::max(length, *position) : position;
}

bool StdioFile::Truncate(uint64_t length) {
  // What is pending would regrow the file, and what was read ahead may be cut off.
  return Flush() && ForWriting() && sys::ftruncate(descriptor_, length) == 0;
}

bool StdioFile::Close() {
  // Flushing needs the open descriptor, so it comes first. If it fails the file is closed all the
  // same, the rest of the output is dropped and the result is false.
  bool flushed = Flush();
  auto forget = [](FILE*& stream) {
    if (stream) RevokeToken(stream);
    return std::exchange(stream, nullptr);
  };
  if (FILE* view = forget(view_)) fclose(view);
  int descriptor = std::exchange(descriptor_, -1);
  bool closed;
  // An adopted stream owns the descriptor and closes it itself. Closing the number as well could
  // hit a file that has just been given it.
  if (FILE* stream = forget(adopted_)) {
    closed = fclose(stream) == 0;
  } else {
    // On Linux the descriptor is gone even when close is interrupted, so EINTR counts as closed
    // and is not tried again.
    closed = sys::close(descriptor) == 0 || errno == EINTR;
  }
  KeepNumberIfStandard(descriptor);
  pending_ = readAt_ = readEnd_ = 0;
  return flushed && closed;
}

}  // namespace duzevu
