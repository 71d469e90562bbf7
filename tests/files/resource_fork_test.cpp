/*
 * Checks that resource forks hold what was added to them, through the runtime's C-style functions
 * and, in places, through the decoder beneath. The fixture fills a fork in a temporary folder, and
 * tests change it, then close and open it again to see what reached the disk. Other tests cover
 * failing writes, a moved file, handles, the application's own resource file and damaged bytes.
 */
#include "files/streams/resource_fork.h"

#include <random>

#include "base/tokens.h"
#include "platform/files/catalog_changes.h"
#include "platform/files/item_info.h"
#include "platform/files/open_file.h"
#include "support/files.h"
#include "support/process.h"
#include "support/testing.h"

namespace duzevu {
namespace {

class ResourceForks : public testing::Test {
 protected:
  ResourceForks() {
    // Two types come of this: "TEXT" with 128 and 7, in that order, and "ab" with a negative ID,
    // no data and no name.
    EXPECT_EQ(CreateResourceFork(item, 1, 2), kFileOK);
    fork = Open(item);
    Add("first", "TEXT", 128, "One");
    Add("", "ab", -5, "");
    Add("second", "TEXT", 7, "Two");
  }

  static Ref<ResourceForkObject> Open(const CatalogItem& file) {
    return NewResourceFork(OpenResourceFork(file, ResourceAccess::kWriteIfAllowed).value_or(kNoResourceFile));
  }
  void Reopen() {
    // Closing comes first, so that the new object shows what was written and not what the old one
    // held in memory.
    resourceForkClose(fork.get());
    fork = Open(item);
  }
  void Add(const string& data, const string& type, int32_t id, const string& name) {
    resourceForkAddResource(fork.get(), data.get(), type.get(), id, name.get());
  }
  std::string Get(int32_t id) { return TakeBytes(resourceForkGetResource(fork.get(), text.get(), id)); }

