#include "values/dictionary/dictionary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>

#include "base/byte_order.h"
#include "core/exceptions/exception_classes.h"
#include "core/objects/objects.h"
#include "values/variants/boxes.h"
#include "values/variants/hashing.h"
#include "values/variants/variant.h"

namespace duzevu {
namespace {

constexpr int32_t kPrimes[] = {7,         13,        31,        61,         127,       251,      509,      1021,
                               2039,      4093,      8191,      16381,      32749,     65521,    131071,   262139,
                               524287,    1048573,   2097143,   4194301,    8388593,   16777213, 33554393, 67108859,
                               134217689, 268435399, 536870909, 1073741789, 2147483647};
constexpr int32_t kLastShownBinCount = 65521;
constexpr size_t kFewestEntries = 8;

// The number that programs see: the largest prime below a power of two.
int32_t PrimeAtLeast(int64_t count) { return *std::lower_bound(kPrimes, std::end(kPrimes) - 1, count); }

}  // namespace

static_assert(sizeof(Dictionary::ShortText) == 16 && offsetof(Dictionary::ShortText, length) == 11 &&
                  offsetof(Dictionary::ShortText, encoding) == 12,
              "put together and compared as two words");

namespace {

static_assert(std::endian::native == std::endian::little, "a ShortText's words hold its bytes first");

// A ShortText as its two words, which a key keeps in registers: its bytes, then the rest with its length and encoding.
using ShortWords = std::array<uint64_t, 2>;

[[gnu::always_inline]] inline ShortWords WordsOf(const Dictionary::ShortText& shortText) {
  ShortWords words;
  std::memcpy(words.data(), &shortText, sizeof words);
  return words;
}

// A text of 1 to 11 bytes as the two words of a ShortText, put together in registers, so that the comparisons which
// read them as words need not wait for bytes stored one by one. No byte beyond the text is read.
[[gnu::always_inline]] inline ShortWords ShortWordsOf(const stringStorage* text) {
  const char* bytes = reinterpret_cast<const char*>(text->buffer + 1);
  size_t length = text->length;
  auto at = [&]<class Word>(size_t offset, Word) -> uint64_t { return LoadLittleEndian<Word>(bytes + offset); };
  uint64_t words[2] = {0, uint64_t{length} << 24 | uint64_t{text->encoding} << 32};
  if (length >= 8) {
    words[0] = at(0, uint64_t{});
    if (length > 8) words[1] |= at(length - 8, uint64_t{}) >> 8 * (16 - length);
  } else if (length >= 4) {
    words[0] = at(0, uint32_t{}) | at(length - 4, uint32_t{}) << 8 * (length - 4);
  } else {
    words[0] = at(0, uint8_t{}) | at(length / 2, uint8_t{}) << 8 * (length / 2) |
               at(length - 1, uint8_t{}) << 8 * (length - 1);
  }
  return {words[0], words[1]};
}

}  // namespace

// The text of a key that is a String box, in both the forms that an entry keeps; null for any other key.
struct Dictionary::TextKey {
  [[gnu::always_inline]] explicit TextKey(RuntimeObject* key)
      : TextKey(IsStringBox(key) ? static_cast<StringBox*>(key)->value.get() : nullptr) {}
  // The text of a String box, or null.
  [[gnu::always_inline]] explicit TextKey(stringStorage* text) : text(text) {
    if (text && text->length <= ShortText::kLongest) shortWords = ShortWordsOf(text);
  }

  // The same bytes in the same encoding are one text, however a comparison folds case. Only an entry's text that is
  // not kept whole is visited.
  bool SameAs(const Entry& entry) const {
    if (entry.shortText.length) {
      ShortWords other = WordsOf(entry.shortText);
      return ((shortWords[0] ^ other[0]) | (shortWords[1] ^ other[1])) == 0;
    }
    return text == entry.text || (text->encoding == entry.text->encoding && BytesOf(text) == BytesOf(entry.text));
  }

  // The length of the text kept whole, or 0 where it is not.
  size_t ShortLength() const { return shortWords[1] >> 24 & 0xFF; }
  // The form that an entry keeps.
  Dictionary::ShortText AsShortText() const {
    Dictionary::ShortText shortText;
    std::memcpy(static_cast<void*>(&shortText), shortWords.data(), sizeof shortText);
    return shortText;
  }
  // HashText of the text, made from its short form where it has one.
  [[gnu::always_inline]] uint32_t Hash() const {
    if (size_t length = ShortLength()) return HashTextWords(shortWords[0], shortWords[1], length);
    return HashText(BytesOf(text));
  }

  stringStorage* text;
  ShortWords shortWords = {};  // zeros, for a length of 0, where the text is not kept whole
};

// It may hold the last reference to a key, so `index` must be used before the Search ends.
struct Dictionary::Search {
  // What a comparison found while the table changed. It is not asked for again, or a key that changes the table each
  // time would never let the search end.
  struct Verdict {
    Ref<> key;
    bool equal;
  };

  // Taken before program code runs.
  void BeforeCode() const {
    if (holds) holds->Take();
  }

