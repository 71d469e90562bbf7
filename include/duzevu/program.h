// The life of a program, in the order in which its entry code makes these calls.

#ifndef DUZEVU_PROGRAM_H
#define DUZEVU_PROGRAM_H

#include "duzevu/objects.h"

// Starts the library. Handlers are looked for up to the caller's frame, so the caller must outlast the program's run.
DUZEVU_API void RuntimeInit(void);
// Runs the program's own initialisation, which makes its exception classes before anything else.
DUZEVU_API void RunFrameworkInitialization(void (*callback)(void));
// Registers the built-in classes and global functions, then loads the plug-ins.
DUZEVU_API void RuntimeInitExternalClasses(void);

#endif
