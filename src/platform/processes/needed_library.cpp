/*
 * Wraps dlopen and dlsym so that a failure goes to Fatal with a message naming what was missing,
 * which spares the callers of Needed any check for null pointers.
 */
#include "platform/processes/needed_library.h"

#include <dlfcn.h>

#include <string>

#include "base/errors.h"

namespace duzevu {

void* OpenNeededLibrary(const char* name, const char* neededFor) {
  void* library = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
  if (!library)
    Fatal((std::string(neededFor) + " needs " + name + ", which could not be loaded: " + dlerror()).c_str());
  return library;
}

void* FindNeededFunction(void* library, const char* libraryName, const char* function) {
  void* found = dlsym(library, function);
  if (!found) Fatal((std::string(libraryName) + " lacks " + function).c_str());
  return found;
}

}  // namespace duzevu
