// Shared objects opened while the program runs. A SharedLibrary is never closed; a handle from OpenLibraryByLooseName
// is its caller's to close. Their symbols stay their own.

#pragma once

#include <filesystem>
#include <string>

namespace duzevu {

class SharedLibrary {
 public:
  // With kNow, a library that lacks a symbol is refused instead of ending the process at its first use.
  enum class Binding { kLazy, kNow };

  // None.
  SharedLibrary() = default;
  // A name without "/" is looked for where the dynamic loader looks.
  static SharedLibrary Open(const std::string& name, Binding binding = Binding::kLazy);
  // A bundle is a folder X or X.framework that holds the shared object X.
  static SharedLibrary OpenBundle(const std::filesystem::path& folder);

  explicit operator bool() const { return handle_; }
  // The symbol of the library or of one that it needs; null for none and without a library.
  void* Find(const std::string& symbol) const;

 private:
  void* handle_ = nullptr;
};

// Tries the name, the name with ".so", the links from it, and then the paths that the loader's cache lists for a
// library whose name holds it. A handle for CloseLibrary, or null when none opens.
void* OpenLibraryByLooseName(const std::string& name);
// The loader's result: 0 once closed; not 0 for a null handle.
int CloseLibrary(void* library);

}  // namespace duzevu
