// The table through which compiled code and plug-ins reach the library's functions by name.

#ifndef DUZEVU_NAMES_H
#define DUZEVU_NAMES_H

#include "duzevu/api.h"

typedef struct RelocEntry {
  const char* name;
  RuntimeCode code;
  // For plug-in calls, two-bit size codes of the result and the parameters above the convention number 5; else 0.
  uint32_t callingConvention;
  uint32_t reserved;
} RelocEntry;

enum { kKeywordCount = 88, kFirstKeywordToken = 257, kStaticRelocEntryCount = 685 };

typedef struct TokenTable {
  const char* keywords[kKeywordCount];  // the language's keywords, in the order of their token numbers
  const char* terminator[8];            // null
  RelocEntry rows[kStaticRelocEntryCount];
} TokenTable;

// The keywords and the fixed rows, which rows added at run time follow.
DUZEVU_API const TokenTable tokentable;

#endif
