#include "platform/pictures/libgd.h"

#include <dlfcn.h>

#include <string>

#include "platform/devices/standard_streams.h"

namespace duzevu {
namespace {

#define DUZEVU_RESOLVE(function) \
  if (!(table.function = reinterpret_cast<decltype(table.function)>(dlsym(library, #function)))) return false;

bool Resolve(void* library, Libgd& table) {
  DUZEVU_LIBGD_FUNCTIONS(DUZEVU_RESOLVE)
  return true;
}

bool Resolve(void* library, Libpng& table) {
  DUZEVU_LIBPNG_FUNCTIONS(DUZEVU_RESOLVE)
  return true;
}

#undef DUZEVU_RESOLVE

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

// libgd has loaded it already, so this costs nothing more.
const Libpng* Png() {
  static const Libpng* const png = [] {
    static Libpng table;
    void* library = Gd() ? dlopen("libpng16.so.16", RTLD_LAZY | RTLD_LOCAL) : nullptr;
    return library && Resolve(library, table) ? &table : nullptr;
  }();
  return png;
}

}  // namespace duzevu
