// The user's desktop: starting programs, and opening documents through xdg-open. Nothing here waits for what it starts,
// which gets a session of its own and none of our streams. Which window comes to the front is the desktop's decision.

#pragma once

#include <span>
#include <string>

#include "platform/files/catalog_item.h"

namespace duzevu {

FileStatus LaunchProgram(const CatalogItem& program, std::span<const std::string> arguments);

// Starts a program, and hands anything else to the application that the user has chosen for it.
FileStatus OpenOnDesktop(const CatalogItem& item);

// Opens the folder that holds the item.
FileStatus RevealOnDesktop(const CatalogItem& item);

}  // namespace duzevu
