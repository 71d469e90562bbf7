/*
 * Tests a block-structured volume format, its folders and its file streams on volumes kept in
 * strings. A string is wrapped in a Disk, which Create or Open hands to the volume, so a test can
 * compare, damage or copy the stored bytes even while the volume is open. Put writes a file and
 * closes it, and the TreeOf functions read a whole volume back as a map from path to content, the
 * form in which results are compared. The long random test keeps such a map as its model and uses
 * Place to run the same steps on a plain volume and on one nested in a file. The expected offsets
 * rest on a 48-byte start followed by blocks of 1024 bytes.
 */
#include <map>
#include <random>
#include <tuple>

#include "files/volumes/directory.h"
#include "support/testing.h"

namespace duzevu {
namespace {

constexpr VFileType kText = FourCharCode("TEXT");

// A disk file whose bytes outlive it, and that can run out of room.
struct Disk final : RandomAccessMechanism {
  explicit Disk(std::string& bytes, size_t room = SIZE_MAX) : bytes(bytes), room(room) {}
  bool ReadData(void* buffer, size_t count, size_t* actual) override {
    // The end check comes first because std::string::copy throws when the position lies past the
    // end, which a failed seek or a shrinking SetLength can leave behind.
    position += * actual = IsEOF() ? 0 : bytes.copy(static_cast<char*>(buffer), count, position);
    return *actual > 0;
  }
  bool WriteData(const void* buffer, size_t count) override {
    // The comparison is with the start of a write, so a longer write that begins earlier and runs
    // over this offset still succeeds.
    if (position == broken) return (lastError_ = EIO), false;
    // The inner min keeps the subtraction from wrapping once the position is past the room. With a
    // room of 4500, a position of 4144 and a count of 1024, 356 bytes are stored and the call then
    // fails with ENOSPC.
    size_t fits = std::min(count, room - std::min(room, position));
    // The replaced range is clamped at the end of the string, so one call both overwrites and
    // appends.
    if (fits) bytes.replace(position, fits, static_cast<const char*>(buffer), fits);
    position += fits;
    if (fits < count) lastError_ = ENOSPC;
    return fits == count;
  }
  bool Close() override { return true; }
  bool IsEOF() override { return position >= bytes.size(); }
  // The position moves even when the result is false.
  bool SeekFromStart(uint64_t to) override { return (position = to) <= bytes.size(); }
  uint64_t GetLength() override { return bytes.size(); }
  bool SetLength(uint64_t length) override {
    // A room of zero makes the disk read-only: this refuses, and WriteData finds no space.
    if (room) bytes.resize(length);
    return room;
  }
  uint64_t GetPosition() override { return position; }

