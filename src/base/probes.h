// The library's static probes, which a tracer shows as "VIDurivoz:name" with the dashes for the double underscores.
//
// Each probe has a semaphore that a tracer raises while it listens. A probe tests it and works out its arguments only
// when it is up, so that an unattached probe costs one load and one branch, and the arguments no register or memory.

#pragma once

#if defined(_SYS_SDT_H) && !defined(_SDT_HAS_SEMAPHORES)
#error "base/probes.h must come before any other inclusion of sys/sdt.h"
#endif

#define _SDT_HAS_SEMAPHORES 1
#define SDT_USE_VARIADIC
#include <sys/sdt.h>

#include <cstdint>

// Defines the semaphore of probe `name`, in the one file that fires it.
#define DUZEVU_DEFINE_PROBE_SEMAPHORE(name) \
  [[gnu::section(".probes"), gnu::visibility("hidden")]] volatile uint16_t VIDurivoz_##name##_semaphore

// Whether a tracer listens to probe `name`.
#define DUZEVU_PROBE_LISTENED(name) (VIDurivoz_##name##_semaphore != 0)

// Fires probe `name` with the arguments, which are evaluated only while a tracer listens.
#define DUZEVU_PROBE(name, ...)                     \
  do {                                              \
    if (DUZEVU_PROBE_LISTENED(name)) [[unlikely]] { \
      STAP_PROBEV(VIDurivoz, name, __VA_ARGS__);    \
    }                                               \
  } while (0)
