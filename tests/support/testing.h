// What nearly every test needs. Tests run with the library started, a temporary HOME and TMPDIR, and one process each.
// A run-time error report that no ReportCatcher expects fails the test.

#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/code.h"
#include "base/errors.h"
#include "class_of_definition.h"
#include "core/definitions/registry.h"
#include "host/host.h"

namespace duzevu {

using namespace std::string_literals;
using namespace std::string_view_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// UTF-8 source text, tagged so or converted to another encoding.
string Text(std::string_view utf8, TextEncoding encoding = kEncodingUTF8);

// A text in UTF-8, for comparing with a literal.
std::string UTF8Of(const string& text);

// The result of an exported function, released: in UTF-8, or byte for byte.
inline std::string TakeText(stringStorage* result) { return UTF8Of(string::Adopt(result)); }
inline std::string TakeBytes(stringStorage* result) { return std::string(string::Adopt(result).Bytes()); }

// The elements of a String array, in UTF-8.
std::vector<std::string> TextsOf(RuntimeArray* array);

// The class name of the exception that the body raises; empty when it raises none.
template <class Body>
std::string Raised(Body body) {
  return host::ClassNameOf(host::Try(body).get());
}

// Collects the reports made while it lives, each as "condition: message".
class ReportCatcher final : AssertDelegate {
 public:
  ReportCatcher() : outer_(GetCurrentAssertDelegate()) { InstallAssertDelegate(this); }
  ~ReportCatcher() { InstallAssertDelegate(outer_); }

  // The reports since the last call.
  std::vector<std::string> Take() { return std::exchange(reports_, {}); }

 private:
  int32_t AssertFired(const char*, int32_t, const char* condition, const char* message) override;

  AssertDelegate* outer_;
  std::vector<std::string> reports_;
};

// Fails the test unless as many objects live at its end as at its start. The leak sanitizer cannot tell, because every
// object stays on the live-object list.
class ObjectLeakCheck {
 public:
  ~ObjectLeakCheck() { EXPECT_EQ(RuntimeDebugObjectCount(), start_) << "live objects"; }

 private:
  int32_t start_ = RuntimeDebugObjectCount();
};

// A tracer attached to the library while it lives: every probe's semaphore stands raised, as a tracer raises those it
// listens to, so that each probe site works out its arguments and the library takes the ways that a tracer must see.
// No probe fires anything while no tracer is really there. They nest.
class TracerAttached {
 public:
  TracerAttached() { Raise(1); }
  ~TracerAttached() { Raise(-1); }
  TracerAttached(const TracerAttached&) = delete;
  TracerAttached& operator=(const TracerAttached&) = delete;

 private:
  static void Raise(int step);
};

inline void PrintTo(const string& text, std::ostream* out) { *out << testing::PrintToString(UTF8Of(text)); }

}  // namespace duzevu
