// Looking code up by its link name, ignoring case: the fixed rows of `tokentable`, then those added at run time.

#pragma once

#include <span>

#include "duzevu/names.h"
#include "text/string_map.h"

namespace duzevu {

// Hands the core the fixed table, which names functions of every layer. Called once, as the library loads.
void InstallTokenTable(const TokenTable& table);
// The language's keywords; the first has the token number kFirstKeywordToken.
std::span<const char* const> Keywords();

// The row of that name, or null.
const RelocEntry* resolveRelocEntry(const StringMapKey& name);

// The name must live for the whole run. Null code is ignored; other code for a known name is a fatal assertion.
void AddRelocEntry(const char* name, RuntimeCode code);
// The same, entered before the table is next read or changed: registering the built-in classes brings well over a
// thousand names, which most runs never look up.
void AddRelocEntryLater(const char* name, RuntimeCode code);
// Queues a source of rows among the rows that wait: when its turn comes, `enter` adds its rows with AddRelocEntry. So
// the source must stay as it is until then.
void AddRelocEntriesLater(void (*enter)(const void* source), const void* source);
// The same, but a name that was added before takes the new code.
void ReplaceRelocEntry(const char* name, RuntimeCode code);

int32_t GetRelocEntryTableSize();
// An index outside the table is reported and gives null.
const RelocEntry* GetRelocEntry(int32_t index);

}  // namespace duzevu
