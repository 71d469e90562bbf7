#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace duzevu {
namespace {

// A relative path would depend on the working folder, so it counts as unset.
std::filesystem::path FolderFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? value : "";
}

}  // namespace

std::filesystem::path HomeFolder() {
  if (auto home = FolderFromEnvironment("HOME"); !home.empty()) return home;
  const passwd* account = getpwuid(getuid());
  return account ? account->pw_dir : "";
}

std::filesystem::path UserDataFolder() {
  if (auto folder = FolderFromEnvironment("XDG_DATA_HOME"); !folder.empty()) return folder;
  auto home = HomeFolder();
  return home.empty() ? home : home / ".local/share";
}

}  // namespace duzevu
