/*
 * Reads texts from the application's property list through libplist, and looks up functions in the
 * system's frameworks. The list is read once, at the first call of MainBundleText, and kept.
 * gLoadedFrameworks gains an entry for each framework asked for and, where it opened, for each
 * function, found or not, so a name is tried once.
 */
#include "platform/desktop/bundle.h"

#include <plist/plist.h>
#include <strings.h>

#include <filesystem>
#include <map>

#include "base/immortal.h"
#include "platform/files/open_file.h"
#include "platform/processes/needed_library.h"
#include "platform/processes/process.h"
#include "platform/processes/shared_library.h"

namespace duzevu {
namespace {

// clang-format off
#define DUZEVU_PLIST_FUNCTIONS(X) \
  X(plist_dict_get_item) X(plist_from_memory) X(plist_get_node_type) X(plist_get_string_ptr)
// clang-format on

// Loaded when a program first reads a key of its bundle.
struct Libplist {
  DUZEVU_NEEDED_FUNCTIONS(DUZEVU_PLIST_FUNCTIONS)
};

const Libplist& Plist() { return Needed<Libplist>(DUZEVU_SONAME_PLIST, "Reading the bundle's keys"); }

plist_t ReadPropertyList(const std::filesystem::path& path) {
  auto bytes = ReadFileAtPath(path);
  if (!bytes) return nullptr;
  plist_t list = nullptr;
  Plist().plist_from_memory(bytes->data(), bytes->size(), &list);
  return list;
}

plist_t ReadMainBundleKeys() {
  std::filesystem::path folder = std::filesystem::path(ExecutablePath()).parent_path();
  plist_t beside = ReadPropertyList(folder / "Info.plist");
  return beside ? beside : ReadPropertyList(folder.parent_path() / "Info.plist");
}

struct IgnoringCase {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct Framework {
  SharedLibrary library;
  std::map<std::string, void*, IgnoringCase> functions;
};

Immortal<std::map<std::string, Framework, IgnoringCase>> gLoadedFrameworks;

}  // namespace

std::optional<std::string> MainBundleText(const char* key) {
  static const plist_t keys = ReadMainBundleKeys();
  if (!keys) return std::nullopt;
  plist_t value = Plist().plist_dict_get_item(keys, key);
  // A missing key gives a null value, which is not of string type and ends here as well.
  if (Plist().plist_get_node_type(value) != PLIST_STRING) return std::nullopt;
  // The pointer belongs to the list; the returned string holds a copy.
  return Plist().plist_get_string_ptr(value, nullptr);
}

void* GetFrameworkFuncFromName(std::string_view framework, std::string_view function) {
  auto [loaded, isNewFramework] = gLoadedFrameworks->try_emplace(std::string(framework));
  auto& [library, functions] = loaded->second;
  // Opened under the spelling of the first request; later ones that differ in case find this
  // entry.
  if (isNewFramework) library = SharedLibrary::OpenBundle("/System/Library/Frameworks/" + loaded->first);
  if (!library) return nullptr;
  auto [found, isNewFunction] = functions.try_emplace(std::string(function));
  // A null from Find stays in the map as the answer.
  if (isNewFunction) found->second = library.Find(found->first);
  return found->second;
}

}  // namespace duzevu
