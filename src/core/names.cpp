#include "core/names.h"

#include <deque>

#include "base/immortal.h"

namespace duzevu {
namespace {

const TokenTable* sTokenTable = nullptr;
Immortal<std::deque<RelocEntry>> sDynamicRelocTable;

Immortal<StringMap<const RelocEntry*>> sIndex(4096);

StringMap<const RelocEntry*>& GetRelocEntryIndex() {
  if (sIndex->Count() == 0) {
    for (const RelocEntry& row : sTokenTable->rows) {
      if (row.name) sIndex->AddEntry(string(row.name, kEncodingUTF8), &row);
    }
  }
  return *sIndex;
}

}  // namespace

void InstallTokenTable(const TokenTable& table) { sTokenTable = &table; }

std::span<const char* const> Keywords() { return sTokenTable->keywords; }

const RelocEntry* resolveRelocEntry(const StringMapKey& name) {
  const RelocEntry** row = GetRelocEntryIndex().GetEntry(name);
  return row ? *row : nullptr;
}

void AddRelocEntry(const char* name, RuntimeCode code) {
  if (!code) return;
  if (const RelocEntry* oldEntry = resolveRelocEntry(name ? name : "")) {
    return Require(code == oldEntry->code, "functionPtr == oldEntry->code");
  }
  sDynamicRelocTable->push_back({name, code});
  if (name) sIndex->AddEntry(string(name, kEncodingUTF8), &sDynamicRelocTable->back());
}

void ReplaceRelocEntry(const char* name, RuntimeCode code) {
  const RelocEntry* known = resolveRelocEntry(name);
  if (!known || !code) return AddRelocEntry(name, code);
  for (RelocEntry& row : *sDynamicRelocTable) {
    if (&row == known) row.code = code;
  }
}

int32_t GetRelocEntryTableSize() { return kStaticRelocEntryCount + sDynamicRelocTable->size(); }

const RelocEntry* GetRelocEntry(int32_t index) {
  if (!Verify(index >= 0 && index < GetRelocEntryTableSize(), "0")) return nullptr;
  if (index < kStaticRelocEntryCount) return &sTokenTable->rows[index];
  return &(*sDynamicRelocTable)[index - kStaticRelocEntryCount];
}

}  // namespace duzevu
