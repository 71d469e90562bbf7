// Real files for tests.

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace duzevu {

// A new empty folder that goes away with all it holds.
class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Empty when the file cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Makes the folders that are missing.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// Something that the build made: "libduzevu.so", "examples/tour", or "tests/NAME" for tests/support/programs/NAME.cpp.
std::filesystem::path Built(std::string_view name);

}  // namespace duzevu
