// Loading the plug-ins of tests/support/plugins/ into the test's own process.

#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace duzevu {

// Copies the plug-in made from NAME.c to that path, making the folders that are missing.
void InstallPlugin(const std::string& name, const std::filesystem::path& path);

// Loads them in the order of their names. Their keys exist only when nothing has looked one up before.
void LoadTestPlugins(std::initializer_list<std::string> names);

}  // namespace duzevu
