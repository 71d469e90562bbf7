// What happens when an invariant breaks. There are two strengths: a report (Report, Verify), after which the caller
// goes on as well as it can, and a fatal assertion (Fatal, Require). Neither is for failures that a program can expect;
// those raise an exception or leave an error code.

#pragma once

#include <cstdint>

namespace duzevu {

// As a default argument, the place of the call.
struct SourceLine {
  constexpr SourceLine(const char* file = __builtin_FILE(), int32_t line = __builtin_LINE()) : file(file), line(line) {}
  const char* file;
  int32_t line;
};

// A second receiver of reports, after standard error.
class AssertDelegate {
 public:
  virtual int32_t AssertFired(const char* file, int32_t line, const char* condition, const char* message) = 0;

 protected:
  ~AssertDelegate() = default;
};

// Null removes the delegate.
void InstallAssertDelegate(AssertDelegate* delegate);
AssertDelegate* GetCurrentAssertDelegate();

// Prints a report on standard error, passes it to the delegate, and returns the delegate's answer (0 without one).
// Null texts count as empty. The code and the severity change nothing.
int32_t DisplayRuntimeErrorAlert(int16_t code, int16_t severity, const char* file, int32_t line, const char* condition,
                                 const char* message);

// Reports that `condition` does not hold, and returns.
[[gnu::cold]] void Report(const char* condition, const char* message = "", SourceLine where = {});

// Prints that `condition` does not hold, and aborts.
[[noreturn, gnu::cold]] void Fatal(const char* condition, SourceLine where = {});

// Reports unless `holds`, which is also the result: `if (!Verify(item, "item")) return;`.
inline bool Verify(bool holds, const char* condition, const char* message = "", SourceLine where = {}) {
  if (!holds) Report(condition, message, where);
  return holds;
}

// Aborts unless `holds`.
inline void Require(bool holds, const char* condition, SourceLine where = {}) {
  if (!holds) Fatal(condition, where);
}

}  // namespace duzevu