  std::string& bytes;
  size_t room, position = 0;
  size_t broken = SIZE_MAX;  // where every write fails
};

auto Create(std::string& bytes, size_t room = SIZE_MAX) {
  return VHFSVolume::Create(std::make_unique<Disk>(bytes, room));
}
auto Open(std::string& bytes, size_t room = SIZE_MAX) { return VHFSVolume::Open(std::make_unique<Disk>(bytes, room)); }

std::string Content(VHFSVolume& volume, const VFileRef& file) {
  auto stream = volume.OpenFile(file);
  // A damaged file can claim a huge length, so the buffer stops at 1 MiB; of a longer file only
  // that much is compared.
  std::string bytes(stream ? std::min<uint64_t>(stream->GetLength(), 1 << 20) : 0, '\0');
  return stream && stream->ReadExactly(bytes.data(), bytes.size()) ? bytes : "unreadable";
}

VFileRef Put(VHFSVolume& volume, const VFileRef& folder, const string& name, std::string_view content) {
  VFileRef file = volume.CreateFile(folder, name, kText);
  // The stream is a temporary that closes at the end of this statement, so the file's length is
  // stored before Put returns.
  EXPECT_TRUE(volume.OpenFile(file)->WriteData(content.data(), content.size()));
  return file;
}

// Every path with its content; a folder's path ends in "/".
using Tree = std::map<std::string, std::string>;

// Recurses without a depth limit or a record of visited folders, so it ends only if the volume
// never presents a folder as its own descendant.
Tree TreeOf(VHFSVolume& volume, const VFileRef& folder, const std::string& path = "") {
  Tree tree;
  auto* children = volume.GetChildren(folder);
  // The conditional yields a copy of the list, so opening files and listing subfolders inside the
  // loop cannot invalidate the iteration. A null list counts as an empty folder.
  for (const VFileRef& child : children ? *children : std::vector<VFileRef>()) {
    std::string name = path + child.name.CString() + (child.IsFolder() ? "/" : "");
    tree[name] = child.IsFolder() ? "" : Content(volume, child);
    if (child.IsFolder()) tree.merge(TreeOf(volume, child, name));
  }
  return tree;
}

// Takes the bytes by value, so opening them cannot alter a string that another volume is still
// using. Bytes that do not open give an empty tree.
Tree TreeOf(std::string bytes) {
  auto volume = Open(bytes);
  return volume ? TreeOf(*volume, volume->GetRoot()) : Tree();
}

TEST(VolumeFormat, LaysOutANewVolume) {
  std::string bytes = "old content";
  auto container = VFSVolume::Create(std::make_unique<Disk>(bytes));
  // The block's size is a big-endian double: 0x4044 followed by zeros is 40, made of a 28-byte
  // header, 8 bytes of content and the 4-byte end tag. With the 8 bytes in front, the next block
  // starts at 48.
  EXPECT_EQ(bytes, "VFSv\0\0\0\3BlkS\0\0\0\1\0\0\0\0\x40\x44\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\2\0\0\0\0BlkE"s);
  container.reset();

  Create(bytes);
  // The 48 bytes plus two blocks of 1024: the root folder at 48 and the block map at 1072.
  ASSERT_EQ(bytes.size(), 2096u);
  // The root's length is the double 4, since an empty folder still stores its 4-byte child count.
  EXPECT_EQ(bytes.substr(48 + 28, 16), "\x40\x10\0\0\0\0\0\0fold\0\0\0\0"s);
  // Each entry is start, id and sequence, 4 bytes apiece. The root is id 2 at 48; the map at
  // 0x430, which is 1072, is the second block of id 1, whose first is the one at 8.
  EXPECT_EQ(bytes.substr(1072 + 28, 32), "BMap\0\0\0\2\0\0\0\x30\0\0\0\2\0\0\0\0\0\0\x04\x30\0\0\0\1\0\0\0\1"s);
  std::string before = bytes;
  EXPECT_EQ(UTF8Of(Open(bytes)->GetRoot().name), "/");
  // Opening a volume and closing it unchanged must not write to it.
  EXPECT_EQ(bytes, before);
}

TEST(BlockMap, FindsTheFirstMatchAndCountsItsChanges) {
  BlockMap map;
  EXPECT_EQ(map.WriteBlockMapToBuffer(), "BMap\0\0\0\0"s);
  // Three entries of 12 bytes need 36, and 24 hold only two.
  EXPECT_FALSE(map.ConstructBlockMapFromBuffer("BMap\0\0\0\3"s + std::string(24, '\0')));
  EXPECT_FALSE(map.ConstructBlockMapFromBuffer("BMaq\0\0\0\0"s));
  ASSERT_TRUE(map.ConstructBlockMapFromBuffer("BMap\0\0\0\3"s + std::string(36, '\0').replace(3, 1, "\x30")));
  EXPECT_EQ(map.Entries().size(), 3u);
  EXPECT_EQ(map.ChangeCounter(), 0u);

  BlockMap chains;
  // The ids and starts are given in the order of AddEntry's parameters, while BlockMapEntry begins
  // with the start. Id 0 marks a free block.
  for (auto [id, start, sequence] : {std::tuple{0, 100, 0}, {5, 200, 1}, {5, 300, 0}, {0, 400, 0}, {5, 500, 0}}) {
    chains.AddEntry(id, start, sequence);
  }
  EXPECT_EQ(chains.FindBlockStartByID(5), 2u);
  // The second argument is the index where the search begins, the third the sequence wanted, which
  // is 0 if left out.
  EXPECT_EQ(chains.FindBlockStartByID(5, 3), 4u);
  EXPECT_EQ(chains.FindBlockStartByID(5, 0, 1), 1u);
  EXPECT_EQ(chains.FindBlockStartByID(0, 1), 3u);
  EXPECT_EQ(chains.FindBlockStartByID(7), std::nullopt);

  uint32_t changes = chains.ChangeCounter();
  chains.ChangeEntryByBlockStart(999, 1, 0);
  EXPECT_EQ(chains.ChangeCounter(), changes);
  // Changing by id counts as a change even when no entry matches, unlike changing by block start.
  chains.ChangeEntryByID(999, 1, 0);
  EXPECT_EQ(chains.ChangeCounter(), changes + 1);
  chains.ChangeEntryByBlockStart(100, 6, BlockMap::kKeepSequence);
  chains.ChangeEntryByBlockStart(300, 0, 0);
  EXPECT_EQ(chains.Entries()[0], (BlockMapEntry{100, 6, 0}));
  EXPECT_EQ(chains.FindBlockStartByID(6), 0u);
  EXPECT_EQ(chains.FindBlockStartByID(0), 2u);
  EXPECT_EQ(chains.FindBlockStartByID(5), 4u);
  EXPECT_EQ(chains.FindIDByBlockStart(200), 5u);
  chains.RemoveEntryByBlockStart(200);
  EXPECT_EQ(chains.FindIDByBlockStart(200), std::nullopt);
  // Removal closes the gap, so the entry at index 4 is now at 3; indexes kept from before a
  // removal are stale.
  EXPECT_EQ(chains.FindBlockStartByID(5), 3u);
}

TEST(VolumeFormat, KeepsTheByteOrderOfOlderVersions) {
  for (int32_t version : {1, 2, 0, -1, 4}) {
    std::string bytes;
    Create(bytes);
    auto reverse = [&](size_t at, size_t size) { std::reverse(&bytes[at], &bytes[at + size]); };
    StoreBigEndian<int32_t>(&bytes[4], version);
    // Turns the root's stored fields little-endian, as versions below 3 keep them; each pair is an
    // offset and a size within the file header.
    for (auto [at, size] : {std::pair(0, 8), {8, 4}, {16, 8}, {24, 8}}) reverse(48 + 28 + at, size);
    for (size_t block : {8, 48, 1072}) {
      // Only version 1 also has the doubles in its block headers reversed; for the others a size
      // of 0 makes this do nothing.
      for (size_t field : {12, 20}) reverse(block + field, version == 1 ? 8 : 0);
    }
    auto volume = Open(bytes);
    ASSERT_EQ(volume != nullptr, version < 4);
    if (!volume) continue;
    Put(*volume, volume->GetRoot(), "a", std::string(2000, 'x'));
    volume.reset();
    // The length 2000 is the double 0x409F40 followed by zeros, so its bytes end in 40 9F 40 when
    // reversed, and TEXT becomes TXET. New files must follow the order of the volume they are
    // added to.
    EXPECT_EQ(bytes.substr(2096 + 28, 12), "\0\0\0\0\0\x40\x9F\x40TXET"s);
    EXPECT_EQ(TreeOf(bytes), (Tree{{"a", std::string(2000, 'x')}}));
  }
}

// A volume in a string, or one inside a file of another volume in a string.
class Place {
 public:
  explicit Place(bool nested) : nested_(nested) {}

