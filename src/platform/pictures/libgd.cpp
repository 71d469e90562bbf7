#include "platform/pictures/libgd.h"

#include <dlfcn.h>

#include <string>

#include "platform/devices/standard_streams.h"

namespace duzevu {
namespace {

bool Resolve(void* library, Libgd& gd) {
#define DUZEVU_GD_RESOLVE(function) \
  if (!(gd.function = reinterpret_cast<decltype(gd.function)>(dlsym(library, #function)))) return false;
  DUZEVU_LIBGD_FUNCTIONS(DUZEVU_GD_RESOLVE)
#undef DUZEVU_GD_RESOLVE
  return true;
}

const Libgd* Load() {
  static Libgd gd;
  void* library = dlopen("libgd.so.3", RTLD_LAZY | RTLD_LOCAL);
  if (!library || !Resolve(library, gd)) {
    const char* reason = dlerror();
    WriteOutput(StandardStream::kError,
                std::string("Pictures need libgd, which could not be loaded: ") + (reason ? reason : "") + '\n');
    return nullptr;
  }
  // Failures reach the program as results; its standard error is not libgd's to write on.
  gd.gdSetErrorMethod([](int, const char*, va_list) {});
  return &gd;
}

}  // namespace

const Libgd* Gd() {
  static const Libgd* const gd = Load();
  return gd;
}

}  // namespace duzevu
