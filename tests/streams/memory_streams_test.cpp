#include "streams/memory_streams.h"

#include "streams/file_streams.h"
#include "support/files.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(FileHandle, OverwritesGrowsAndZeroFills) {
  FileHandle stream;
  stream.WriteData("0123456789", 10);
  stream.SeekFromStart(2);
  stream.WriteData("abcd", 4);
  stream.SeekFromStart(100);
  EXPECT_EQ(stream.GetPosition(), 10u);
  EXPECT_FALSE(stream.SetLength(1ull << 31));
  stream.SetLength(3);
  EXPECT_EQ(stream.GetPosition(), 3u);
  stream.SetLength(5);
  EXPECT_EQ(stream.ExtractHandle()->Bytes(), "01a\0\0"sv);

  stream.WriteByte(1);
  EXPECT_FALSE(stream.WriteData("", INT32_MAX));
  EXPECT_FALSE(stream.WriteByte(1));
  EXPECT_FALSE(stream.Close());
  EXPECT_FALSE(stream.ExtractHandle());
}

TEST(FilePtr, ReportsWritesAndSoDoStreamsWithoutMechanism) {
  ReportCatcher reports;
  FilePtr stream;
  EXPECT_FALSE(stream.WriteByte(1));
  EXPECT_FALSE(OutputStream(nullptr).WriteEncodedString("a"));
  EXPECT_THAT(reports.Take(), ElementsAre("0: ", "mechanism: "));
}

TEST(WholeFiles, GoInAndOutOfHandles) {
  TemporaryFolder folder;
  CatalogItem file = folder.Item("file"), copy = folder.Item("copy");
  WriteWholeFile(file.Path(), "header:body");
  EXPECT_FALSE(ReadFileIntoHandle(file, 12));
  EXPECT_FALSE(ReadFileIntoHandle(file, -1));
  auto body = ReadFileIntoHandle(file, 7);
  ASSERT_TRUE(WriteHandleToFile(copy, 1, 2, *body));
  EXPECT_EQ(ReadWholeFile(copy.Path()), "body");

  FileSizeLimit fullDisk(2);
  EXPECT_FALSE(WriteHandleToFile(copy, 1, 2, *body));
  EXPECT_FALSE(std::filesystem::exists(copy.Path()));
}

TEST(InputStream, ReadsEncodedStringsWholeOrNotAtAll) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\0"sv, ""}, {"\x41", ""}, {"\3ABC", "ABC"}, {"\3AB", "unchanged"}, {"\xBF\xFF\xFF\xFF\x0Fx", "unchanged"}};
  for (auto [bytes, expected] : cases) {
    FilePtr source;
    source.Open(bytes);
    string text = "unchanged";
    EXPECT_EQ(InputStream(&source).ReadEncodedString(text), expected != "unchanged");
    EXPECT_EQ(text.Bytes(), expected);
  }
}

TEST(OutputStream, WritesLinesInItsEncoding) {
  FileHandle memory;
  OutputStream stream(&memory, kEncodingUTF16BE);
  stream.WriteLine("a");
  stream.WriteLine("");
  EXPECT_EQ(memory.ExtractHandle()->Bytes(), "\0a\0\r\0\r"sv);
}

TEST(TextInputStream, SplitsLinesAtAnyPlaceInItsBuffer) {
  for (size_t length = 120; length < 130; ++length) {
    std::string first(length, 'x'), bytes = first + "\r\nb\n\nc\rlast";
    FilePtr source;
    source.Open(bytes);
    TextInputStream reader(kEncodingUTF8);
    reader.source = &source;
    std::vector<std::string> lines;
    while (!reader.IsEOF()) lines.push_back(UTF8Of(reader.ReadLine()));
    EXPECT_THAT(lines, ElementsAre(first, "b", "", "c", "last"));
  }
}

}  // namespace
}  // namespace duzevu
