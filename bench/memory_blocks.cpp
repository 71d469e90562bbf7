/*
 * Times filling a new memory block through a stream against growing a std::vector by the same
 * pieces. Both sides start each iteration empty, so the cost of growth is part of the time.
 */
#include <vector>

#include "bench.h"
#include "values/memory/memory_block_stream.h"

namespace duzevu::bench {
namespace {

constexpr size_t kTotal = 100'000'000, kPiece = 1000;

void WriteThroughStream(State& state) {
  std::vector<char> piece(kPiece, 'x');
  for (auto _ : state) {
    auto block = Adopt(newMemoryBlock(0));
    MemoryBlockMechanism stream;
    stream.Open(block.get());
    // The total is a multiple of the piece, so 100,000 writes end at exactly 100 MB, as in the
    // baseline.
    for (size_t written = 0; written < kTotal; written += kPiece) stream.WriteData(piece.data(), kPiece);
    stream.Close();
    DoNotOptimize(block->data);
  }
}

void AppendToVector(State& state) {
  std::vector<char> piece(kPiece, 'x');
  for (auto _ : state) {
    std::vector<char> bytes;
    while (bytes.size() < kTotal) bytes.insert(bytes.end(), piece.begin(), piece.end());
    DoNotOptimize(bytes.data());
  }
}

const Case kWrite("values", "write 100 MB through a MemoryBlock stream", 2.0, WriteThroughStream, AppendToVector);

}  // namespace
}  // namespace duzevu::bench
