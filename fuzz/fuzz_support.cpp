#include "fuzz_support.h"

#include <cstdlib>
#include <fstream>

#include "base/errors.h"

namespace duzevu::fuzz {
namespace {

namespace fs = std::filesystem;

class Quiet final : public AssertDelegate {
  int32_t AssertFired(const char*, int32_t, const char*, const char*) override { return 0; }
};

fs::path MakeScratch() {
  std::string pattern = (fs::temp_directory_path() / "duzevu-fuzz-XXXXXX").native();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

}  // namespace

const fs::path& Scratch() {
  // Never destroyed, so that the removal at exit still has it.
  static const fs::path* path = [] {
    auto* made = new fs::path(MakeScratch());
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Scratch(), ignored);
    });
    return made;
  }();
  return *path;
}

fs::path WriteScratchFile(std::string_view name, std::string_view bytes) {
  fs::path path = Scratch() / "files" / name;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
  return path;
}

Ref<FolderItemObject> ScratchItem(std::string_view name, std::string_view bytes) {
  string path(WriteScratchFile(name, bytes).native(), kEncodingUTF8);
  return Adopt(RuntimeGetFolderItem(path.get(), kPathTypeShell));
}

void Seeds::Add(std::initializer_list<std::string_view> parts) {
  std::string bytes;
  for (std::string_view part : parts) bytes += part;
  fs::create_directories(folder_);
  std::ofstream(folder_ / ("seed-" + std::to_string(++count_)), std::ios::binary).write(bytes.data(), bytes.size());
}

namespace {

// A temporary HOME, as the tests have. Reports of broken invariants are not shown: refusing hostile input with a report
// is fine, and a fault shows as a crash.
void Prepare() {
  fs::create_directories(Scratch() / "home" / "tmp");
  setenv("HOME", (Scratch() / "home").c_str(), true);
  setenv("TMPDIR", (Scratch() / "home" / "tmp").c_str(), true);
  for (auto name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "LANGUAGE"}) unsetenv(name);
  setenv("LC_ALL", "en_US.UTF-8", true);
  static Quiet quiet;
  InstallAssertDelegate(&quiet);
}

}  // namespace

uint8_t Input::Byte() {
  if (rest_.empty()) return 0;
  uint8_t byte = rest_.front();
  rest_.remove_prefix(1);
  return byte;
}

int32_t Input::Int32() {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
  return static_cast<int32_t>(value);
}

std::string_view Input::Text() {
  size_t end = rest_.find('\0');
  std::string_view text = rest_.substr(0, end);
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  return text;
}

}  // namespace duzevu::fuzz

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*test)(const uint8_t* data, size_t size));

// The fuzzer runs beneath the library's start, as a program's main does, so that raising finds every handler. With
// DUZEVU_FUZZ_SEEDS naming a folder, the target writes its seeds there instead.
int main(int argc, char** argv) {
  using namespace duzevu::fuzz;
  Prepare();
  return duzevu::host::WithRuntime(
      [&] {
        if (const char* folder = getenv("DUZEVU_FUZZ_SEEDS")) {
          Seeds seeds(folder);
          Protected([&] { kTarget.makeSeeds(seeds); });
          return 0;
        }
        return LLVMFuzzerRunDriver(&argc, &argv, [](const uint8_t* data, size_t size) {
          Input input(data, size);
          Protected([&] { kTarget.exercise(input); });
          return 0;
        });
      },
      kTarget.start);
}
