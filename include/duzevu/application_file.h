// The application's own file.

#ifndef DUZEVU_APPLICATION_FILE_H
#define DUZEVU_APPLICATION_FILE_H

#include "duzevu/folder_items.h"

// The running executable, unless RuntimeSetApplicationPath has named another file.
DUZEVU_API FSSpec applSpec;

// App.ExecutableFile: the file that is running, however it was started.
DUZEVU_API FolderItemObject* AppFolderItemGetter(void);

// Finds a file that is stored inside the application's file, counting from 1. The fork is open for reading and is not
// the caller's to close. 0 when there is no such file.
DUZEVU_API uint8_t FindFileResource(int32_t index, int16_t* refNum, int32_t* offset, FSSpec* spec);

#endif
