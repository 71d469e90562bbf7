#include "files/items/unix_helper.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "files/items/path_text.h"
#include "platform/child_process.h"
#include "platform/file_descriptor.h"
#include "platform/files/catalog_item.h"
#include "platform/files/item_info.h"

namespace duzevu {
namespace {

// As the kernel allows when it resolves a path itself.
constexpr int kMostLinkHops = 40;

std::string Run(std::vector<std::string> arguments, bool collectOutput) {
  std::array<int, 2> ends;
  if (pipe2(ends.data(), O_CLOEXEC) != 0) return {};
  FileDescriptor reading(ends[0]), writing(ends[1]);
  auto child = ChildProcess::Spawn(arguments, {.output = writing.get(), .errors = writing.get()});
  writing = {};
  std::string output;
  if (!child) return output;
  if (collectOutput) {
    char chunk[512];
    for (ssize_t count; (count = read(reading.get(), chunk, sizeof chunk)) > 0;) output.append(chunk, count);
  }
  reading = {};  // a command that goes on writing gets a broken pipe
  child->Wait();
  return output;
}

void* Open(const std::string& path) { return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_LAZY); }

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
    if (void* library = Open(path)) return library;
  }
  return nullptr;
}

// What `ldconfig -p` printed, asked once a run.
const std::string& LoaderCache() {
  static const std::string listing = Run({"/sbin/ldconfig", "-p"}, true);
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
    if (void* library = Open(std::string(path))) return library;
    if (void* library = OpenThroughLinks(std::string(path))) return library;
    found = lineEnd;
  }
  return nullptr;
}

}  // namespace

string UnixHelper::EscapeString(const string& text, const string& characters) {
  std::string_view bytes = text.GetUTF8String().Bytes(), set = characters.Bytes();
  std::string escaped;
  for (char byte : bytes.substr(0, bytes.find('\0'))) {
    if (set.find(byte) != set.npos) escaped += '\\';
    escaped += byte;
  }
  return {escaped, escaped.empty() ? kEncodingASCII : kEncodingUTF8};
}

string UnixHelper::ExecuteShell(const string& command, bool collectOutput) {
  return TextFromFileSystem(Run({"/bin/bash", "-c", ConvertForFileSystem(command)}, collectOutput));
}

void* UnixHelper::LoadLibrary(const string& name) {
  std::string bytes = ConvertForFileSystem(name);
  if (bytes.empty() || HasZeroByte(bytes)) return nullptr;
  if (void* library = Open(bytes)) return library;
  if (bytes.find(".so") == std::string::npos) {
    if (void* library = Open(bytes + ".so")) return library;
  }
  if (void* library = OpenThroughLinks(bytes)) return library;
  return OpenFromCache(LoaderCache(), bytes);
}

int UnixHelper::FreeLibrary(void* library) { return dlclose(library); }

}  // namespace duzevu
