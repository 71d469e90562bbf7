#include <cstdlib>
#include <sstream>

#include "support/files.h"
#include "support/plugins.h"
#include "support/process.h"
#include "support/testing.h"

namespace duzevu {
namespace {

// The soak program, from a folder that holds its plug-ins, with its temporary files in another.
std::vector<std::string> Command(const TemporaryFolder& folder, const TemporaryFolder& temporary, int rounds) {
  std::filesystem::copy_file(Built("tests/soak"), folder / "soak");
  InstallPlugin("sqlite", folder / "lib" / "sqlite.so");
  std::filesystem::copy_file(Built("examples/lib/tally.so"), folder / "lib" / "tally.so");
  std::vector<std::string> command = {"env", "TMPDIR=" + temporary.Path().string()};
#ifdef __SANITIZE_ADDRESS__
  // The address sanitizer holds freed blocks back to catch late uses, 256 MiB of them unless told otherwise, and
  // resident memory would grow until that is full.
  const char* outer = std::getenv("ASAN_OPTIONS");
  command.push_back("ASAN_OPTIONS="s + (outer ? outer + ":"s : "") + "quarantine_size_mb=1");
#endif
  command.insert(command.end(), {folder / "soak", std::to_string(rounds)});
  return command;
}

#ifdef __SANITIZE_ADDRESS__
constexpr int kRounds = 150;
#else
constexpr int kRounds = 400;
#endif

// The allocator keeps some freed pages and the heap's top moves with the last block in use, so resident memory may
// differ by a little without anything lost. A round that kept a thread's stack, a volume's blocks or a socket's
// buffers would pass this many times over.
constexpr uint64_t kResidentSlack = 1 << 20;

// Many rounds of threads, a timer, a server and its clients, a volume, text, variants, a Dictionary, exceptions and
// database queries leave as many objects, descriptors and about as much memory as the first round did.
TEST(Soak, ManyRoundsLeaveNothingBehind) {
  TemporaryFolder folder, temporary;
  ProcessResult result = RunProcess(Command(folder, temporary, kRounds));
  EXPECT_TRUE(std::filesystem::is_empty(temporary.Path())) << "files left in the temporary folder";
  EXPECT_EQ(result.errors, "");
  ASSERT_EQ(result.status, 0) << result.output;

  std::istringstream lines(result.output);
  std::map<std::string, std::pair<uint64_t, uint64_t>> measured;
  for (std::string name; lines >> name;) lines >> measured[name].first >> measured[name].second;
  ASSERT_THAT(measured, testing::SizeIs(3)) << result.output;
  EXPECT_EQ(measured["objects"].second, measured["objects"].first);
  EXPECT_EQ(measured["descriptors"].second, measured["descriptors"].first);
  auto [before, after] = measured["resident"];
  EXPECT_GT(before, 0u);
  EXPECT_LE(after, before + kResidentSlack) << "resident bytes grew by " << after - before;
}

}  // namespace
}  // namespace duzevu
