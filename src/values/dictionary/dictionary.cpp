#include "values/dictionary/dictionary.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <new>

#include "core/exceptions/exception_classes.h"
#include "core/objects/objects.h"
#include "values/dictionary/text_keys.h"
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
  if (search.outcome == Outcome::kFound) {
    // The caller takes a reference to the value next: its header is fetched while the search returns.
    __builtin_prefetch(entries_[search.index].value.get(), 1);
    Remember(search.index, text.text);
  }
  return search;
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
