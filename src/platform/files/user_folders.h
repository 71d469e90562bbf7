// Where the user's own folders lie, after the base-directory rules of the desktop. Nothing here creates a folder.

#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace duzevu {

// $HOME, else the account's home; empty when there is neither.
std::filesystem::path HomeFolder();

// $XDG_DATA_HOME, else ~/.local/share. It may not exist yet.
std::filesystem::path UserDataFolder();
// Likewise $XDG_CONFIG_HOME or ~/.config, and $XDG_CACHE_HOME or ~/.cache.
std::filesystem::path UserConfigurationFolder();
std::filesystem::path UserCacheFolder();

// What the user's "user-dirs.dirs" says for a key such as "DESKTOP", else the folder of the usual name in the home.
std::filesystem::path NamedUserFolder(const std::string& key, const char* usualName);

}  // namespace duzevu