  std::unique_ptr<VHFSVolume> Create() {
    // The qualification is needed because the member Create hides the function of the same name.
    if (!nested_) return duzevu::Create(bytes_);
    outer_ = duzevu::Create(bytes_);
    return VHFSVolume::Create(outer_->OpenFile(outer_->CreateFile(outer_->GetRoot(), "inner", kText)));
  }

  // What a program killed now would leave.
  Tree Snapshot() const { return nested_ ? TreeOf(TreeOf(bytes_)["inner"]) : TreeOf(bytes_); }

  // Closes the volume, or abandons it as a killed program would, and opens it again.
  std::unique_ptr<VHFSVolume> Reopen(std::unique_ptr<VHFSVolume> volume, bool killed) {
    // Copied before anything closes, since closing may still write. The nested volume's bytes are
    // included, as they lie in the outer volume's file.
    std::string abandoned = bytes_ + "BlkS\0\0"s;  // with the start of a block that was being appended
    // The inner volume goes first because its stream belongs to the outer one.
    volume.reset();
    outer_.reset();
    if (killed) bytes_ = abandoned;
    if (!nested_) return Open(bytes_);
    outer_ = Open(bytes_);
    return VHFSVolume::Open(outer_->OpenFile(outer_->FindChild(outer_->GetRoot(), "inner")));
  }

