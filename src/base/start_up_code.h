// Code that every run executes, at start-up or at exit.

#pragma once

// Marks the definition of a function that every run calls, in a unit whose other code a run may never touch.
// The link gathers it with the rest of start-up's code (cmake/start_up_code.ld), so that start-up maps a few windows of
// the library's code rather than one in each subsystem. Not for inline functions or templates, whose copies are shared.
#define DUZEVU_START_UP_CODE [[gnu::section(".text.start_up_code")]]
