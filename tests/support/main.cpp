/*
 * Runs all tests away from the user's own settings: home and temporary folders are scratch ones,
 * the locale is fixed, and a fired assertion fails the current test.
 */
#include <cstdlib>

#include "support/files.h"
#include "support/testing.h"

namespace duzevu {
namespace {

class FailOnReport final : public AssertDelegate {
  int32_t AssertFired(const char* file, int32_t line, const char* condition, const char* message) override {
    ADD_FAILURE_AT(file, line) << "unexpected report: " << condition << ": " << message;
    return 0;
  }
};

}  // namespace
}  // namespace duzevu

int main(int argc, char** argv) {
  using namespace duzevu;
  testing::InitGoogleMock(&argc, argv);

  // Made before TMPDIR changes, so it lies in the outer temporary folder; later TemporaryFolders
  // land in its "tmp", which must already exist for mkdtemp.
  TemporaryFolder home;
  std::filesystem::create_directory(home / "tmp");
  setenv("HOME", home.Path().c_str(), true);
  setenv("TMPDIR", (home / "tmp").c_str(), true);
  for (auto name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "LANGUAGE"}) unsetenv(name);
  setenv("LC_ALL", "en_US.UTF-8", true);

  // Has to outlive the run, since the delegate is installed by pointer.
  FailOnReport failOnReport;
  InstallAssertDelegate(&failOnReport);
  return host::WithRuntime(RUN_ALL_TESTS);
}
