/*
 * Checks data files of two kinds, one on stdio and one on a fork, mostly by putting both through
 * the same steps. The fixture gives each test a temporary folder with one item in it and an error
 * variable for the open and create calls. The tests compare position, length and content with what
 * a plain file would have, and look closely at the moments when buffered bytes reach the disk:
 * closing, a full disk, and saving over an existing file.
 */
#include "streams/data_file.h"

#include <fcntl.h>

#include <fstream>
#include <random>

#include "platform/files/listing.h"
#include "streams/fork_data_file.h"
#include "streams/stdio_data_file.h"
#include "support/files.h"
#include "support/process.h"
#include "support/testing.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;

class DataFiles : public testing::Test {
 protected:
  // The file, once through stdio and once through a fork.
  template <class Body>
  void WithBothKinds(int mode, Body body) {
    for (bool stdio : {true, false}) {
      SCOPED_TRACE(stdio ? "stdio" : "fork");
      // Written anew for each kind, so the second does not start from what the first left behind.
      WriteWholeFile(item.Path(), "old");
      auto file = stdio ? DataFile::OpenFromPath(path, mode, &error) : DataFile::OpenFromFSSpec(item, mode, &error);
      ASSERT_TRUE(file);
      body(*file);
    }
  }
  std::unique_ptr<DataFile> Create(uint32_t type) { return DataFile::CreateFromFSSpec(item, 1, type, &error); }
  std::string Content() { return ReadWholeFile(item.Path()); }
  std::vector<std::string> Names() { return ListFolder(item.Folder()).value()->names; }

  TemporaryFolder folder;
  CatalogItem item = folder.Item("file");
  string path = Text(item.Path());
  int32_t error = 0;
};

TEST_F(DataFiles, AgreeWithAStringUnderRandomUse) {
  WithBothKinds(DataFile::kReadWrite, [&](DataFile& file) {
    std::mt19937 random(1);
    std::string model = "old";
    size_t position = 0;
    for (int step = 0; step < 20'000; ++step) {
      // Three sizes in four are 1 to 3 bytes and the rest go up to 9000, so small accesses that a
      // buffer can serve mix with large ones.
      size_t size = 1 + random() % (random() % 4 ? 3 : 9000), actual;
      std::string bytes(size, static_cast<char>(step));
      switch (random() % 9) {
        // May land up to 9 bytes past the end, where reads fail and a write leaves a gap.
        case 0: ASSERT_TRUE(file.SeekFromStart(position = random() % (model.size() + 10))); break;
        case 1:
          // The length changes but the position stays, even when it is then past the end.
          model.resize(random() % 30'000);
          ASSERT_TRUE(file.SetLength(model.size()));
          break;
        case 2: ASSERT_EQ(file.GetLength(), model.size()) << step; break;
        case 3: ASSERT_EQ(file.IsEOF(), position >= model.size()) << step; break;
        case 4: ASSERT_EQ(file.GetPosition(), position) << step; break;
        case 5:
        case 6:
          ASSERT_TRUE(file.WriteData(bytes.data(), size));
          // Growing the model fills the gap between the old end and the position with zero bytes,
          // as the file must.
          model.resize(std::max(model.size(), position + size));
          model.replace(position, size, bytes);
          position += size;
          break;
        default:
          // A read succeeds if at least one byte is left, even when it gets fewer than asked for.
          // At or past the end it fails and must set the count to 0, as the position moves on by
          // that count either way.
          ASSERT_EQ(file.ReadData(bytes.data(), size, &actual), position < model.size()) << step;
          // The min is needed because substr throws when its start is beyond the end.
          ASSERT_TRUE(bytes.substr(0, actual) == model.substr(std::min(position, model.size()), size)) << step;
          position += actual;
      }
    }
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.lastError_, 0);
    EXPECT_TRUE(Content() == model);
  });
}

TEST_F(DataFiles, SeeGrowthAndReadOnAfterAFailedWrite) {
  // A write that a buffer could take and one that goes straight to the file.
  for (size_t size : {1, 4096}) {
    WithBothKinds(DataFile::kRead, [&](DataFile& file) {
      char bytes[4096] = {};
      EXPECT_FALSE(file.WriteData(bytes, size)) << size;
      EXPECT_NE(file.lastError_, 0);
      EXPECT_TRUE(file.ReadExactly(bytes, 3));
      EXPECT_EQ(file.GetPosition(), 3u);
      EXPECT_TRUE(file.IsEOF());
      std::ofstream(item.Path(), std::ios::app) << "er";
      // The file has grown since the end was seen, so the answer must come from the file again and
      // not from a remembered state.
      EXPECT_FALSE(file.IsEOF());
      EXPECT_TRUE(file.ReadExactly(bytes + 3, 2));
      EXPECT_STREQ(bytes, "older");
    });
  }
}

TEST_F(DataFiles, ReportAWriteThatFailsAtClose) {
  WithBothKinds(DataFile::kReadWrite, [](DataFile& file) {
    FileSizeLimit fullDisk(4);
    // The buffer takes all 8 bytes although only 4 fit in the file, so the failure can show no
    // earlier than the close.
    EXPECT_TRUE(file.WriteData("too long", 8));
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.lastError_, EFBIG);
  });
}

