/*
 * Copies built plug-ins into a folder laid out like a program's and loads them from there.
 */
#include "support/plugins.h"

#include "plugins/loader.h"
#include "support/files.h"

namespace duzevu {

void InstallPlugin(const std::string& name, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  // Throws when the path already exists, so a name can be installed only once in each folder.
  std::filesystem::copy_file(Built("tests/plugins/" + name + ".so"), path);
}

void LoadTestPlugins(std::initializer_list<std::string> names) {
  TemporaryFolder folder;
  for (const std::string& name : names) InstallPlugin(name, folder / "lib" / (name + ".so"));
  // Nothing creates "program"; the item only names a place beside the "lib" folder just filled.
  LoadPlugins(folder.Item("program"));
}

}  // namespace duzevu
