#include "text/string_map.h"

#include "duzevu/string_maps.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(StringMap, MatchesKeysAcrossASCIICaseAndEncodings) {
  StringMap<int> map;
  map.AddEntry(Text("Café"), 1);
  map.AddEntry(Text("cAFé", kEncodingUTF16), 2);
  EXPECT_EQ(map.Count(), 1u);
  EXPECT_EQ(UTF8Of(map.begin()->key), "Café");
  EXPECT_EQ(*map.GetEntry(Text("CAFé", kEncodingMacRoman)), 2);
  EXPECT_FALSE(map.HasEntry(Text("CAFÉ")));
}

// Either way of holding keys finds the same entries; only a key tagged ASCII is ever held as it was given.
TEST(StringMap, HoldsOnlyASCIIKeysAsGiven) {
  using Map = StringMap<int>;
  for (Map::ASCIIKeys held : {Map::ASCIIKeys::kCopied, Map::ASCIIKeys::kShared}) {
    Map map(256, held);
    string ascii = Text("FolderItem", kEncodingASCII);
    map.AddEntry(ascii, 1);
    map.AddEntry(Text("Café", kEncodingMacRoman), 2);
    EXPECT_EQ(*map.GetEntry(Text("folderITEM", kEncodingUTF16)), 1);
    EXPECT_EQ(*map.GetEntry(Text("CAFé")), 2);
    EXPECT_FALSE(map.HasEntry(Text("FolderItems", kEncodingASCII)));
    auto entry = map.begin();
    EXPECT_EQ(entry->key.get() == ascii.get(), held == Map::ASCIIKeys::kShared);
    EXPECT_EQ(std::next(entry)->key.Encoding(), kEncodingUTF8);
    EXPECT_EQ(UTF8Of(std::next(entry)->key), "Café");
  }
}

// The hash places keys in bins, and so fixes the order of a walk by bins: a word at a time must give what a byte at a
// time gives, at every length class: no whole word, whole words only, and words with bytes left over. The neighbours of
// the letters, and the letters with the high bit set, differ from them by 0x20 too.
TEST(StringMap, HashesAndMatchesLongKeysAsByteByByte) {
  struct {
    std::string_view key, other;
    bool same;
  } cases[] = {
      {"", "", true},
      {"\xE1q", "\xC1Q", false},
      {"a`z{~", "A@Z[^", false},
      {"WordsOf8WORDSOF8", "wordsof8wordsof8", true},
      {"PropertyName17", "pROPERTYnAME17", true},
      {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", true},
      {"@@@@@@@@[[[[", "````````{{{{", false},
      {"\xC1\xDA\xC1\xDA\xC1\xDA\xC1\xDA"
       "A",
       "\xE1\xFA\xE1\xFA\xE1\xFA\xE1\xFA"
       "a",
       false},
      {"\x80\xFF\x7F\x01"
       "zZaA",
       "\x80\xFF\x7F\x01"
       "ZzAa",
       true},
  };
  auto byteByByte = [](std::string_view key) {
    uint32_t hash = 0;
    for (char byte : key) hash = hash * 31 + static_cast<int8_t>(byte >= 'a' && byte <= 'z' ? byte - 32 : byte);
    return hash;
  };
  for (auto [key, other, same] : cases) {
    EXPECT_EQ(StringMapKey(key).hashString(), byteByByte(key)) << key;
    EXPECT_EQ(StringMapKey(other).hashString(), byteByByte(other)) << other;
    EXPECT_EQ(EqualIgnoringASCIICase(key, other), same) << key;
  }
}

TEST(StringMap, DoublesItsBinsBeyondThreeQuarters) {
  StringMap<int> map;
  for (int i = 1; i <= 193; ++i) {
    EXPECT_EQ(map.BinCount(), 256u);
    map.AddEntry(std::to_string(i).c_str(), i);
  }
  EXPECT_EQ(map.BinCount(), 512u);
  StringMap<int> copy = map;
  for (int i = 1; i <= 193; ++i) EXPECT_EQ(*copy.GetEntry(std::to_string(i).c_str()), i);
}

TEST(StringMap, IsWalkedByBinsOrByInsertionWhileItChanges) {
  WordMap* map = newStringMap();
  for (auto key : {"c", "a", "d", "b"}) addStringMapEntry(map, string(key).get(), *key);

  std::string seen;
  auto collect = [](stringStorage*, uintptr_t value, void* into) -> uint8_t {
    *static_cast<std::string*>(into) += static_cast<char>(value);
    return value != 'c';
  };
  EXPECT_FALSE(iterateStringMap(map, collect, &seen));
  EXPECT_EQ(std::exchange(seen, ""), "abc");

  for (WordMapIterator* it = getStringMapIterator(map); smIteratorNext(it);) {
    seen += TakeText(smIteratorKey(it));
    if (seen == "c") smIteratorDelete(it);
    if (seen == "ca") deleteStringMapEntry(map, string("D").get());
    if (seen == "cab") addStringMapEntry(map, string("e").get(), 'e');
  }
  EXPECT_EQ(seen, "cabe");
  EXPECT_EQ(getStringMapEntry(map, string("c").get()), 0u);
  disposeStringMap(map);  // and the iterator with it
}

TEST(StringSet, PutsLiveIteratorsPastTheEndWhenCleared) {
  ReportCatcher reports;
  StringSet set;
  set.Add("a");
  set.Add("b");
  auto iterator = set.NewIterator();
  iterator->Next();
  set.Clear();
  EXPECT_THAT(reports.Take(), ElementsAre("NULL == mIterators: "));
  EXPECT_FALSE(iterator->Next());
  EXPECT_FALSE(set.Contains("a"));
}

}  // namespace
}  // namespace duzevu
