// The TrueType and OpenType files of this machine.

#pragma once

#include <string>
#include <vector>

namespace duzevu {

struct FontFile {
  std::string path;
  std::string fullName;  // as the file stores it; a first byte of zero means big-endian UTF-16
};

// The fonts directly in the folder that GDFONTPATH names, or else those in and below the system's and then the user's
// font folders. Files that state no full name are left out.
std::vector<FontFile> FindFontFiles();

}  // namespace duzevu
