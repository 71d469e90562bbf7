// Declaring the kinds of file that a program works with.

#ifndef DUZEVU_FILE_TYPES_H
#define DUZEVU_FILE_TYPES_H

#include "duzevu/api.h"

// The creator and the type are four-character codes; the extensions are separated by ";", each with its dot.
DUZEVU_API void RuntimeRegisterFileType(stringStorage* name, stringStorage* creator, stringStorage* type,
                                        stringStorage* extensions);
// Removes the first type of that name.
DUZEVU_API void RuntimeDeregisterFileType(stringStorage* name);

#endif
