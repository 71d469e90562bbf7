// Finding the functions that Declare statements name.

#include <map>

#include "base/immortal.h"
#include "duzevu/declares.h"
#include "files/items/path_text.h"
#include "platform/files/user_folders.h"
#include "platform/processes/process.h"
#include "platform/processes/shared_library.h"
#include "text/string_map.h"

namespace duzevu {
namespace {

template <class V>
using ExactNameMap = std::map<std::string, V, std::less<>>;

struct DeclaredLibrary {
  SharedLibrary code;
  bool isBundle = false;
  ExactNameMap<RuntimeCode> functions;
};

// Failures are entered too.
Immortal<ExactNameMap<DeclaredLibrary>> sLibraries;

SharedLibrary FindBundle(const std::string& name, const std::filesystem::path& executableFolder) {
  if (name.starts_with('/')) return SharedLibrary::OpenBundle(name);
  if (auto bundle = SharedLibrary::OpenBundle(executableFolder / name)) return bundle;
  const std::filesystem::path domains[] = {HomeFolder(), "/", "/System"};
  for (const std::filesystem::path& domain : domains) {
    if (domain.empty()) continue;
    for (const char* suffix : {"", ".framework"}) {
      if (auto bundle = SharedLibrary::OpenBundle(domain / "Library/Frameworks" / (name + suffix))) return bundle;
    }
  }
  return {};
}

DeclaredLibrary FindLibrary(const std::string& name) {
  if (auto library = SharedLibrary::Open(name)) return {library};
  std::string folder = std::filesystem::path(ExecutablePath()).parent_path().native() + '/';
  if (auto library = SharedLibrary::Open(folder + name)) return {library};
  return {FindBundle(name, folder), true};
}

RuntimeCode FindFunction(const DeclaredLibrary& library, const std::string& name) {
  void* function = library.code.Find(name);
  if (!function && !library.isBundle && name.starts_with('_')) function = library.code.Find(name.substr(1));
  return reinterpret_cast<RuntimeCode>(function);
}

template <class V, class Find>
V& Remembered(ExactNameMap<V>& answers, stringStorage* name, Find find) {
  StringMapKey key(name);
  if (auto known = answers.find(key.Bytes()); known != answers.end()) return known->second;
  std::string text(key.Bytes());
  return answers.emplace(text, find(text)).first->second;
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

RuntimeCode LoadFunctionPointerFromLibrary(stringStorage* function, stringStorage* library) {
  // The loader would have a "?" for what the name's encoding cannot read, and so find another library.
  if (!ConvertWholeForFileSystem(string(library))) return nullptr;
  DeclaredLibrary& found = Remembered(*sLibraries, library, FindLibrary);
  return Remembered(found.functions, function, [&](const std::string& name) { return FindFunction(found, name); });
}

uint8_t IsFunctionAvailable(RuntimeObject*, stringStorage* function, stringStorage* library) {
  return LoadFunctionPointerFromLibrary(function, library) != nullptr;
}
