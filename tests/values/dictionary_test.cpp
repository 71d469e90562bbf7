#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "core/arrays/arrays.h"
#include "duzevu/string_functions.h"
#include "support/files.h"
#include "support/process.h"
#include "support/text_at_page_end.h"
#include "support/variants.h"
#include "text/encodings.h"
#include "values/dictionary/dictionary_class.h"

namespace duzevu {
namespace {

// What a program's hash operator and destructor do besides.
std::function<void()> sOnHash, sOnDestroy;

class DictionaryTest : public testing::Test {
 protected:
  ~DictionaryTest() override { sOnHash = sOnDestroy = nullptr; }

  void Store(const Ref<>& key, const Ref<>& value) { dictionaryValueSetter(self, key.get(), value.get()); }
  void Remove(const Ref<>& key) { dictionaryRemove(self, key.get()); }
  std::string Value(const Ref<>& key) { return Shown(Adopt(dictionaryValueGetter(self, key.get()))); }

  std::vector<std::string> Column(RuntimeArray* (*get)(DictionaryObject*)) {
    auto array = Adopt(get(self));
    std::vector<std::string> shown;
    for (int32_t i = 0; i < ElementCount(array.get()); ++i) shown.push_back(Shown(GetElement<Ref<>>(array.get(), i)));
    return shown;
  }

  // It hashes as the Integer 1 does. The two have no common type, so comparing them asks for its hash again.
  static Ref<> NewMeddler() {
    static RuntimeClass* meddler = host::ClassBuilder("Meddler")
                                       .Method("Operator_Hash%i4%", Hash)
                                       .Destructor(+[](RuntimeObject*) { Run(sOnDestroy); })
                                       .Build();
    return Adopt(RuntimeNewObject(meddler));
  }
  static void Run(const std::function<void()>& action) {
    if (action) action();
  }
  static int32_t Hash(RuntimeObject*) {
    Run(sOnHash);
    return 0x10000;
  }

