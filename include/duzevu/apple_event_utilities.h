// Requests to the Finder, which the desktop serves, descriptor converters, and the installers of event handlers.
// Every result is a status: 0, or a negative code of apple_event_records.h or of the file system.

#ifndef DUZEVU_APPLE_EVENT_UTILITIES_H
#define DUZEVU_APPLE_EVENT_UTILITIES_H

#include "duzevu/apple_event_records.h"
#include "duzevu/file_records.h"
#include "duzevu/strings.h"

// ---- The Finder: each request stops at the first item that fails ----

// Opens the items: programs start, documents go to the user's application for them.
DUZEVU_API int32_t FinderLaunch(int32_t count, const FSSpec* items);
// Shows the folders that hold the items. A null array is kAEParameterError.
DUZEVU_API int32_t FinderReveal(int32_t count, const FSSpec* items);
// Asks the desktop to look at the items afresh, and to come to the front.
DUZEVU_API int32_t FinderUpdate(int32_t count, const FSSpec* items);
DUZEVU_API int32_t FinderActivate(void);

// ---- Converters: a descriptor of another type is coerced first; kAECoercionFailed when it cannot be ----

// A length byte and at most `maximum` bytes, and never more than 255.
DUZEVU_API int32_t DescToPString(const AEDesc* desc, uint8_t* text, int16_t maximum);
// The first four bytes as they are.
DUZEVU_API int32_t DescToDescType(const AEDesc* desc, uint32_t* type);
// The value as that type.
DUZEVU_API int32_t DescToFSSpec(const AEDesc* desc, FSSpec* spec);
DUZEVU_API int32_t DescToBoolean(const AEDesc* desc, uint8_t* value);
// As an unsigned 'magn', so a negative number fails.
DUZEVU_API int32_t DescToInteger(const AEDesc* desc, int32_t* value);
// The alias record's bytes, into a block that is grown with realloc to fit.
DUZEVU_API int32_t DescToAlias(const AEDesc* desc, void** record, uint32_t* size);
// Text as 'utxt' (UTF-16) or 'TEXT' (the system encoding), in a new block for free(). The encoding may be null.
DUZEVU_API int32_t DescToTextHandle(const AEDesc* desc, char** text, uint32_t* size, uint32_t* encoding);
// The same text, tagged, in place of the one in the variable.
DUZEVU_API int32_t DescToString(const AEDesc* desc, stringStorage** text);
// A 'furl', or text that is a URL once characters that a URL cannot hold are escaped. The variable may be null;
// otherwise it gets the URL in place of its text, or "" with kAEURLWithoutData.
DUZEVU_API int32_t DescToCFURL(const AEDesc* desc, stringStorage** url);

// The property of the desired class's object at that index in the application; property 0 is the object itself.
DUZEVU_API int32_t CreatePropSpecifier(uint32_t desiredClass, int32_t index, uint32_t property, AEDesc* result);

// Events sent to this process. '****' stands for any class or ID.
DUZEVU_API int32_t InstallAEHandler(uint32_t eventClass, uint32_t eventID, AEEventHandler handler);
// Once a run: a handler that accepts every 'cwin' event and does nothing.
DUZEVU_API int32_t InstallBogusFinderEventHandler(void);

#endif
