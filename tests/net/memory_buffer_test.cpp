/*
 * Compares the buffer with a plain string put through the same random steps, then checks by
 * address that a long text is handed over uncopied and that an emptied node is reused.
 */
#include "net/memory_buffer.h"

#include "loopback.h"

namespace duzevu {
namespace {

constexpr size_t kNode = MemoryBuffer::kNodeSize;

TEST(MemoryBuffer, BehavesAsAStringAcrossNodes) {
  const std::string source = RandomBytes(3 * kNode + 10);
  // Sizes just below, at and above a node's length make steps end on both sides of a boundary. A
  // size may exceed what is held; buffer and model then both stop at the end.
  const size_t sizes[] = {0, 1, 10, kNode - 1, kNode, kNode + 1, source.size()};
  std::minstd_rand random;
  MemoryBuffer buffer;
  std::string model;
  for (int step = 0; step < 200; ++step) {
    size_t size = sizes[random() % std::size(sizes)];
    // Actions 0 and 1 append, 2 deletes, 3 copies and removes, 4 only copies, and 5 goes through
    // CopyText.
    if (int action = random() % 6; action < 2) {
      action == 0 ? buffer.AppendData({source.data(), size}) : buffer.AppendText(Raw({source.data(), size}));
      model.append(source, 0, size);
    } else if (action == 2) {
      buffer.DeleteBytes(size);
      model.erase(0, size);
    } else if (action == 5) {
      bool remove = random() % 2;
      ASSERT_TRUE(buffer.CopyText(size, remove).Bytes() == model.substr(0, size)) << step;
      if (remove) model.erase(0, size);
    } else {
      std::string copy(size, '\0');
      copy.resize(buffer.CopyData(copy, action == 3));
      ASSERT_TRUE(copy == model.substr(0, size)) << step;
      if (action == 3) model.erase(0, size);
    }
    ASSERT_EQ(buffer.Count(), model.size());
    // The pointer need not reach all bytes, so it is checked as a prefix that is empty only when
    // the buffer is.
    ASSERT_TRUE(model.starts_with(buffer.GetDataPointer()));
    ASSERT_EQ(buffer.GetDataPointer().empty(), model.empty());
  }
}

TEST(MemoryBuffer, HandsOverALongTextThatIsTakenWhole) {
  string text = Raw(RandomBytes(MemoryBuffer::kShortestSharedText));
  MemoryBuffer buffer;
  buffer.AppendText(text);
  EXPECT_EQ(buffer.CopyText(string::kMaxLength, true).get(), text.get());
  EXPECT_EQ(buffer.Count(), 0u);
  buffer.AppendText(text);
  // With one byte gone and another added, the shared text no longer matches the content and cannot
  // be handed over as it is.
  buffer.DeleteBytes(1);
  buffer.AppendData("!");
  EXPECT_EQ(buffer.CopyText(string::kMaxLength, true).Bytes(), std::string(text.Bytes().substr(1)) + "!");
}

TEST(MemoryBuffer, UsesAnEmptiedNodeAgainFromItsStart) {
  MemoryBuffer buffer;
  buffer.AppendData("first");
  const void* node = buffer.GetDataPointer().data();
  buffer.DeleteBytes(2);
  // The deletion moved the start on by 2 bytes; Clear has to undo that for the next text to begin
  // at the old address.
  buffer.Clear();
  buffer.AppendData("second");
  EXPECT_EQ(buffer.GetDataPointer().data(), node);
}

}  // namespace
}  // namespace duzevu
