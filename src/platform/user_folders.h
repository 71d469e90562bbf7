#pragma once

#include <filesystem>

namespace duzevu {

// $HOME, else the account's home; empty when there is neither.
std::filesystem::path HomeFolder();

// $XDG_DATA_HOME, else ~/.local/share. It may not exist yet.
std::filesystem::path UserDataFolder();

}  // namespace duzevu
