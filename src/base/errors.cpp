#include "base/errors.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string_view>

#include "base/whole_writes.h"

namespace duzevu {
namespace {

constexpr int16_t kBrokenInvariant = 131;
constexpr int16_t kSeverity = 4;

// After whatever the C library still holds for standard error. Nothing is allocated, as memory may be what ran out.
void WriteToError(std::initializer_list<std::string_view> pieces) {
  std::fflush(stderr);
  for (std::string_view piece : pieces) WriteWhole(STDERR_FILENO, piece);
}

// The digits of a line number.
std::string_view Digits(int64_t number, std::span<char, 24> room) {
  return {room.data(),
          static_cast<size_t>(std::to_chars(room.data(), room.data() + room.size(), number).ptr - room.data())};
}

class ConsoleAssert final : public AssertDelegate {
 public:
  int32_t AssertFired(const char* file, int32_t line, const char* condition, const char* message) override {
    char room[24];
    WriteToError({"Runtime Error\nPlease report what caused this error along with the information below.\n", file, ": ",
                  Digits(line, room), "\nFailure Condition: ", condition, "\n", message});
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
  char room[24];
  WriteToError(
      {where.file, ":", Digits(static_cast<uint32_t>(where.line), room), ": failed assertion `", condition, "'\n"});
  std::abort();
}

}  // namespace duzevu
