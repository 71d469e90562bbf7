#include "base/errors.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace duzevu {
namespace {

constexpr int16_t kBrokenInvariant = 131;
constexpr int16_t kSeverity = 4;

class ConsoleAssert final : public AssertDelegate {
 public:
  int32_t AssertFired(const char* file, int32_t line, const char* condition, const char* message) override {
    std::fprintf(stderr,
                 "Runtime Error\nPlease report what caused this error along with the information below.\n"
                 "%s: %d\nFailure Condition: %s\n%s",
                 file, line, condition, message);
    std::fflush(stderr);
    return 1;
  }
};

AssertDelegate* sDelegate = nullptr;

}  // namespace

void InstallAssertDelegate(AssertDelegate* delegate) { sDelegate = delegate; }

AssertDelegate* GetCurrentAssertDelegate() { return sDelegate; }

int32_t DisplayRuntimeErrorAlert(int16_t, int16_t, const char* file, int32_t line, const char* condition,
                                 const char* message) {
  for (const char** text : {&file, &condition, &message}) {
    if (!*text) *text = "";
  }
  ConsoleAssert().AssertFired(file, line, condition, message);
  return sDelegate ? sDelegate->AssertFired(file, line, condition, message) : 0;
}

void Report(const char* condition, const char* message, SourceLine where) {
  DisplayRuntimeErrorAlert(kBrokenInvariant, kSeverity, where.file, where.line, condition, message);
}

void Fatal(const char* condition, SourceLine where) {
  std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", where.file, static_cast<unsigned>(where.line), condition);
  std::abort();
}

}  // namespace duzevu