 private:
  bool nested_;
  std::string bytes_;
  std::unique_ptr<VHFSVolume> outer_;
};

TEST(VolumeDirectory, FollowsAModelThroughReopeningAndCrashes) {
  for (bool nested : {false, true}) {
    // The generator's output is fixed by the standard and is reduced with a plain remainder, so a
    // failing step recurs with any standard library.
    std::mt19937 random(8);
    auto below = [&](size_t limit) { return random() % limit; };
    Place place(nested);
    auto volume = place.Create();
    // These references are used across each reopening, so a folder's id must survive both a close
    // and a crash.
    VFileRef folders[] = {volume->GetRoot(), volume->CreateDirectory(volume->GetRoot(), "sub")};
    const std::string prefixes[] = {"", "sub/"};
    Tree model{{"sub/", ""}};

    for (int step = 0; step < 1500; ++step) {
      size_t side = below(2);
      std::string name = std::to_string(below(12)), path = prefixes[side] + name, other = prefixes[!side] + name;
      VFileRef file = volume->FindChild(folders[side], name.c_str());
      ASSERT_EQ(file.Exists(), model.contains(path));
      // A file's first block holds 736 bytes of content after its 256-byte header and later ones
      // hold 992, so the first two sizes end exactly on a block boundary.
      size_t choice = below(8), sizes[] = {736, 736 + 992, below(5000)}, size = sizes[below(3)];
      std::string data(size, static_cast<char>('a' + step % 26));
      // Adds an empty entry for a missing file, which is why it must follow the check above. The
      // reference is dead after the erase or extract below.
      std::string& content = model[path];
      if (!file.Exists()) {
        Put(*volume, folders[side], name.c_str(), content = data);
      } else if (choice < 2) {
        ASSERT_TRUE(volume->DeleteFile(file));
        model.erase(path);
      } else if (choice == 2 && !model.contains(other)) {
        ASSERT_TRUE(volume->MoveFile(file, folders[!side]));
        model[other] = model.extract(path).mapped();
      } else if (choice == 3) {
        ASSERT_TRUE(volume->OpenFile(file)->SetLength(size));
        content.resize(size);
      } else if (choice == 4) {
        // Two streams at once: the last to close stores its length, if it changed it.
        auto first = volume->OpenFile(file), second = volume->OpenFile(file);
        size_t length = content.size(), at[] = {below(length + 1), below(length + 1)}, ends[2];
        for (int i = 0; i < 2; ++i) {
          std::string piece = data.substr(0, below(size + 1));
          auto& stream = i == 0 ? first : second;
          ASSERT_TRUE(stream->SeekFromStart(at[i]) && stream->WriteData(piece.data(), piece.size()));
          content.replace(at[i], piece.size(), piece);
          ends[i] = std::max(length, at[i] + piece.size());
        }
        ASSERT_TRUE(first->Close() && second->Close());
        // With a length of 10, if the first stream ends at 30 and the second at 20, the second
        // stores 20 and cuts the file. If the second stays within the 10, it stores nothing and 30
        // remains.
        content.resize(ends[1] > length ? ends[1] : ends[0]);
      } else {
        size_t position = below(2) ? content.size() : below(content.size() + 1);
        auto stream = volume->OpenFile(file);
        // A refused seek must leave the stream usable for the one that follows.
        EXPECT_FALSE(stream->SeekFromStart(uint64_t{1} << 31));
        ASSERT_TRUE(stream->SeekFromStart(position) && stream->WriteData(data.data(), size));
        content.replace(position, size, data);
      }
      if (step % 25 == 0) {
        // The volume is still open here, so finished operations must already be in the bytes.
        ASSERT_EQ(place.Snapshot(), model) << step;
      }
      if (step % 100 == 0) volume = place.Reopen(std::move(volume), below(2));
    }
    EXPECT_EQ(TreeOf(*volume, folders[0]), model) << nested;
  }
}

TEST(VolumeDirectory, KeepsItsListsInOrderAndItsTreeWhole) {
  std::string bytes;
  auto volume = Create(bytes);
  VFileRef root = volume->GetRoot(), outer = volume->CreateDirectory(root, "outer");
  VFileRef inner = volume->CreateDirectory(outer, "inner"), first = Put(*volume, inner, "0", "");
  // A folder's list is a 4-byte count and 4 bytes for each child: 4 + 4 * 183 fills the 736 bytes
  // of the first block.
  for (int i = 1; i < 200; ++i) Put(*volume, inner, std::to_string(i).c_str(), "");  // the 184th starts a block

  // A folder moved below itself would be cut off from the root in a loop.
  EXPECT_FALSE(volume->MoveFile(outer, inner));
  EXPECT_FALSE(volume->UnlinkFile(outer, inner));
  EXPECT_FALSE(volume->DeleteFile(outer));
  EXPECT_FALSE(volume->DeleteFile(root));
  auto stream = volume->OpenFile(first);
  // A file with an open stream cannot be deleted; the same call succeeds once the stream is gone.
  EXPECT_FALSE(volume->DeleteFile(first));
  stream.reset();
  EXPECT_TRUE(volume->DeleteFile(first));
  EXPECT_EQ(UTF8Of(volume->GetChildren(inner)->front().name), "199");
  EXPECT_EQ(volume->GetFileInfo(inner).length, 4 + 4 * 199);
  // The 199 remaining files and the two folders.
  EXPECT_EQ(TreeOf(bytes).size(), 201u);

  string longName = Text(std::string(222, 'n') + "é");
  EXPECT_TRUE(volume->SetFileName(inner, longName));
  EXPECT_EQ(inner.name.Length(), 222);
  EXPECT_EQ(volume->FindChild(outer, longName).id, inner.id);
  EXPECT_FALSE(volume->FindChild(outer, "INNER").Exists());
}

TEST(VolumeFile, ShowsNoDeletedBytesAndSparesOtherStreams) {
  std::string bytes;
  auto volume = Create(bytes);
  volume->DeleteFile(Put(*volume, volume->GetRoot(), "secret", std::string(700, 's')));
  VFileRef file = Put(*volume, volume->GetRoot(), "new", "");
  auto reader = volume->OpenFile(file), writer = volume->OpenFile(file);
  EXPECT_TRUE(writer->SeekFromStart(3) && writer->WriteData("x", 1) && writer->Close());
  // The reader still holds the old length of 0, and closing it must not store that over the
  // writer's 4.
  EXPECT_TRUE(reader->Close());
  EXPECT_EQ(Content(*volume, file), "\0\0\0x"s);

  // A stream that writes past its end fills the gap with zeros, but not over what another has written meanwhile.
  auto first = volume->OpenFile(file), second = volume->OpenFile(file);
  EXPECT_TRUE(first->SeekFromStart(4) && first->WriteData("hello", 5));
  // This stream still takes the length to be 4, so its gap runs from 4 to 10. Only 9 and 10 may be
  // zeroed, because "hello" now occupies 4 to 8.
  EXPECT_TRUE(second->SeekFromStart(11) && second->WriteData("!", 1));
  EXPECT_TRUE(first->Close() && second->Close());
  EXPECT_EQ(Content(*volume, file), "\0\0\0xhello\0\0!"s);
  auto shorter = volume->OpenFile(file);
  EXPECT_TRUE(shorter->SetLength(2) && shorter->SetLength(6) && shorter->Close());
  EXPECT_EQ(Content(*volume, file), std::string(6, '\0'));
  EXPECT_FALSE(volume->OpenFile(file)->SetLength(uint64_t{1} << 32));
}

TEST(VolumeFile, GivesBackTheBlocksThatItCouldNotLink) {
  std::string bytes;
  auto disk = std::make_unique<Disk>(bytes);
  // Stays valid after the move below, which hands over the pointer and leaves the object in place,
  // for as long as the volume lives.
  Disk& broken = *disk;
  auto volume = VHFSVolume::Create(std::move(disk));
  VFileRef file = Put(*volume, volume->GetRoot(), "a", "");
  // The volume has not been closed since its creation, so no map occupies 1072 yet and the file's
  // block directly follows the root's.
  broken.broken = 1072;  // the header of the file's block, which must link the next one
  EXPECT_FALSE(volume->OpenFile(file)->WriteData(std::string(2000, 'x').data(), 2000));
  broken.broken = SIZE_MAX;
  size_t end = bytes.size();
  // Takes two blocks, 736 bytes and 264, so an unchanged size shows that both came from those
  // given back.
  Put(*volume, volume->GetRoot(), "b", std::string(1000, 'y'));
  EXPECT_EQ(bytes.size(), end);
  EXPECT_EQ(Content(*volume, file), "");
  EXPECT_EQ(Content(*volume, volume->FindChild(volume->GetRoot(), "b")), std::string(1000, 'y'));
}

TEST(VolumeFile, HoldsAnotherVolume) {
  std::string bytes;
  auto outer = Create(bytes);
  VFileRef file = Put(*outer, outer->GetRoot(), "inner", "");
  auto inner = VHFSVolume::Create(outer->OpenFile(file));
  Put(*inner, inner->GetRoot(), "deep", std::string(5000, 'd'));
  // Neither volume has been closed, so the data and the inner file's length must have reached the
  // bytes without that.
  EXPECT_EQ(TreeOf(TreeOf(bytes)["inner"]), (Tree{{"deep", std::string(5000, 'd')}}));
}

TEST(VolumeDirectory, FailsCleanlyWithoutRoom) {
  std::string bytes;
  // Room for four whole blocks, as 48 + 4 * 1024 is 4144 and a fifth would end at 5168. The 9000
  // bytes below need ten.
  auto volume = Create(bytes, 4500);
  VFileRef root = volume->GetRoot(), file = Put(*volume, root, "kept", "content");
  auto stream = volume->OpenFile(Put(*volume, root, "big", ""));
  EXPECT_FALSE(stream->WriteData(std::string(9000, 'x').data(), 9000));
  EXPECT_EQ(stream->lastError_, ENOSPC);
  stream.reset();
  volume.reset();

  std::string before = bytes;
  volume = Open(bytes, 0);
  EXPECT_FALSE(volume->CreateDirectory(root, "folder").Exists());
  EXPECT_FALSE(volume->DeleteFile(file));
  // Asks the volume that refused the changes, so its lists in memory must be as untouched as the
  // bytes.
  EXPECT_EQ(TreeOf(*volume, root), (Tree{{"big", ""}, {"kept", "content"}}));
  EXPECT_EQ(bytes, before);
}

TEST(VolumeDirectory, SurvivesDamage) {
  std::string sound;
  auto volume = Create(sound);
  VFileRef folder = volume->CreateDirectory(volume->GetRoot(), "a");
  volume->DeleteFile(Put(*volume, folder, "gone", "bytes"));
  Put(*volume, volume->CreateDirectory(folder, "b"), "long", std::string(3000, 'l'));
  Put(*volume, volume->GetRoot(), "last", "spared");
  volume.reset();

  std::string bytes = sound;
  // "b" took over the block freed by "gone", so the root, "a" and "b" fill the first three blocks
  // and "long" starts in the fourth.
  bytes[48 + 3 * 1024] = 'X';  // the tag of the first block of "long"
  EXPECT_EQ(TreeOf(bytes)["last"], "spared");

  std::mt19937 random(180);
  for (int round = 0; round < 3000; ++round) {
    bytes = sound;
    for (int i = 0; i < 4; ++i) {
      // Aims at the block header with the start of the file header, or at the first 12 bytes of
      // content, which in a folder are the child count and two ids. Block 0 stands for the start
      // of the volume.
      size_t offsets[] = {random() % 44, 28 + 256 + random() % 12}, block = random() % 9;
      // Half of the values are below 9, so that they often form a plausible id or count instead of
      // plain nonsense.
      bytes[(block ? 48 + (block - 1) * 1024 : 0) + offsets[random() % 2]] = random() % 2 ? random() % 9 : random();
    }
    if (round % 10 == 0) bytes.resize(random() % bytes.size());
    if (!(volume = Open(bytes, 1 << 20))) continue;
    // Damaged lists may repeat or loop, and the walk must still end with a small tree.
    EXPECT_LE(TreeOf(*volume, volume->GetRoot()).size(), 12u);
    VFileRef made = volume->CreateFile(volume->GetRoot(), "new", kText);
    // Any of these calls may fail on a damaged volume, but if all succeed the content must read
    // back.
    if (auto stream = volume->OpenFile(made); stream && stream->WriteData("fresh", 5) && stream->Close()) {
      EXPECT_EQ(Content(*volume, made), "fresh");
    }
    volume->MoveFile(made, folder);
    volume->DeleteFile(made);
    // Closed before the next round replaces the bytes beneath it.
    volume.reset();
  }
}

}  // namespace
}  // namespace duzevu
