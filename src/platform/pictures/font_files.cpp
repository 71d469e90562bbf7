/*
 * Collects font files by their extension, then opens each to read its full name from the font's
 * own tables. FullNameOf finds the "name" table in the directory at the start of the file, and
 * FullNameInTable searches the records of that table. Reads go through ReadAt, where an empty
 * string stands for failure, so a damaged file or one that is no font ends with an empty name and
 * is left out of the list.
 */
#include "platform/pictures/font_files.h"

#include <fcntl.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "base/byte_order.h"
#include "platform/file_descriptor.h"
#include "platform/files/system_calls.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;

// Empty unless the file holds all the bytes, so no offset that a font states can lead out of it.
std::string ReadAt(const FileDescriptor& file, uint64_t offset, size_t length) {
  std::string bytes(length, '\0');
  ssize_t read = RetryInterrupted([&] { return sys::pread(file.get(), bytes.data(), length, offset); });
  // An error gives -1 and the end of the file a short count; neither equals the length. A length
  // of 0 gives an empty string as well, so callers cannot tell it from a failure.
  return read == static_cast<ssize_t>(length) ? bytes : "";
}

// The string must hold two bytes from the offset on. Callers make sure of it by checking for an
// empty string after a read of fixed size.
uint16_t Field16(const std::string& bytes, size_t offset) { return LoadBigEndian<uint16_t>(&bytes[offset]); }

struct FullName {
  std::string bytes;
  NameEncoding encoding = NameEncoding::kUnstated;
};

NameEncoding EncodingOfRecord(uint16_t platform, uint16_t encoding) {
  constexpr uint16_t kUnicode = 0, kMacintosh = 1, kWindows = 3, kRoman = 0;
  if (platform == kUnicode || platform == kWindows) return NameEncoding::kUTF16BE;
  // The encoding number matters only for the Macintosh platform, where it names the script.
  return platform == kMacintosh && encoding == kRoman ? NameEncoding::kMacRoman : NameEncoding::kUnstated;
}

FullName FullNameInTable(const FileDescriptor& file, uint64_t table) {
  constexpr size_t kHeaderSize = 6, kRecordSize = 12;
  constexpr uint16_t kFullNameID = 4;
  std::string header = ReadAt(file, table, kHeaderSize);
  if (header.empty()) return {};
  // Records give the place of their text relative to this point. In 64 bits the sum of a 32-bit
  // table offset and two 16-bit ones cannot wrap.
  uint64_t texts = table + Field16(header, 4);
  // Record by record, so a count that claims more than the file holds still leaves the records it does hold.
  for (uint16_t i = 0, count = Field16(header, 2); i < count; ++i) {
    std::string record = ReadAt(file, table + kHeaderSize + i * kRecordSize, kRecordSize);
    if (record.empty()) break;
    if (Field16(record, 6) != kFullNameID) continue;
    std::string name = ReadAt(file, texts + Field16(record, 10), Field16(record, 8));
    // A record whose text is empty or cannot be read is passed over, so that a later one may still
    // supply the name.
    if (!name.empty()) return {std::move(name), EncodingOfRecord(Field16(record, 0), Field16(record, 2))};
  }
  return {};
}

bool IsFontVersion(uint32_t version) {
  constexpr uint32_t kTrueType = 0x00010000, kOpenType = FourCharCode("OTTO");
  return version == kTrueType || version >> 16 == kOpenType >> 16 || (version & 0xFFFF) == (kOpenType & 0xFFFF);
}

FullName FullNameOf(const fs::path& path) {
  constexpr size_t kHeaderSize = 12, kEntrySize = 16;
  FileDescriptor file(sys::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string header = ReadAt(file, 0, kHeaderSize);
  if (header.empty() || !IsFontVersion(LoadBigEndian<uint32_t>(header.data()))) return {};
  for (uint16_t i = 0, count = Field16(header, 4); i < count; ++i) {
    // Entries follow the 12-byte header directly, so the second one starts at 12 + 16 = 28.
    std::string entry = ReadAt(file, kHeaderSize + i * kEntrySize, kEntrySize);
    if (entry.empty()) break;
    // The table's offset is at byte 8 of the entry, after the tag and a checksum, and counts from
    // the start of the file. The first such table settles the result, even if it yields no name.
    if (strncasecmp(entry.data(), "name", 4) == 0) return FullNameInTable(file, LoadBigEndian<uint32_t>(&entry[8]));
  }
  return {};
}

bool HasFontExtension(const fs::path& path) {
  fs::path extension = path.extension();
  return strcasecmp(extension.c_str(), ".ttf") == 0 || strcasecmp(extension.c_str(), ".otf") == 0;
}

// The Walker decides the depth: directory_iterator stays in the folder, and
// recursive_directory_iterator goes below it.
template <class Walker>
void AddFontsInFolder(const fs::path& folder, std::vector<FontFile>& fonts) {
  std::vector<fs::path> paths;
  std::error_code failure, ignored;
  // With an error code nothing is thrown for a folder that is missing; the loop then does not run.
  // An error later on ends the walk, but the paths found so far are still used. The absolute
  // folder makes the listed paths absolute too.
  Walker entry(fs::absolute(folder, ignored), fs::directory_options::skip_permission_denied, failure);
  for (; !failure && entry != Walker(); entry.increment(failure)) {
    if (HasFontExtension(entry->path()) && entry->is_regular_file(ignored)) paths.push_back(entry->path());
  }
  // A directory is read in no particular order, so sorting keeps the result the same from run to
  // run.
  std::ranges::sort(paths);
  for (const fs::path& path : paths) {
    if (FullName name = FullNameOf(path); !name.bytes.empty()) {
      fonts.push_back({path, std::move(name.bytes), name.encoding});
    }
  }
}

// An unset variable and an empty one both give an empty path, which the callers take as not given.
fs::path FolderNamedBy(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? value : "";
}

std::vector<fs::path> FontFolders() {
  std::vector<fs::path> folders = {"/usr/local/share/fonts", "/usr/share/fonts"};
  fs::path home = FolderNamedBy("HOME"), data = FolderNamedBy("XDG_DATA_HOME");
  // With HOME at "/home/u" and no XDG_DATA_HOME, the user's folders are "/home/u/.fonts" and
  // "/home/u/.local/share/fonts". With neither variable set, just the system's folders remain.
  if (data.empty() && !home.empty()) data = home / ".local/share";
  if (!home.empty()) folders.push_back(home / ".fonts");
  if (!data.empty()) folders.push_back(data / "fonts");
  return folders;
}

}  // namespace

std::vector<FontFile> FindFontFiles() {
  std::vector<FontFile> fonts;
  // A folder named here replaces the usual ones altogether, even when no font is found in it.
  if (fs::path only = FolderNamedBy("GDFONTPATH"); !only.empty()) {
    AddFontsInFolder<fs::directory_iterator>(only, fonts);
  } else {
    for (const fs::path& folder : FontFolders()) AddFontsInFolder<fs::recursive_directory_iterator>(folder, fonts);
  }
  return fonts;
}

}  // namespace duzevu