TEST_F(DataFiles, LeaveAFileAloneThatAnotherProcessHolds) {
  WriteWholeFile(item.Path(), "held");
  // The lock belongs to the open file, so it outlasts the command that took it.
  int held = open(path.CString(), O_RDONLY);
  ASSERT_EQ(RunProcess({"flock", std::to_string(held)}).status, 0);

  EXPECT_FALSE(DataFile::CreateFromPath(path, &error));
  EXPECT_EQ(error, EWOULDBLOCK);
  EXPECT_FALSE(Create(2));
  EXPECT_EQ(error, kFileBusy);
  EXPECT_FALSE(DataFile::OpenFromFSSpec(item, DataFile::kWrite, nullptr));
  EXPECT_TRUE(DataFile::OpenFromPath(path, DataFile::kRead, nullptr));
  // The refused create calls must not have emptied the file before they found the lock.
  EXPECT_EQ(Content(), "held");

  close(held);
  EXPECT_TRUE(DataFile::CreateFromPath(path, nullptr));
  EXPECT_EQ(Content(), "");
}

TEST_F(DataFiles, SayWhyTheyDoNotOpen) {
  const struct {
    string path;
    int mode;
    int32_t error;
  } cases[] = {
      {path, 1, ENOENT}, {path, 2, 0}, {"/", 1, EISDIR}, {"/", 2, EISDIR}, {Text("/etc/passwd\0x"sv), 1, EINVAL}};
  for (const auto& bad : cases) {
    // Preset to a value that no row expects, so the row with 0 shows that the call really wrote
    // it.
    error = -1;
    EXPECT_FALSE(DataFile::OpenFromPath(bad.path, bad.mode, &error));
    EXPECT_EQ(error, bad.error);
  }
  EXPECT_FALSE(DataFile::CreateFromFSSpec(item.Parent(), 1, 2, &error));
  EXPECT_EQ(error, -1302);
}

TEST_F(DataFiles, SaveSafelyOverAFileOfTheSameCodes) {
  // The file object is a temporary, destroyed at the end of this line, which finishes the save.
  Create(2)->WriteData("first", 5);
  fs::permissions(item.Path(), fs::perms(0640));
  // Takes a name that a temporary file might want, so the save has to use another one and leave
  // this one alone.
  WriteWholeFile(folder / "temp_0", "somebody else's");
  {
    auto file = Create(2);
    FileSizeLimit fullDisk(100);
    std::string block(2000, 'x');
    EXPECT_TRUE(file->WriteData(block.data(), block.size()));
    EXPECT_FALSE(file->WriteData(block.data(), block.size()));
    EXPECT_TRUE(file->SeekFromStart(0) && file->WriteData("ok", 2));
    // The two bytes written last went well, but the failure before them must not be forgotten:
    // closing reports it, and the old content stays in place.
    EXPECT_FALSE(file->Close());
    EXPECT_EQ(file->lastError_, EFBIG);
  }
  auto file = Create(2);
  file->WriteData("sec", 3);
  file->TemporaryClose();
  EXPECT_EQ(file->GetFileHandle(HandleTypeMacFileRefNum), -1);
  file->TemporaryReopen();
  file->WriteData("ond", 3);
  // Until the file is closed, readers still find the old content, even after a temporary close and
  // reopen.
  EXPECT_EQ(Content(), "first");
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(Content(), "second");
  EXPECT_EQ(StatItem(item)->mode, 0640u);
  EXPECT_THAT(Names(), ElementsAre("file", "temp_0"));

  // With another type code the old file is not kept until closing but emptied at once.
  file = Create(3);
  EXPECT_EQ(Content(), "");
}

TEST_F(DataFiles, ForksScrambleBufferedAndDirectWritesAlike) {
  std::string plain = std::string(10, 'a') + std::string(5000, 'b'), back(plain.size(), '\0');
  auto file = Create(2);
  file->SetEncryption(true);
  file->WriteData(plain.data(), 10);
  file->WriteData(plain.data() + 10, 5000);
  file->SetEncryption(false);
  file->SeekFromStart(0);
  file->SetEncryption(true);
  // The reads are cut at 3000 bytes and the writes at 10, so the scrambling must follow the
  // position in the file and not the way the calls divide it.
  EXPECT_TRUE(file->ReadExactly(back.data(), 3000) && file->ReadExactly(back.data() + 3000, 2010));
  EXPECT_EQ(back, plain);
  EXPECT_EQ(Content().find("bbb"), std::string::npos);
}

TEST_F(DataFiles, TemporaryOnesLeaveNothingAndFollowNoLinks) {
  setenv("TMPDIR", folder.Path().c_str(), true);
  EXPECT_TRUE(DataFile::CreateTemporaryFile(nullptr)->WriteByte(1));
  MacFSSpecDataFile fork;
  string name;
  ASSERT_TRUE(fork.CreateTempFile(name));
  EXPECT_THAT(Names(), ElementsAre(testing::StartsWith("TempData")));
  // Closing is what removes the file.
  EXPECT_TRUE(fork.Close());
  EXPECT_TRUE(Names().empty());

  WriteWholeFile(item.Path(), "victim");
  fs::path link = "/tmp" / folder.Path().filename() += ".link";
  fs::create_symlink(item.Path(), link);
  // One name is a link that leads to the item, the other climbs out of the temporary folder with
  // "..". Both must be refused with the item unchanged.
  for (string planted : {Text(link.filename().native()), Text(".." + item.Path())}) {
    EXPECT_FALSE(FilePointerDataFile().CreateTempFile(planted));
  }
  // The link lies outside the test's own folder, so it is removed by hand.
  fs::remove(link);
  EXPECT_EQ(Content(), "victim");
}

}  // namespace
}  // namespace duzevu
