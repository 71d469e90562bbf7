#include "platform/processes/shared_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <string_view>

#include "platform/files/catalog_item.h"
#include "platform/files/item_info.h"
#include "platform/processes/child_process.h"

namespace duzevu {
namespace {

// The loader would stop at a zero byte, and so answer for another name; an empty name it takes for the running program.
bool IsWholeName(const std::string& name) { return !name.empty() && name.find('\0') == std::string::npos; }

// As the kernel allows when it resolves a path itself.
constexpr int kMostLinkHops = 40;

void* OpenPath(const std::string& path) { return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_LAZY); }

// Opens what the links from `path` lead to, each in turn. A relative target lies beside its link.
void* OpenThroughLinks(std::string path) {
  for (int hop = 0; hop < kMostLinkHops; ++hop) {
    auto item = CatalogItem::AtPath(path);
    if (!item) return nullptr;
    auto status = StatItem(*item);
    if (!status) {
      item = CatalogItem::AtPath(path += ".so");
      status = item ? StatItem(*item) : item.Status();
    }
    if (!status || status->kind != ItemStatus::kAlias) return nullptr;
    auto target = AliasTarget(*item);
    if (!target) return nullptr;
    path = target->Path();
    if (void* library = OpenPath(path)) return library;
  }
  return nullptr;
}

// What `ldconfig -p` printed, asked once a run.
const std::string& LoaderCache() {
  static const std::string listing = RunForOutput({"/sbin/ldconfig", "-p"}, true);
  return listing;
}

// The path that a line of the cache gives for a library whose name holds `name`, from `from` on. A line reads
// "\tlibz.so.1 (libc6,x86-64) => /lib/x86_64-linux-gnu/libz.so.1".
void* OpenFromCache(std::string_view listing, std::string_view name) {
  constexpr std::string_view kArrow = "=>", kBlanks = " \t";
  for (size_t found = listing.find(name); found != listing.npos; found = listing.find(name, found + 1)) {
    size_t lineEnd = std::min(listing.find_first_of("\r\n", found), listing.size());
    size_t arrow = listing.find(kArrow, found);
    if (arrow == listing.npos || arrow >= lineEnd) continue;  // the name lies in a path, or the line has no arrow
    std::string_view path = listing.substr(arrow + kArrow.size(), lineEnd - arrow - kArrow.size());
    path.remove_prefix(std::min(path.find_first_not_of(kBlanks), path.size()));
    path = path.substr(0, path.find_last_not_of(kBlanks) + 1);
    if (void* library = OpenPath(std::string(path))) return library;
    if (void* library = OpenThroughLinks(std::string(path))) return library;
    found = lineEnd;
  }
  return nullptr;
}

}  // namespace

SharedLibrary SharedLibrary::Open(const std::string& name, Binding binding) {
  SharedLibrary library;
  int mode = (binding == Binding::kNow ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL;
  if (IsWholeName(name)) library.handle_ = dlopen(name.c_str(), mode);
  return library;
}

SharedLibrary SharedLibrary::OpenBundle(const std::filesystem::path& folder) {
  if (!folder.has_filename()) return folder.has_relative_path() ? OpenBundle(folder.parent_path()) : SharedLibrary();
  return Open(folder / (folder.extension() == ".framework" ? folder.stem() : folder.filename()));
}

void* SharedLibrary::Find(const std::string& symbol) const {
  return handle_ && IsWholeName(symbol) ? dlsym(handle_, symbol.c_str()) : nullptr;
}

void* OpenLibraryByLooseName(const std::string& name) {
  if (!IsWholeName(name)) return nullptr;
  if (void* library = OpenPath(name)) return library;
  if (name.find(".so") == std::string::npos) {
    if (void* library = OpenPath(name + ".so")) return library;
  }
  if (void* library = OpenThroughLinks(name)) return library;
  return OpenFromCache(LoaderCache(), name);
}

// The loader would follow a null handle, which is what a failed look-up gives, and end the program.
int CloseLibrary(void* library) { return library ? dlclose(library) : -1; }

}  // namespace duzevu
