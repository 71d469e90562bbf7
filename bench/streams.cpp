/*
 * Times reading and writing files of about 100 MB through the runtime's streams against the same
 * work with stdio. Reading and ReadingWithStdio fetch the sample's path before the loop, then open
 * the file anew in each iteration and hand it to a work function. On our side that function takes
 * ownership of the file, while the stdio wrapper closes its own. Samples are made at first use and
 * shared by later cases.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench.h"
#include "files/streams/binary_stream.h"
#include "files/streams/text_streams.h"
#include "platform/files/open_file.h"
#include "streams/data_file.h"

namespace duzevu::bench {
namespace {

constexpr size_t kFileSize = 100'000'000;
constexpr size_t kBlockSize = 64 << 10;

// A file that is removed when the run ends.
struct ScratchFile {
  // mkstemp creates the file and writes its real name over the X's in path. The member is declared
  // below, but it is initialised before this body runs.
  explicit ScratchFile(std::string_view bytes = {}) { WriteAt(FileDescriptor(mkstemp(path.data())).get(), 0, bytes); }
  ~ScratchFile() { unlink(path.c_str()); }

  std::string path = TemporaryFolderPath() + "/duzevu-bench-XXXXXX";
};

const char* ManyLines() {
  static const ScratchFile file([] {
    std::string text;
    // Lengths run from 20 to 100 without the newline: 20, 57, 94, 50 and so on. As 37 and 81 share
    // no factor, each length comes once in every 81 lines.
    for (size_t line = 0; text.size() < kFileSize; ++line) text.append(20 + line * 37 % 81, 'x') += '\n';
    return text;
  }());
  return file.path.c_str();
}

const char* OneLine() {
  // There is no newline, so the line ends where the file does.
  static const ScratchFile file(std::string(kFileSize, 'x'));
  return file.path.c_str();
}

using Sample = const char* (*)();

template <class Work>
Body Reading(Sample sample, Work work) {
  return [=](State& state) {
    const char* path = sample();
    for (auto _ : state) work(DataFile::OpenFromPath(path, DataFile::kRead, nullptr));
  };
}

template <class Work>
Body ReadingWithStdio(Sample sample, Work work) {
  return [=](State& state) {
    const char* path = sample();
    for (auto _ : state) {
      FILE* file = std::fopen(path, "r");
      work(file);
      std::fclose(file);
    }
  };
}

void ReadLines(std::unique_ptr<DataFile> file) {
  // The stream now owns the file, and both go when this function returns.
  auto stream = NewTextInputStream(std::move(file));
  while (!TextInputStreamEOF(stream.get())) RuntimeUnlockString(TextInputStreamReadLine(stream.get(), nullptr));
}

void GetLines(FILE* file) {
  // getline allocates this buffer and enlarges it as needed, so one free after the loop is enough.
  char* line = nullptr;
  size_t room = 0;
  while (getline(&line, &room, file) >= 0) DoNotOptimize(line);
  std::free(line);
}

void ReadBytes(std::unique_ptr<DataFile> file) {
  auto stream = NewBinaryStream(std::move(file));
  while (!BinaryStreamEOF(stream.get())) DoNotOptimize(BinaryStreamReadByte(stream.get()));
}

void GetBytes(FILE* file) {
  // An int, so that EOF stays distinct from the byte 255.
  for (int byte; (byte = std::getc(file)) != EOF;) DoNotOptimize(byte);
}

void ReadBlocks(std::unique_ptr<DataFile> file) {
  // The loop ends when BinaryStreamRead returns null, and unlocks each block it gets before the
  // next read.
  auto stream = NewBinaryStream(std::move(file));
  while (stringStorage* block = BinaryStreamRead(stream.get(), kBlockSize, nullptr)) RuntimeUnlockString(block);
}

void GetBlocks(FILE* file) {
  std::string block(kBlockSize, '\0');
  while (std::fread(block.data(), 1, kBlockSize, file) > 0) DoNotOptimize(block);
}

void WriteBlocks() {
  // Making and removing the file happens in each iteration, as in PutBlocks.
  ScratchFile file;
  string block(std::string(kBlockSize, 'x'), kEncodingUnknown);
  auto stream = NewBinaryStream(DataFile::OpenFromFSSpec(*CatalogItem::AtPath(file.path), DataFile::kWrite, nullptr));
  // The size is no multiple of the block, so the last write passes it: 1,526 blocks make
  // 100,007,936 bytes on both sides.
  for (size_t size = 0; size < kFileSize; size += kBlockSize) BinaryStreamWrite(stream.get(), block.get());
}

void PutBlocks() {
  ScratchFile file;
  std::string block(kBlockSize, 'x');
  // The file already exists, and "r+" opens it for writing without creating or emptying it.
  FILE* stream = std::fopen(file.path.c_str(), "r+");
  for (size_t size = 0; size < kFileSize; size += kBlockSize) std::fwrite(block.data(), 1, kBlockSize, stream);
  // Closing writes out what stdio still holds, so it belongs to the timed work.
  std::fclose(stream);
}

const Case kLines("streams", "ReadLine over 100 MB", 1.5, Reading(ManyLines, ReadLines),
                  ReadingWithStdio(ManyLines, GetLines));
// Any way that takes linear time stays within this ratio, and no other comes near it.
const Case kLongLine("streams", "one line of 100 MB", 5.0, Reading(OneLine, ReadLines),
                     ReadingWithStdio(OneLine, GetLines));
const Case kBytes("streams", "ReadByte over 100 MB", 3.0, Reading(ManyLines, ReadBytes),
                  ReadingWithStdio(ManyLines, GetBytes));
const Case kReads("streams", "64 KB reads", 1.2, Reading(ManyLines, ReadBlocks),
                  ReadingWithStdio(ManyLines, GetBlocks));
const Case kWrites("streams", "64 KB writes", 1.2, Repeat(WriteBlocks), Repeat(PutBlocks));

}  // namespace
}  // namespace duzevu::bench
