// The TrueType and OpenType files of this machine.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duzevu {

// How the record of a name says that its bytes are written.
enum class NameEncoding : uint8_t {
  kUnstated,  // by a platform or script of its own; a first byte of zero still means big-endian UTF-16
  kUTF16BE,   // the Unicode and Windows platforms
  kMacRoman,
};

struct FontFile {
  std::string path;
  std::string fullName;  // as the file stores it
  NameEncoding encoding;
};

// The fonts directly in the folder that GDFONTPATH names, or else those in and below the system's and then the user's
// font folders. Files that state no full name are left out.
std::vector<FontFile> FindFontFiles();

}  // namespace duzevu
