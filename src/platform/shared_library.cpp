/*
 * Wraps dlopen and dlsym, and gives an empty library or a null symbol for a name that holds a zero
 * byte.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace duzevu {
namespace {

// The loader would stop at a zero byte, and so answer for another name.
bool IsWholeName(const std::string& name) { return name.find('\0') == std::string::npos; }

}  // namespace

SharedLibrary SharedLibrary::Open(const std::string& name, Binding binding) {
  SharedLibrary library;
  int mode = (binding == Binding::kNow ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL;
  if (IsWholeName(name)) library.handle_ = dlopen(name.c_str(), mode);
  return library;
}

SharedLibrary SharedLibrary::OpenBundle(const std::filesystem::path& folder) {
  // A trailing slash leaves no file name, so "/a/Foo.framework/" is tried again as
  // "/a/Foo.framework", which opens "/a/Foo.framework/Foo". A bare root ends the recursion.
  if (!folder.has_filename()) return folder.has_relative_path() ? OpenBundle(folder.parent_path()) : SharedLibrary();
  return Open(folder / (folder.extension() == ".framework" ? folder.stem() : folder.filename()));
}

void* SharedLibrary::Find(const std::string& symbol) const {
  return handle_ && IsWholeName(symbol) ? dlsym(handle_, symbol.c_str()) : nullptr;
}

}  // namespace duzevu