  TemporaryFolder folder;
  CatalogItem item = folder.Item("file");
  string text = "TEXT";
  Ref<ResourceForkObject> fork;
};

TEST_F(ResourceForks, ListWhatWasSaved) {
  Reopen();
  EXPECT_EQ(resourceForkTypeCount(fork.get()), 2);
  // A short type is filled up to four bytes with zeros, and an index past the last type gives four
  // zeros.
  EXPECT_EQ(TakeBytes(resourceForkResourceType(fork.get(), 1)), "ab\0\0"s);
  EXPECT_EQ(TakeBytes(resourceForkResourceType(fork.get(), 2)), "\0\0\0\0"s);
  EXPECT_EQ(resourceForkResourceCount(fork.get(), text.get()), 2);
  EXPECT_EQ(resourceForkResourceID(fork.get(), string("ab").get(), 0), -5);
  EXPECT_EQ(TakeText(resourceForkResourceName(fork.get(), text.get(), 1)), "Two");
  // Names are found whatever their case: "ONE" finds "One".
  EXPECT_EQ(TakeBytes(resourceForkGetNamedResource(fork.get(), text.get(), string("ONE").get())), "first");

  resourceForkSetProtected(fork.get(), text.get(), 7, true);
  Reopen();
  EXPECT_TRUE(resourceForkGetProtected(fork.get(), text.get(), 7));
  EXPECT_FALSE(resourceForkGetLocked(fork.get(), text.get(), 7));
  Add("replaced", text, 7, "");
  resourceForkRemoveResource(fork.get(), text.get(), 128);
  Reopen();
  // One comparison checks both: 128 is gone and must add nothing to the text of 7.
  EXPECT_EQ(Get(7) + Get(128), "replaced");
  resourceForkClose(fork.get());
  EXPECT_EQ(resourceForkTypeCount(fork.get()), 0);
}

TEST_F(ResourceForks, AreReadByAnIndependentReader) {
  resourceForkSetPurgeable(fork.get(), text.get(), 7, true);
  Reopen();
  const char* script = R"(
import sys
from fontTools.misc.macRes import ResourceReader
reader = ResourceReader(open(sys.argv[1], "rb"))
print([(r.id, r.name, r.attr, r.data) for type in reader for r in reader[type]], end="")
)";
  ProcessResult result = RunProcess({"/usr/bin/python3", "-c", script, CompanionOf(item).Path()});
  // The 32 is the purgeable bit set above, and an empty name is stored as none at all.
  EXPECT_EQ(result.output, "[(128, 'One', 0, b'first'), (7, 'Two', 32, b'second'), (-5, None, 0, b'')]")
      << result.errors;
}

TEST_F(ResourceForks, FailedWritesKeepTheOldResources) {
  // 17 << 20 is 17,825,792 bytes, and the format's 24-bit data offsets end at 16,777,215.
  Add(Text(std::string(17 << 20, 'x')), text, 7, "");  // would push the next type out of reach
  EXPECT_EQ(Get(7), "second");
  Reopen();
  {
    FileSizeLimit fullDisk(1000);
    Add(Text(std::string(2000, 'x')), text, 128, "");
    // Closing within the block keeps the limit in force for whatever is written only then.
    Reopen();
  }
  EXPECT_EQ(Get(128), "first");
}

// The fork is written where its file has gone, and whoever opens it meanwhile finds it held.
TEST_F(ResourceForks, AreWrittenWhereTheirFileWent) {
  Add("changed", text, 7, "");
  CatalogItem moved = folder.Item("moved");
  ASSERT_EQ(MoveItem(item, moved), kFileOK);
  EXPECT_TRUE(IsFileBusy(CompanionOf(moved)));
  resourceForkClose(fork.get());
  EXPECT_FALSE(IsFileBusy(CompanionOf(moved)));
  // Reopen() would not do here, as item still names the old place.
  fork = Open(moved);
  EXPECT_EQ(Get(7), "changed");
  EXPECT_EQ(Get(128), "first");
}

TEST_F(ResourceForks, AreWrittenForNamesAsLongAsNamesGo) {
  // With the prefix, the companion's name is exactly NAME_MAX bytes long.
  CatalogItem file = folder.Item(std::string(NAME_MAX - kCompanionPrefix.size(), 'n'));
  ASSERT_EQ(CreateResourceFork(file, 1, 2), kFileOK);
  fork = Open(file);
  Add("long", text, 1, "");
  resourceForkClose(fork.get());
  fork = Open(file);
  EXPECT_EQ(Get(1), "long");
}

TEST_F(ResourceForks, HandlesLiveUntilReleasedOrClosed) {
  int32_t released = resourceForkGetHandle(fork.get(), text.get(), 7);
  int32_t kept = resourceForkGetHandle(fork.get(), text.get(), 128);
  Get(128);
  resourceForkRemoveResource(fork.get(), text.get(), 128);
  // Releasing twice, releasing zero and releasing an unknown number must leave the other handle
  // alone.
  for (int32_t handle : {released, released, 0, 12345}) resourceForkReleaseHandle(fork.get(), handle);
  EXPECT_FALSE(AddressOfToken<Resource>(released));
  // The handle outlasts both a plain read of its resource and the removal from the fork.
  EXPECT_EQ(AddressOfToken<Resource>(kept)->data, "first");
  resourceForkClose(fork.get());
  EXPECT_FALSE(AddressOfToken<Resource>(kept));
}

TEST_F(ResourceForks, OnlyTheChainSeesOtherFiles) {
  resourceForkSetLocked(fork.get(), text.get(), 7, true);
  resourceForkClose(fork.get());
  gApplResFile = OpenResourceFile(CompanionOf(item)).value();
  NewResourceFork(gApplResFile);  // closes nothing
  CreateResourceFork(folder.Item("other"), 1, 2);
  auto other = Open(folder.Item("other"));
  EXPECT_FALSE(resourceForkGetLocked(other.get(), text.get(), 7));

  fork = Adopt(appResourceForkGetter());
  Add("ignored", text, 7, "");
  EXPECT_EQ(Get(7), "second");
  EXPECT_TRUE(resourceForkGetLocked(fork.get(), text.get(), 7));
  // The global is zeroed before its file closes, so later tests find no application file.
  CloseResourceFile(std::exchange(gApplResFile, 0));
}

TEST_F(ResourceForks, DamagedFilesAreRefusedOrReadWithinBounds) {
  Reopen();
  const std::string sound = ReadWholeFile(CompanionOf(item).Path());
  for (size_t length = 0; length < sound.size(); ++length) EXPECT_FALSE(DecodeResources(sound.substr(0, length)));
  // The fixed seed makes a failing round repeat.
  std::mt19937 random(1);
  for (int i = 0; i < 50'000; ++i) {
    std::string damaged = sound;
    for (int hits = 0; hits < 4; ++hits) damaged[random() % damaged.size()] = random() % 2 ? random() : 0xFF;
    size_t dataSize = 0;
    for (const auto& resource : DecodeResources(damaged).value_or(ResourceList())) dataSize += resource->data.size();
    // A refused file counts as empty; one that is read may not yield more data than it has bytes.
    ASSERT_LT(dataSize, damaged.size());
  }
}

}  // namespace
}  // namespace duzevu
