// Where the link places what start-up touches, and what it does not (cmake/start_up_code.ld).

#pragma once

// Marks the definition of a function that every run calls, in a unit whose other code a run may never touch. The link
// gathers it with the rest of start-up's code, so that start-up maps a few windows of the library's code rather than
// one in each subsystem. Not for inline functions or templates, whose copies are shared.
#define DUZEVU_START_UP_CODE [[gnu::section(".text.start_up_code")]]

// Marks a large static array that starts zero-filled and that a run touches in a few places or not at all. The link
// puts these after the other statics, which then share pages, where each small one would otherwise take a page of its
// own between two such arrays.
#define DUZEVU_SPARSE_STATIC [[gnu::section(".bss.sparse")]]
