// The steps of start-up that find the application's file and its resources.

#pragma once

#include "duzevu/application_file.h"
#include "platform/files/catalog_item.h"
#include "text/string.h"

namespace duzevu {

// These two set applSpec, to the executable or to a path; an executable without an item leaves it empty. A colon path
// that names a folder puts the application inside it.
void LocateApplicationFile(const FileResult<CatalogItem>& executable);
void SetApplicationFile(const string& path);

// Sets gApplResFile, to 0 when there is no "Resources.rsrc" beside the application's file.
void OpenApplicationResources();

}  // namespace duzevu
