#include "plugins/loader.h"

#include <cstring>
#include <set>
#include <string>

#include "base/byte_order.h"
#include "core/definitions/registry.h"
#include "core/exceptions/raise.h"
#include "duzevu/resource_forks.h"
#include "platform/devices/standard_streams.h"
#include "platform/files/listing.h"
#include "platform/files/resource_file.h"
#include "platform/processes/shared_library.h"
#include "plugins/class_building.h"

namespace duzevu {
namespace {

using PluginEntry = void (*)(PluginResolverProc);

constexpr char kEntrySymbol[] = "ZADAPluginMain";
// The windowed edition of this library, which may lie among the plug-ins.
constexpr char kFrameworkName[] = "kxframework.dylib";
constexpr int32_t kMaxAliasDepth = 64;
constexpr int32_t kFragmentArchitectureError = -2823;

// What the item leads to, when that is of the kind.
std::optional<CatalogItem> Resolved(CatalogItem item, ItemStatus::Kind kind) {
  for (int32_t depth = 0; depth <= kMaxAliasDepth; ++depth) {
    auto status = StatItem(item);
    if (status && status->kind == kind) return item;
    if (!status || status->kind != ItemStatus::kAlias) break;
    item = AliasTarget(item).value_or(CatalogItem());
  }
  return std::nullopt;
}

std::optional<CatalogItem> FindPluginFolder(const CatalogItem& application) {
  auto beside = Resolved(application.Sibling("lib"), ItemStatus::kFolder);
  return beside ? beside : Resolved(application.Parent().Sibling("Frameworks"), ItemStatus::kFolder);
}

// Null for a file that is no plug-in.
PluginEntry OpenPlugin(const CatalogItem& file) {
  if (strcasestr(file.Name().c_str(), kFrameworkName)) return nullptr;
  auto library = SharedLibrary::Open(file.Path(), SharedLibrary::Binding::kNow);
  return reinterpret_cast<PluginEntry>(library.Find(kEntrySymbol));
}

void LoadLibraryPlugins(const CatalogItem& folder) {
  auto listing = ListFolder(folder.Node());
  if (!listing) return;
  // A library may lie there under several names.
  std::set<PluginEntry> called;
  for (const std::string& name : (*listing)->names) {
    auto file = Resolved(folder.Child(name), ItemStatus::kFile);
    PluginEntry entry = file ? OpenPlugin(*file) : nullptr;
    if (!entry || !called.insert(entry).second) continue;
    PluginLoadingScope scope(LoadedPlugin{.name = string(file->Name(), kEncodingUTF8)});
    entry(MachOPluginResolver);
    if (ExceptionPending()) return;
  }
}

}  // namespace

void LoadPlugins(const CatalogItem& application) {
  SetPluginClassFinder([](const string& name) { return FindPluginDefinition(name); });
  if (auto folder = FindPluginFolder(application)) LoadLibraryPlugins(*folder);
  LoadCFMPluginsForMachO();
  FinishLoadedClasses();
}

void LoadCFMPluginsForMachO() {
  if (gApplResFile <= 0) return;
  size_t count = ResourceView(gApplResFile).OfType(FourCharCode("PLCN")).size();
  for (size_t number = 1; number <= count; ++number) {
    gLoadedPlugins->push_front({.resourceFile = gApplResFile});
    WriteOutput(StandardStream::kError, "Error " + std::to_string(kFragmentArchitectureError) + " loading plugin #" +
                                            std::to_string(number) + '\n');
  }
}

}  // namespace duzevu
