// Shared objects that the library needs for one service each (thread switching, the key chain, bundle keys, ICU) are
// opened when that service is first used, so that a program that never uses it does not load them at start-up. A table
// names each function once, and calls go through its pointers:
//
//   #define DUZEVU_SODIUM_FUNCTIONS(X) X(sodium_init) X(randombytes_buf)
//   struct Libsodium {
//     DUZEVU_NEEDED_FUNCTIONS(DUZEVU_SODIUM_FUNCTIONS)
//   };
//   const Libsodium& Sodium() { return Needed<Libsodium>(DUZEVU_SONAME_SODIUM, "The key chain"); }
//
//   Sodium().randombytes_buf(bytes, size);
//
// The first call from any thread loads the table; a library or function that is missing ends the process with a
// message, as the dynamic loader would have at start-up had the library been linked.

#pragma once

namespace duzevu {

// A handle that is never closed.
void* OpenNeededLibrary(const char* name, const char* neededFor);
void* FindNeededFunction(void* library, const char* libraryName, const char* function);

// `name` is the library's, `neededFor` what needs it, as in "The key chain".
template <class Table>
const Table& Needed(const char* name, const char* neededFor) {
  static const Table table = [&] {
    Table made;
    made.Resolve(OpenNeededLibrary(name, neededFor), name);
    return made;
  }();
  return table;
}

}  // namespace duzevu

// The name is taken after expansion: ICU's headers make each of its names a macro for the versioned symbol.
#define DUZEVU_NEEDED_NAME_OF(name) #name
#define DUZEVU_NEEDED_NAME(name) DUZEVU_NEEDED_NAME_OF(name)
#define DUZEVU_NEEDED_MEMBER(function) decltype(&::function) function = nullptr;
#define DUZEVU_NEEDED_RESOLVE(function)               \
  function = reinterpret_cast<decltype(&::function)>( \
      ::duzevu::FindNeededFunction(library, libraryName, DUZEVU_NEEDED_NAME(function)));
#define DUZEVU_NEEDED_FUNCTIONS(FUNCTIONS) \
  FUNCTIONS(DUZEVU_NEEDED_MEMBER)          \
  void Resolve(void* library, const char* libraryName) { FUNCTIONS(DUZEVU_NEEDED_RESOLVE) }
