// system_facts: prints, a line each, the System module's command line and two of its localized strings.

#include <cstdio>

#include "core/definitions/registry.h"
#include "host/host.h"
#include "system/system_module.h"

using namespace duzevu;

int main() {
  return host::WithRuntime([] {
    auto system = Adopt(getSystemObject());
    auto print = [](stringStorage* text) { std::printf("%s\n", string::Adopt(text).GetUTF8String().CString()); };
    print(SystemGetCommandLine(system.get()));
    print(SystemGetLocalizedString(system.get(), string("greeting").get(), string("hello").get()));
    print(SystemGetLocalizedString(system.get(), string("missing").get(), string("fallback").get()));
    return 0;
  });
}
