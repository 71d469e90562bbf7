// A registry for self-tests built into the library. This edition registers none and runs none; see tests/.

#pragma once

#include <cstdio>
#include <utility>

namespace duzevu {

class UnitTest {
 public:
  virtual ~UnitTest() = default;
  virtual void Run() = 0;
  virtual void SetUp() {}
  virtual void TearDown() {}

  // The registry owns no test.
  static void RegisterTestCase(UnitTest* test) { test->next_ = std::exchange(cTests, test); }
  static void DeleteAllTests() { cTests = nullptr; }
  static void RunAllTests() {}

  static void _Error(const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s at %s:%d\n", message, file, line);
    std::fflush(stderr);
  }

  // The newest test.
  static inline UnitTest* cTests = nullptr;

 private:
  UnitTest* next_ = nullptr;
};

class TestCaseItself final : public UnitTest {
 public:
  void Run() override {}
};

}  // namespace duzevu
