/*
 * Each folder is sought first in an environment variable, then beneath the home folder, and an
 * empty path passes through every step to mean that no home is known. NamedUserFolder builds on
 * the configuration folder found that way and reads the user's choice from a file in it.
 */
#include "platform/files/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "platform/files/open_file.h"

namespace duzevu {
namespace {

// A relative path would depend on the working folder, so it counts as unset.
std::filesystem::path FolderFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? value : "";
}

std::filesystem::path InHome(const std::string& name) {
  auto home = HomeFolder();
  return home.empty() ? home : home / name;
}

std::filesystem::path BaseFolder(const char* variable, const char* usualName) {
  auto folder = FolderFromEnvironment(variable);
  return folder.empty() ? InHome(usualName) : folder;
}

}  // namespace

std::filesystem::path HomeFolder() {
  if (auto home = FolderFromEnvironment("HOME"); !home.empty()) return home;
  // getpwuid gives storage that a later call may overwrite; the name is copied into a path at
  // once.
  const passwd* account = getpwuid(getuid());
  return account ? account->pw_dir : "";
}

std::filesystem::path UserDataFolder() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path UserConfigurationFolder() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path UserCacheFolder() { return BaseFolder("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path NamedUserFolder(const std::string& key, const char* usualName) {
  constexpr std::string_view kHome = "$HOME/";
  std::string assignment = "XDG_" + key + "_DIR=", folder;
  auto configuration = UserConfigurationFolder();
  // Empty only when there is no home either, so the usual name could not be placed.
  if (configuration.empty()) return {};
  std::istringstream lines(ReadFileAtPath(configuration / "user-dirs.dirs").value_or(""));
  for (std::string line; std::getline(lines, line);) {
    // The loop goes on after a match, so a later assignment replaces an earlier one, as in a
    // shell.
    if (line.starts_with(assignment)) std::istringstream(line.substr(assignment.size())) >> std::quoted(folder);
  }
  if (folder.starts_with('/')) return folder;
  // The file is shell text, in which "$HOME" alone is the home folder itself.
  if (folder + '/' == kHome) return HomeFolder();
  // "$HOME/Desk" gives "Desk" within the home; a missing entry or other relative text gives the
  // usual name.
  return InHome(folder.starts_with(kHome) ? folder.substr(kHome.size()) : usualName);
}

}  // namespace duzevu
