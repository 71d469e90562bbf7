// Bringing the plug-ins into the program.

#pragma once

#include "platform/files/catalog_item.h"

namespace duzevu {

// Runs the entry of each shared object in the folder "lib" beside the application's file, or else in "Frameworks" one
// folder up, and then finishes the classes that they registered. Whatever is no plug-in is passed over in silence.
void LoadPlugins(const CatalogItem& application);

// Old plug-ins are code fragments in the application's resources. None can run here, so each gets a line on standard
// error.
void LoadCFMPluginsForMachO();

}  // namespace duzevu