  ObjectLeakCheck leaks;
  Ref<DictionaryObject> dictionary = NewInstance<DictionaryObject>(DictionaryClass());
  DictionaryObject* self = dictionary.get();
};

TEST_F(DictionaryTest, MatchesKeysByHashAndEquality) {
  Store(V("abc"), V(1));
  Store(V(1), V(2));
  Store(V(1.0), V(3));
  Store(nullptr, nullptr);
  Store(V("ABC"), V(4));
  EXPECT_THAT(Column(dictionaryKeys), ElementsAre("String abc", "Int32 1", "Double 1.0", "Nil"));
  EXPECT_THAT(Column(dictionaryValues), ElementsAre("Int32 4", "Int32 2", "Int32 3", "Nil"));
  EXPECT_TRUE(dictionaryHasKey(self, nullptr));
  EXPECT_FALSE(dictionaryHasKey(self, V(0).get()));
  EXPECT_EQ(Shown(Adopt(DictionaryLookup(self, nullptr, V(9).get()))), "Nil");
  EXPECT_EQ(Shown(Adopt(DictionaryLookup(self, V(2).get(), V(9).get()))), "Int32 9");

  EXPECT_EQ(Raised([&] { Value(V(2)); }), "KeyNotFoundException");
  EXPECT_EQ(Raised([&] { Remove(V(2)); }), "KeyNotFoundException");
  EXPECT_EQ(Raised([&] { dictionaryKey(self, -1); }), "OutOfBoundsException");
  EXPECT_EQ(Raised([&] { dictionaryValueByIndex(self, 4); }), "OutOfBoundsException");
}

// Texts are one key when they hold the same characters in any ASCII letter case, whatever encoding stores them; a
// character stored in other bytes hashes otherwise, and so does a letter beyond ASCII in another case. "B!" and "A@"
// hash alike and still differ.
TEST_F(DictionaryTest, MatchesTextKeysIgnoringCaseWithinTheirHash) {
  struct {
    string key;
    int32_t value;
  } stores[] = {
      {Text("word"), 1}, {Text("WORD"), 2}, {Text("Word", kEncodingMacRoman), 3},
      {Text("café"), 4}, {Text("CAFÉ"), 5}, {Text("café", kEncodingMacRoman), 6},
      {Text("B!"), 7},   {Text("A@"), 8},   {Text("b!", kEncodingASCII), 9},
  };
  for (auto& [key, value] : stores) Store(V(key), V(value));
  EXPECT_THAT(Column(dictionaryKeys),
              ElementsAre("String word", "String café", "String CAFÉ", "String café", "String B!", "String A@"));
  EXPECT_THAT(Column(dictionaryValues), ElementsAre("Int32 3", "Int32 4", "Int32 5", "Int32 6", "Int32 9", "Int32 8"));
  EXPECT_EQ(Value(V("wOrD")), "Int32 3");
  EXPECT_EQ(Value(V(Text("CAFé"))), "Int32 4");
}

// Short keys and long ones are searched in different ways; the rule is the same.
TEST_F(DictionaryTest, MatchesTextKeysOfAnyLength) {
  const std::string texts[] = {"eleven byte", "twelve bytes", "a key of many more bytes"};
  for (const std::string& text : texts) {
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Store(V(Text(text)), V(1));
    Store(V(Text(upper, kEncodingMacRoman)), V(2));
    EXPECT_EQ(Value(V(Text(upper))), "Int32 2") << text;
    EXPECT_EQ(Raised([&] { Value(V(Text(text + "s"))); }), "KeyNotFoundException") << text;
  }
  EXPECT_EQ(dictionaryCount(self), std::ssize(texts));
}

// A short key is packed into words, so one byte changed at each place of each length, and the same bytes in
// encodings where they read differently, make keys of their own; each is looked for just after the plain key of its
// length, the entry that a search remembers.
TEST_F(DictionaryTest, TellsShortKeysApartByEachByteAndTheirEncoding) {
  struct Key {
    string text;
    size_t plain;  // the index of the key of all 'a'
  };
  std::vector<Key> keys;
  for (int32_t length = 1; length <= 13; ++length) {
    size_t plain = keys.size();
    keys.push_back({string(std::string(length, 'a'), kEncodingMacRoman), plain});
    for (int32_t place = 0; place < length; ++place) {
      std::string bytes(length, 'a');
      bytes[place] = '\x8E';  // é in MacRoman, Ž in Windows-1252
      for (TextEncoding encoding : {TextEncoding{kEncodingMacRoman}, TextEncoding{1280}}) {
        keys.push_back({string(bytes, encoding), plain});
      }
    }
  }
  for (size_t i = 0; i < keys.size(); ++i) Store(V(keys[i].text), V(static_cast<int32_t>(i)));
  EXPECT_EQ(dictionaryCount(self), std::ssize(keys));
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(Value(V(keys[keys[i].plain].text)), "Int32 " + std::to_string(keys[i].plain));
    EXPECT_EQ(Value(V(keys[i].text)), "Int32 " + std::to_string(i)) << keys[i].text.Bytes();
  }
}

// Seeded stores, look-ups, removals, and stores right after a look-up of another form of the key, which the table
// answers from what it found last, against a list searched from the start: a text key is an entry's when their
// hashes agree and they are the same bytes in one encoding or compare equal.
TEST_F(DictionaryTest, FindsTextKeysAsAListSearchedInFull) {
  const char* words[] = {"",
                         "a",
                         "AB",
                         "word",
                         "wörd",
                         "élan",
                         "eleven byte",
                         "eleven bytE",
                         "twelve bytes",
                         "K\u212A",
                         "ǅ",
                         "a key of many more bytes"};
  const TextEncoding encodings[] = {kEncodingUTF8, kEncodingASCII, kEncodingMacRoman, 1280, kEncodingUTF16};
  std::vector<std::vector<string>> forms;  // each word in both cases, in the encodings that hold it
  for (const char* word : words) {
    std::string upper = word;
    for (char& c : upper) c = static_cast<char>(c & 0x80 ? c : std::toupper(c));
    forms.emplace_back();
    for (const std::string& bytes : {std::string(word), upper}) {
      for (TextEncoding encoding : encodings) {
        bool lossy = false;
        string text = ConvertEncoding(Text(bytes), encoding, &lossy);
        if (!lossy) forms.back().push_back(text);
      }
    }
  }
  struct Entry {
    Ref<> key;
    int32_t value;
  };
  std::vector<Entry> model;
  auto same = [](const Ref<>& a, const Ref<>& b) {
    if (VariantHash(a.get()) != VariantHash(b.get())) return false;
    string x = string::Adopt(VariantToString(a.get())), y = string::Adopt(VariantToString(b.get()));
    return (x.Encoding() == y.Encoding() && x.Bytes() == y.Bytes()) || RuntimeStringCompare(x.get(), y.get()) == 0;
  };
  auto find = [&](const Ref<>& key) { return std::ranges::find_if(model, [&](auto& e) { return same(e.key, key); }); };
  auto store = [&](const Ref<>& key, int32_t value) {
    Store(key, V(value));
    if (auto entry = find(key); entry != model.end()) {
      entry->value = value;
    } else {
      model.push_back({key, value});
    }
  };
  // An Integer of the same hash as each word, which meets the word's forms in the table but never matches them.
  std::vector<Ref<>> numbers;
  for (auto& word : forms) {
    uint32_t hash = VariantHash(V(word[0]).get());
    numbers.push_back(V(static_cast<int32_t>(std::rotr(hash, 16))));
    ASSERT_EQ(VariantHash(numbers.back().get()), static_cast<int32_t>(hash)) << UTF8Of(word[0]);
  }
  auto pick = [&](std::mt19937& random) {
    size_t index = random() % forms.size();
    std::vector<string>& word = forms[index];
    return random() % 8 == 0 ? numbers[index] : V(word[random() % word.size()]);
  };
  std::mt19937 random(23);
  for (int32_t step = 0; step < 6000; ++step) {
    size_t index = random() % forms.size();
    std::vector<string>& word = forms[index];
    Ref<> key = random() % 8 == 0 ? numbers[index] : V(word[random() % word.size()]);
    Ref<> other = V(word[random() % word.size()]);
    auto entry = find(key);
    SCOPED_TRACE(step);
    std::optional<TracerAttached> tracer;
    if (random() % 4 == 0) tracer.emplace();
    switch (random() % 5) {
      case 0: store(key, step); break;
      case 1:
        ASSERT_EQ(dictionaryHasKey(self, key.get()), entry != model.end());
        if (entry != model.end()) {
          ASSERT_EQ(Value(key), "Int32 " + std::to_string(entry->value));
        }
        store(other, step);
        break;
      case 2:
        if (entry == model.end()) break;
        Remove(key);
        *entry = std::move(model.back());
        model.pop_back();
        break;
      case 3:
        ASSERT_EQ(Shown(Adopt(DictionaryLookup(self, key.get(), nullptr))),
                  entry == model.end() ? "Nil" : "Int32 " + std::to_string(entry->value));
        break;
      case 4:
        // A look-up, a change to the table, and the setter of the key looked up.
        ASSERT_EQ(dictionaryHasKey(self, key.get()), entry != model.end());
        if (Ref<> changed = pick(random); random() % 2 == 0) {
          store(changed, -step);
        } else if (auto it = find(changed); it != model.end()) {
          Remove(changed);
          *it = std::move(model.back());
          model.pop_back();
        }
        store(key, step);
    }
    ASSERT_EQ(dictionaryCount(self), std::ssize(model));
  }
  for (int32_t i = 0; i < std::ssize(model); ++i) {
    EXPECT_EQ(Adopt(dictionaryKey(self, i)), model[i].key) << i;
    EXPECT_EQ(VariantToInt32(Adopt(dictionaryValueByIndex(self, i)).get()), model[i].value) << i;
  }
}

// A key's text that ends a page, of every length to 40 in every encoding and of bytes of every value, is found, read
// and replaced as a copy of it elsewhere is, with a tracer attached as without; a word read past its zeros faults.
// Each text stands where the one before stood, and so is looked for first while the table remembers the entry that
// the text before found from that very address.
TEST_F(DictionaryTest, FindsKeysThatEndAPageAsCopiesOfThem) {
  const TextEncoding encodings[] = {kEncodingUTF8,     kEncodingUTF16, kEncodingUTF16BE, kEncodingUTF16LE,
                                    kEncodingMacRoman, 1280,           kEncodingASCII,   kEncodingUnknown};
  TextAtAPageEnd page;
  std::mt19937 random(41);
  int32_t step = 0;
  for (TextEncoding encoding : encodings) {
    for (size_t length = 1; length <= 40; ++length) {
      for (int round = 0; round < 3; ++round) {
        ++step;
        std::string bytes(length, '\0');
        // Letters alone in the first round, so that keys of one length meet in other cases; any bytes after.
        for (char& byte : bytes) byte = static_cast<char>(round == 0 ? "aBcD"[random() % 4] : random());
        SCOPED_TRACE(testing::PrintToString(bytes) + " in " + std::to_string(encoding));
        // A lasting text is tagged ASCII, and stands for the copy where that is the encoding.
        string copy = encoding == kEncodingASCII && round == 1 ? string::Lasting(bytes) : string(bytes, encoding);
        std::optional<TracerAttached> tracer;
        if (step % 3 == 0) tracer.emplace();
        Ref<> atPageEnd = V(page.Place(bytes, encoding)), elsewhere = V(copy);
        ASSERT_EQ(dictionaryHasKey(self, atPageEnd.get()), dictionaryHasKey(self, elsewhere.get()));
        int32_t count = dictionaryCount(self);
        // The value that the setter replaces is still held here, and loses only the table's reference.
        Ref<> replaced = V(step);
        Store(elsewhere, replaced);
        ASSERT_EQ(Value(atPageEnd), "Int32 " + std::to_string(step));
        Store(atPageEnd, V(-step));
        ASSERT_EQ(replaced->refCount, 1);
        ASSERT_EQ(Shown(Adopt(DictionaryLookup(self, atPageEnd.get(), nullptr))), "Int32 " + std::to_string(-step));
        ASSERT_EQ(Value(elsewhere), "Int32 " + std::to_string(-step));
        ASSERT_LE(dictionaryCount(self), count + 1);
      }
    }
  }
}

TEST_F(DictionaryTest, KeepsItsOrderWhileGrowingAndShrinking) {
  std::mt19937 random(1);
  std::vector<int32_t> order;
  for (int step = 0; step < 12000; ++step) {
    int32_t key = random() % 1500 * 61;
    auto place = std::ranges::find(order, key);
    ASSERT_EQ(dictionaryHasKey(self, V(key).get()), place != order.end());
    bool growing = step < 3000 || step % 50 == 0;
    if (growing) {
      Store(V(key), V(-key));
      if (place == order.end()) order.push_back(key);
    } else if (place != order.end()) {
      Remove(V(key));
      *place = order.back();
      order.pop_back();
    }
  }
  ASSERT_EQ(dictionaryCount(self), order.size());
  for (int32_t i = 0; i < std::ssize(order); ++i) {
    EXPECT_EQ(VariantToInt32(Adopt(dictionaryKey(self, i)).get()), order[i]);
    EXPECT_EQ(VariantToInt32(Adopt(dictionaryValueByIndex(self, i)).get()), -order[i]);
  }
}

TEST_F(DictionaryTest, ReportsItsBinCount) {
  auto binsAt = [&](int32_t count) {
    while (dictionaryCount(self) < count) Store(V(dictionaryCount(self)), nullptr);
    return dictionaryGetBins(self);
  };
  for (auto [count, bins] : std::map<int, int>{{0, 61}, {46, 61}, {47, 127}, {95, 127}, {96, 251}}) {
    EXPECT_EQ(binsAt(count), bins) << count;
  }
  dictionarySetBins(self, 0, 10);
  EXPECT_EQ(binsAt(200), 10);
  dictionarySetBins(self, 0, 0);
  EXPECT_EQ(binsAt(200), 509);
  EXPECT_EQ(binsAt(70000), 65521);
  dictionarySetBins(self, 0, INT32_MAX);
  dictionaryRemoveAll(self);
  EXPECT_EQ(binsAt(0), 61);
  EXPECT_EQ(binsAt(47), 127);
}

TEST_F(DictionaryTest, IsUnchangedByAKeyThatRaises) {
  auto structure = StructureVariant("Point", "xy");
  Store(structure, V("first"));
  EXPECT_EQ(Raised([&] { Store(structure, V("second")); }), "TypeMismatchException");
  EXPECT_EQ(Raised([&] { Remove(structure); }), "TypeMismatchException");
  sOnHash = RaiseOutOfBoundsException;
  EXPECT_EQ(Raised([&] { Store(NewMeddler(), V("third")); }), "OutOfBoundsException");
  EXPECT_THAT(Column(dictionaryValues), ElementsAre("String first"));
}

TEST_F(DictionaryTest, MayBeUsedByTheDestructorOfAValue) {
  int32_t added = 0;
  sOnDestroy = [&] {
    for (int i = 0; i < 100; ++i) Store(V(++added), nullptr);
  };
  Store(V("key"), NewMeddler());
  Store(V("key"), NewMeddler());
  EXPECT_EQ(dictionaryCount(self), 101);
  Remove(V("key"));
  EXPECT_EQ(dictionaryCount(self), 200);
  Store(V("key"), NewMeddler());
  dictionaryRemoveAll(self);
  EXPECT_EQ(dictionaryCount(self), 100);
  Store(V("key"), NewMeddler());
  dictionary = nullptr;
  EXPECT_EQ(added, 400);
}

TEST_F(DictionaryTest, MayBeChangedByAKeyDuringASearch) {
  Store(NewMeddler(), V("old"));
  int32_t added = 100;
  sOnHash = [&] {
    for (int i = 0; i < 50; ++i) Store(V(++added), nullptr);
  };
  EXPECT_EQ(Value(V(1)), "String old");

  sOnHash = [&] { dictionaryRemoveAll(self); };
  Store(V(1), V("new"));
  EXPECT_THAT(Column(dictionaryKeys), ElementsAre("Int32 1"));
  EXPECT_EQ(Value(V(1)), "String new");
}

// A search holds what it borrowed once a key runs code: here the code drops the last references to the dictionary and
// to the default, while hashing the key or while comparing it with a key stored, the key searched for a text or not.
TEST_F(DictionaryTest, OutlivesACallThatDropsItAndTheDefault) {
  using Call = std::function<std::string(DictionaryObject*, RuntimeObject * fallback)>;
  auto lookUp = [](Ref<> key) -> Call {
    return [key](DictionaryObject* table, RuntimeObject* fallback) {
      return Shown(Adopt(DictionaryLookup(table, key.get(), fallback)));
    };
  };
  auto store = [](DictionaryObject* table, RuntimeObject* value) {
    dictionaryValueSetter(table, NewMeddler().get(), value);
    return std::string("stored");
  };
  struct {
    Call call;
    std::string result;
    int32_t destroyed;  // Meddlers, once the call lets go of the dictionary
  } cases[] = {
      {lookUp(NewMeddler()), "String default", 1},
      {lookUp(V(1)), "String old", 1},
      {lookUp(V("C#@")), "String old", 1},  // a text of the same hash meets it as well
      {store, "stored", 2},
  };
  ASSERT_EQ(VariantHash(V("C#@").get()), 0x10000);
  for (auto& [call, result, destroyed] : cases) {
    auto table = NewInstance<DictionaryObject>(DictionaryClass());
    dictionaryValueSetter(table.get(), NewMeddler().get(), V("old").get());
    Ref<> fallback = V("default");
    RuntimeObject* borrowed = fallback.get();
    DictionaryObject* borrowedTable = table.get();
    int32_t count = 0;
    sOnHash = [&] { table = nullptr, fallback = nullptr; };
    sOnDestroy = [&] { ++count; };
    EXPECT_EQ(call(borrowedTable, borrowed), result);
    EXPECT_EQ(count, destroyed) << result;
    EXPECT_FALSE(table) << result;
    sOnHash = sOnDestroy = nullptr;
  }
}

// A comparison takes its key out of the table and stores the key searched for; the key it took is let go once the
// search is over, and its destructor empties the table. The value found still reaches the caller, whole.
TEST_F(DictionaryTest, KeepsAFoundValueThatAKeyLetGoOfEmpties) {
  using Call = RuntimeObject* (*)(DictionaryObject*, RuntimeObject*);
  Call calls[] = {dictionaryValueGetter,
                  [](DictionaryObject* table, RuntimeObject* key) { return DictionaryLookup(table, key, nullptr); }};
  for (Call call : calls) {
    RuntimeObject* taken = NewMeddler().Detach();
    Store(Adopt(taken), nullptr);
    int32_t destroyed = 0;
    bool changed = false;
    sOnHash = [&] {
      if (std::exchange(changed, true)) return;
      Remove(Ref(taken));
      Store(V(1), NewMeddler());
    };
    sOnDestroy = [&] {
      if (++destroyed == 1) dictionaryRemoveAll(self);
    };
    Ref<> found = Adopt(call(self, V(1).get()));
    EXPECT_EQ(dictionaryCount(self), 0);
    EXPECT_EQ(destroyed, 1) << "the value went with the table";
    found = nullptr;
    EXPECT_EQ(destroyed, 2);
    sOnHash = sOnDestroy = nullptr;
  }
}

// What a setter replaces is released last, so its destructor may drop the last reference to the dictionary.
TEST_F(DictionaryTest, MayBeDroppedByTheValueThatASetterReplaces) {
  for (bool storeBetween : {false, true}) {
    auto table = NewInstance<DictionaryObject>(DictionaryClass());
    DictionaryObject* borrowed = table.get();
    dictionaryValueSetter(borrowed, V("key").get(), NewMeddler().get());
    if (storeBetween) dictionaryValueSetter(borrowed, V("other").get(), nullptr);
    sOnDestroy = [&] { table = nullptr; };
    dictionaryValueSetter(borrowed, V("key").get(), V(2).get());
    EXPECT_FALSE(table) << storeBetween;
    sOnDestroy = nullptr;
  }
}

// A text freed after a look-up may leave its place to the next one made, another text at the same address. Writing
// over a key's bytes stands for that: the entry found last is still told apart by its text.
TEST_F(DictionaryTest, FindsAnotherTextWhereTheLastOneFoundLay) {
  Store(V("cat"), V(1));
  Store(V("dog"), V(2));
  Ref<> key = V("cat"), none = V(0);
  stringStorage* text = string::Adopt(VariantToString(key.get())).get();
  EXPECT_EQ(Shown(Adopt(DictionaryLookup(self, key.get(), none.get()))), "Int32 1");
  std::memcpy(text->buffer + 1, "dog", 3);
  EXPECT_EQ(Shown(Adopt(DictionaryLookup(self, key.get(), none.get()))), "Int32 2");
  std::memcpy(text->buffer + 1, "emu", 3);
  EXPECT_TRUE(dictionaryHasKey(self, V("dog").get()));
  EXPECT_EQ(Shown(Adopt(DictionaryLookup(self, key.get(), none.get()))), "Int32 0");
}

TEST(WordCountExample, CountsAndSorts) {
  auto result = RunProcess({Built("examples/word_count")}, "The cat, the Été;\n\nA cat: été THE");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output, "1\ta\n2\tcat\n3\tthe\n2\tété\n");
}

}  // namespace
}  // namespace duzevu
