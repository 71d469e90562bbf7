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

// Defines the semaphores of probes `first` and `second` side by side in one aligned 4-byte word, so that a test of
// both takes one load, of DUZEVU_PROBE_PAIR(first). In the one file that fires them.
#define DUZEVU_DEFINE_PROBE_SEMAPHORE_PAIR(first, second)                                                          \
  asm(".pushsection .probes, \"aw\"\n\t.balign 4\n\t" DUZEVU_PROBE_SYMBOL_ASM(first##_semaphores, 4)               \
          DUZEVU_PROBE_SYMBOL_ASM(first##_semaphore, 2)                                                            \
              DUZEVU_PROBE_SYMBOL_ASM(second##_semaphore, 2) "VIDurivoz_" #first "_semaphores:\nVIDurivoz_" #first \
                                                             "_semaphore:\n\t.zero 2\nVIDurivoz_" #second          \
                                                             "_semaphore:\n\t.zero 2\n\t.popsection");             \
  [[gnu::visibility("hidden")]] extern volatile uint16_t VIDurivoz_##first##_semaphore,                            \
      VIDurivoz_##second##_semaphore;                                                                              \
  [[gnu::visibility("hidden")]] extern volatile uint32_t VIDurivoz_##first##_semaphores
#define DUZEVU_PROBE_SYMBOL_ASM(name, size)                                             \
  ".globl VIDurivoz_" #name "\n\t.hidden VIDurivoz_" #name "\n\t.type VIDurivoz_" #name \
  ", @object\n\t"                                                                       \
  ".size VIDurivoz_" #name ", " #size "\n\t"

// The word of a pair of semaphores that DUZEVU_DEFINE_PROBE_SEMAPHORE_PAIR defined: nonzero while a tracer listens to
// either probe.
#define DUZEVU_PROBE_PAIR(first) VIDurivoz_##first##_semaphores

// Whether a tracer listens to probe `name`.
#define DUZEVU_PROBE_LISTENED(name) (VIDurivoz_##name##_semaphore != 0)

// Fires probe `name` with the arguments, which are evaluated only while a tracer listens.
#define DUZEVU_PROBE(name, ...)                     \
  do {                                              \
    if (DUZEVU_PROBE_LISTENED(name)) [[unlikely]] { \
      STAP_PROBEV(VIDurivoz, name, __VA_ARGS__);    \
    }                                               \
  } while (0)
