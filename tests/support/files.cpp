/*
 * Gives tests real files to work with. The two classes change the machine when constructed and
 * undo it when destroyed, so their scope decides how long a folder or a size limit lasts. The free
 * functions read and write whole files, open a resource file and find paths in the build and
 * source trees.
 */
#include "support/files.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "platform/files/resource_file.h"

namespace duzevu {

TemporaryFolder::TemporaryFolder() {
  std::string name = std::filesystem::temp_directory_path() / "duzevu-XXXXXX";
  // mkdtemp overwrites the X's in this buffer with the name it chose, so path_ can be taken only
  // afterwards.
  Require(mkdtemp(name.data()), "mkdtemp");
  path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
  // Without an error code remove_all could throw, and an exception leaving a destructor ends the
  // process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

FileSizeLimit::FileSizeLimit(size_t bytes) {
  // By default this signal kills the process; only when it is ignored does the write return EFBIG.
  std::signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &before_);
  // Only the soft limit drops. An unprivileged process could not raise a lowered hard limit again
  // in the destructor.
  rlimit limit = {bytes, before_.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return std::move(bytes).str();
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

bool OpenResourcesHolding(const TemporaryFolder& folder, Resource resource) {
  CatalogItem file = folder.Item("resources");
  if (CreateResourceFork(file, 1, 2) != kFileOK) return false;
  FileResult<ResourceFileNumber> fork = OpenResourceFork(file, ResourceAccess::kWriteIfAllowed);
  return fork && ResourceView(*fork).Add(std::move(resource));
}

std::filesystem::path Built(std::string_view name) { return std::filesystem::path(DUZEVU_BUILD_FOLDER) / name; }

std::string HostileInput(std::string_view name) {
  std::string bytes = ReadWholeFile(std::filesystem::path(DUZEVU_SOURCE_FOLDER) / "tests/support/hostile" / name);
  // An empty file counts as missing.
  EXPECT_FALSE(bytes.empty()) << "no hostile input " << name;
  return bytes;
}

}  // namespace duzevu
