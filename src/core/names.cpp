#include "core/names.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <vector>

#include "base/immortal.h"
#include "text/byte_compare.h"

namespace duzevu {
namespace {

// The rows by name, ignoring ASCII case, in open addressing. Every name lives for the whole run, so an entry costs no
// allocation of its own; a full table holds some two thousand.
class RelocIndex {
 public:
  const RelocEntry* Find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    for (size_t slot = Home(name);; slot = (slot + 1) & Mask()) {
      if (!slots_[slot] || EqualIgnoringASCIICase(name, slots_[slot]->name)) return slots_[slot];
    }
  }

  // A row of the same name gives way to this one.
  void Put(const RelocEntry* row) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Rehash(std::max<size_t>(4096, 2 * slots_.size()));
    size_t slot = Home(row->name);
    while (slots_[slot] && !EqualIgnoringASCIICase(row->name, slots_[slot]->name)) slot = (slot + 1) & Mask();
    count_ += !slots_[slot];
    slots_[slot] = row;
  }

  bool IsEmpty() const { return count_ == 0; }

 private:
  size_t Mask() const { return slots_.size() - 1; }

  size_t Home(std::string_view name) const {
    uint64_t hash = 0;
    for (char byte : name) hash = hash * 31 + (byte & 0xDF);  // folds more than case, which costs only a probe
    return (hash * 0x9E3779B97F4A7C15) >> (64 - std::countr_zero(slots_.size()));
  }

  void Rehash(size_t size) {
    std::vector<const RelocEntry*> old = std::exchange(slots_, std::vector<const RelocEntry*>(size));
    count_ = 0;
    for (const RelocEntry* row : old) {
      if (row) Put(row);
    }
  }

  std::vector<const RelocEntry*> slots_;  // a power of two of them, at most three quarters used
  size_t count_ = 0;
};

const TokenTable* sTokenTable = nullptr;
Immortal<std::deque<RelocEntry>> sDynamicRelocTable;
Immortal<RelocIndex> sIndex;

// A row that waits, or a source that enters its rows when its turn comes.
struct LaterRows {
  RelocEntry row;
  void (*enter)(const void* source) = nullptr;
  const void* source = nullptr;
};

// Start-up queues each built-in class as one source, which spares copying its thousands of rows.
Immortal<std::vector<LaterRows>> sLaterEntries;

// Enters the rows that wait, in their order, so that the table reads as if each had been added at once.
void EnterLaterEntries() {
  if (sLaterEntries->empty()) [[likely]] {
    return;
  }
  for (const LaterRows& later : std::exchange(*sLaterEntries, {})) {
    if (later.enter) {
      later.enter(later.source);
    } else {
      AddRelocEntry(later.row.name, later.row.code);
    }
  }
}

RelocIndex& GetRelocEntryIndex() {
  if (sIndex->IsEmpty()) {
    for (const RelocEntry& row : sTokenTable->rows) {
      if (row.name) sIndex->Put(&row);
    }
  }
  return *sIndex;
}

}  // namespace

void InstallTokenTable(const TokenTable& table) { sTokenTable = &table; }

std::span<const char* const> Keywords() { return sTokenTable->keywords; }

const RelocEntry* resolveRelocEntry(const StringMapKey& name) {
  EnterLaterEntries();
  return GetRelocEntryIndex().Find(name.Bytes());
}

void AddRelocEntry(const char* name, RuntimeCode code) {
  if (!code) return;
  EnterLaterEntries();
  if (const RelocEntry* oldEntry = resolveRelocEntry(name ? name : "")) {
    return Require(code == oldEntry->code, "functionPtr == oldEntry->code");
  }
  sDynamicRelocTable->push_back({name, code});
  if (name) sIndex->Put(&sDynamicRelocTable->back());
}

void AddRelocEntryLater(const char* name, RuntimeCode code) {
  if (code) sLaterEntries->push_back({{name, code}});
}

void AddRelocEntriesLater(void (*enter)(const void* source), const void* source) {
  sLaterEntries->push_back({{}, enter, source});
}

void ReplaceRelocEntry(const char* name, RuntimeCode code) {
  const RelocEntry* known = resolveRelocEntry(name);
  if (!known || !code) return AddRelocEntry(name, code);
  for (RelocEntry& row : *sDynamicRelocTable) {
    if (&row == known) row.code = code;
  }
}

int32_t GetRelocEntryTableSize() {
  EnterLaterEntries();
  return kStaticRelocEntryCount + sDynamicRelocTable->size();
}

const RelocEntry* GetRelocEntry(int32_t index) {
  EnterLaterEntries();
  if (!Verify(index >= 0 && index < GetRelocEntryTableSize(), "0")) return nullptr;
  if (index < kStaticRelocEntryCount) return &sTokenTable->rows[index];
  return &(*sDynamicRelocTable)[index - kStaticRelocEntryCount];
}

}  // namespace duzevu
