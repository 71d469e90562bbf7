// Reports whose message is a text of any encoding. It reaches standard error and the delegate in UTF-8, as printed text
// reaches the console, so a name in UTF-16 or Mac Roman reads as itself rather than as its first byte or stray bytes.
// Text that cannot be converted keeps its bytes.

#pragma once

#include "base/errors.h"
#include "text/encodings.h"
#include "text/string.h"

namespace duzevu {

inline void Report(const char* condition, const string& message, SourceLine where = {}) {
  Report(condition, UTF8OrBytes(message).CString(), where);
}

inline bool Verify(bool holds, const char* condition, const string& message, SourceLine where = {}) {
  if (!holds) Report(condition, message, where);
  return holds;
}

}  // namespace duzevu
