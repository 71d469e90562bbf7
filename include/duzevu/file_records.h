// The records in which files and folders are passed to and from plug-ins. Their numbers mean something only to the
// library, and only during one run.

#ifndef DUZEVU_FILE_RECORDS_H
#define DUZEVU_FILE_RECORDS_H

#include "duzevu/api.h"

enum {
  kRootParentID = 1,  // the parID of a volume's root
  kRootFolderID = 2,  // the parID of what lies in a volume's root
};

#pragma pack(push, 2)
// An item by its volume, its folder and its name, in 70 bytes. It need not exist.
typedef struct FSSpec {
  int16_t vRefNum;
  int32_t parID;
  uint8_t name[64];  // a length byte and the text; a longer name has a short form that leads back to it
} FSSpec;
#pragma pack(pop)

// An item that follows when the library renames or moves it.
typedef struct FSRef {
  uint8_t hidden[80];
} FSRef;

#endif