  uint32_t hash;
  const TextKey& text;  // the caller's, which outlives the search; a copy would be read back before it was stored
  Holds* holds;
  Outcome outcome = Outcome::kMissing;
  int32_t index = kNone;
  std::vector<Verdict> verdicts;
};

[[gnu::always_inline]] inline int32_t Dictionary::Recall(const TextKey& text) const {
  if (!text.text || found_ == kNone || foundAt_ != changes_) return kNone;
  const Entry& entry = entries_[found_];
  return entry.text && text.SameAs(entry) ? found_ : kNone;
}

// The found entry is the one to recall next.
[[gnu::always_inline]] inline void Dictionary::Remember(int32_t found, const stringStorage* text) {
  // The caller takes a reference to the value next: its header is fetched while the search returns.
  __builtin_prefetch(entries_[found].value.get(), 1);
  found_ = found;
  foundAt_ = changes_;
  foundText_ = text;
}

Dictionary::Search Dictionary::Find(RuntimeObject* key, const TextKey& text, Holds* holds) {
  if (int32_t index = Recall(text); index != kNone) return {entries_[index].hash, text, holds, Outcome::kFound, index};
  // A String box hashes its text, which runs no program code and cannot raise.
  if (!text.text && holds) holds->Take();
  Search search = {static_cast<uint32_t>(text.text ? HashText(BytesOf(text.text)) : VariantHash(key)), text, holds};
  if (!text.text && ExceptionPending()) {
    search.outcome = Outcome::kRaised;
  } else {
    while (!WalkSlots(key, &search)) continue;
  }
  if (search.outcome == Outcome::kFound) Remember(search.index, text.text);
  return search;
}

[[gnu::always_inline]] inline Dictionary::Match Dictionary::MatchWithoutCode(RuntimeObject* key, const TextKey& text,
                                                                             bool textKey, const Entry& entry) {
  if (text.text && entry.text && text.SameAs(entry)) return Match::kSame;
  // The table cannot change while two texts are compared, so the key needs no hold and no verdict.
  if (textKey && IsStringBox(entry.key.get())) {
    return CompareStringBoxes(key, entry.key.get()) == 0 ? Match::kSame : Match::kOther;
  }
  return Match::kUnknown;
}

// False when the table changed on the way.
bool Dictionary::WalkSlots(RuntimeObject* key, Search* search) {
  if (slots_.empty()) return true;
  bool textKey = search->text.text || IsStringBox(key);
  for (size_t at = HomeOf(search->hash); slots_[at].index != kNone; at = (at + 1) & (slots_.size() - 1)) {
    if (slots_[at].hash != search->hash) continue;
    int32_t index = slots_[at].index;
    const Entry& entry = entries_[index];
    if (Match match = MatchWithoutCode(key, search->text, textKey, entry); match != Match::kUnknown) {
      if (match == Match::kOther) continue;
      search->outcome = Outcome::kFound;
      search->index = index;
      break;
    }
    search->BeforeCode();
    Ref<> candidate = entry.key;
    uint64_t changesBefore = changes_;
    auto known = std::ranges::find(search->verdicts, candidate, &Search::Verdict::key);
    auto order = known != search->verdicts.end() ? !known->equal : CompareVariants(key, candidate.get());
    if (!order) {
      search->outcome = Outcome::kRaised;
      break;
    }
    if (changes_ != changesBefore) {
      search->verdicts.push_back({std::move(candidate), order == 0});
      return false;
    }
    if (order == 0) {
      search->outcome = Outcome::kFound;
      search->index = index;
      break;
    }
  }
  return true;
}

// The top bits of a multiplication by the golden ratio pick the first slot to look at: every bit of the hash counts,
// and no division is needed. The entries keep their own order, so the slots decide nothing a program sees.
size_t Dictionary::HomeOf(uint32_t hash) const { return (uint64_t{hash} * 0x9E3779B97F4A7C15) >> homeShift_; }

Dictionary::Slot& Dictionary::SlotOf(int32_t index) {
  size_t at = HomeOf(entries_[index].hash);
  while (slots_[at].index != index) at = (at + 1) & (slots_.size() - 1);
  return slots_[at];
}

void Dictionary::Link(int32_t index) {
  size_t at = HomeOf(entries_[index].hash);
  while (slots_[at].index != kNone) at = (at + 1) & (slots_.size() - 1);
  slots_[at] = {entries_[index].hash, index};
}

// Each slot that follows, up to a free one, moves back into the gap unless that would put it before its home, so that
// every entry stays reachable from its home without a mark for what was removed.
void Dictionary::Unlink(Slot& slot) {
  size_t mask = slots_.size() - 1;
  size_t gap = &slot - slots_.data();
  for (size_t at = (gap + 1) & mask; slots_[at].index != kNone; at = (at + 1) & mask) {
    if (((at - HomeOf(slots_[at].hash)) & mask) >= ((at - gap) & mask)) {
      slots_[gap] = slots_[at];
      gap = at;
    }
  }
  slots_[gap].index = kNone;
}

// Makes room for at least that many entries. Without memory it changes nothing and gives false.
bool Dictionary::Reserve(size_t capacity) {
  std::vector<Entry> entries;
  try {
    std::vector<Slot> slots(std::bit_ceil(std::max(capacity, kFewestEntries) * 4 / 3 + 1));
    entries.reserve(slots.size() / 4 * 3);
    slots_ = std::move(slots);
    homeShift_ = 64 - std::countr_zero(slots_.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  entries.assign(std::move_iterator(entries_.begin()), std::move_iterator(entries_.end()));
  entries_ = std::move(entries);
  for (int32_t index = 0; index < std::ssize(entries_); ++index) Link(index);
  return true;
}

Dictionary::Outcome Dictionary::FindByKey(RuntimeObject* key, RuntimeObject** value, Holds* holds) {
  TextKey text(key);
  Search search = Find(key, text, holds);
  if (search.outcome != Outcome::kFound) return search.outcome;
  *value = entries_[search.index].value.get();
  // The keys that comparisons took out of the table are let go as the search ends, and their destructors may empty it.
  if (!search.verdicts.empty()) holds->Keep(*value);
  return Outcome::kFound;
}

// Flattened, so that the hash of the text is worked out inline too.
[[gnu::flatten]] Dictionary::Outcome Dictionary::FindWithoutCode(RuntimeObject* key, RuntimeObject** value) {
  TextKey text(static_cast<StringBox*>(key)->value.get());
  if (!text.text) return Outcome::kNeedsCode;
  // A look-up by another text than the last one's seldom finds the same entry, and skips comparing it.
  if (text.text == foundText_) {
    if (int32_t index = Recall(text); index != kNone) {
      *value = entries_[index].value.get();
      return Outcome::kFound;
    }
  }
  if (slots_.empty()) return Outcome::kMissing;
  uint32_t hash = text.Hash();
  size_t mask = slots_.size() - 1;
  for (size_t at = HomeOf(hash); slots_[at].index != kNone; at = (at + 1) & mask) {
    if (slots_[at].hash != hash) continue;
    int32_t index = slots_[at].index;
    const Entry& entry = entries_[index];
    Match match = MatchWithoutCode(key, text, true, entry);
    if (match == Match::kOther) continue;
    if (match == Match::kUnknown) return Outcome::kNeedsCode;
    // Read before Remember stores, which the compiler cannot tell from the entry.
    RuntimeObject* found = entry.value.get();
    Remember(index, text.text);
    *value = found;
    return Outcome::kFound;
  }
  return Outcome::kMissing;
}

bool Dictionary::ReplaceFound(RuntimeObject* key, RuntimeObject* value) {
  int32_t index = Recall(TextKey(static_cast<StringBox*>(key)->value.get()));
  if (index == kNone) return false;
  // The replaced value is let go once nothing more reads the table.
  RuntimeObject* replaced = std::exchange(entries_[index].value, Adopt(RetainedInline(value))).Detach();
  UnlockObjectInline(replaced);
  return true;
}

void Dictionary::Store(RuntimeObject* key, RuntimeObject* value, Holds* holds) {
  TextKey text(key);
  // The caller may have borrowed both from an entry that the search removes.
  Ref<> heldKey(key), heldValue(value);
  Search search = Find(key, text, holds);
  if (search.outcome == Outcome::kRaised) return;
  if (search.outcome == Outcome::kFound) return std::swap(entries_[search.index].value, heldValue);

  if (entries_.size() == Capacity() && !Reserve(entries_.size() + 1)) {
    return RaiseExceptionClass(OutOfMemoryExceptionClass());
  }
  entries_.push_back({.shortText = text.AsShortText(),
                      .text = text.text,
                      .value = std::move(heldValue),
                      .key = std::move(heldKey),
                      .hash = search.hash});
  Link(entries_.size() - 1);
  found_ = entries_.size() - 1;
  foundAt_ = ++changes_;
  foundText_ = text.text;
  if (!binCountIsSet_ && shownBinCount_ < kLastShownBinCount && std::ssize(entries_) > shownBinCount_ * 3 / 4) {
    ResizeBinArray(0);
  }
}

Dictionary::Outcome Dictionary::Remove(RuntimeObject* key) {
  TextKey text(key);
  Search search = Find(key, text);
  if (search.outcome != Outcome::kFound) return search.outcome;

  int32_t last = entries_.size() - 1;
  Unlink(SlotOf(search.index));
  Entry removed = std::move(entries_[search.index]);
  if (search.index != last) {
    SlotOf(last).index = search.index;
    entries_[search.index] = std::move(entries_[last]);
  }
  entries_.pop_back();
  ++changes_;
  if (Capacity() > kFirstBinCount && entries_.size() < Capacity() / 8) Reserve(entries_.size() * 2);
  return Outcome::kFound;
}

void Dictionary::Clear() {
  Dictionary removed = std::exchange(*this, {});
  changes_ = removed.changes_ + 1;
}

void Dictionary::ResizeBinArray(int32_t count) {
  binCountIsSet_ = count > 0;
  shownBinCount_ =
      count > 0 ? count : std::clamp(PrimeAtLeast(entries_.size() * 4 / 3), kFirstBinCount, kLastShownBinCount);
}

}  // namespace duzevu
