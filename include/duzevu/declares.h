// The functions of shared libraries that a program names in Declare statements.
//
// A library is looked for by the dynamic loader, then beside the executable, and then as a bundle: a folder X or
// X.framework that holds the shared object X. A bundle lies at an absolute path, beside the executable, or in
// ~/Library/Frameworks, /Library/Frameworks or /System/Library/Frameworks. Every answer holds for the whole run.

#ifndef DUZEVU_DECLARES_H
#define DUZEVU_DECLARES_H

#include "duzevu/api.h"

// Null when the library or the function is missing. Outside a bundle, "_name" also finds "name".
DUZEVU_API RuntimeCode LoadFunctionPointerFromLibrary(stringStorage* function, stringStorage* library);
// Whether that finds the function.
DUZEVU_API uint8_t IsFunctionAvailable(RuntimeObject* unused, stringStorage* function, stringStorage* library);

#endif
