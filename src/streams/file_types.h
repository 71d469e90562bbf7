// The kinds of file that a program has declared. They give a new file its codes, and tell what an existing one is.
// Names and extensions match without regard to case, and a filter is a list of names separated by ";".

#pragma once

#include <list>
#include <vector>

#include "base/byte_order.h"
#include "base/immortal.h"
#include "streams/file_streams.h"

namespace duzevu {

// Stands for any type or creator, and for one that is not known.
inline constexpr uint32_t kAnyFileCode = FourCharCode("????");

struct FileTypeEntry {
  enum Score { kNoMatch, kTakesAnything, kBothUnknown, kSameExtension, kSameType };

  FileTypeEntry() = default;
  FileTypeEntry(const string& name, const string& extensions, uint32_t type, uint32_t creator);

  // A short code is filled up with spaces, and an empty one is kAnyFileCode.
  void getCreatorType(uint32_t& creator, uint32_t& type) const;
  // How well a file fits. The creator plays no part.
  Score testMatch(const string& fileName, uint32_t creator, uint32_t type) const;

  string name;
  string macCreator;
  string macType;
  string extensions;  // separated by ";", each with its dot
};

// In the order of declaration. A name may occur twice.
extern Immortal<std::list<FileTypeEntry>> gFileTypes;

// Replaces the list with the stream's, unless that is empty or cut short (see docs/files.md).
void LoadRuntimeFileTypes(InputStream& stream);

// The codes of the first type of that name. False leaves them alone.
bool getMacCreatorType(const string& name, uint32_t& creator, uint32_t& type);
// The name of the first type that fits the file best; empty when none fits.
string getFileType(const string& fileName, uint32_t creator, uint32_t type);

// In these a name of four bytes also stands for that type code.
bool fileMatchesFilter(const string& filter, const string& fileName, uint32_t creator, uint32_t type);
// `codes` becomes the distinct codes, as 32-bit numbers in the machine's byte order. The list ends at kAnyFileCode,
// which sets `anyType`.
void getFileTypeList(const string& filter, string& codes, bool& anyType);

// The first entry of each name.
std::vector<const FileTypeEntry*> GetFileTypesFromFilterString(const string& filter);
// Appends each name and a ";".
void GetAllFileTypes(string& names, int32_t& count);

// Gives the name a new extension in place of its old one, cutting it to fit `maximum` bytes. False, with the name
// unchanged, when it has one of the `accepted` extensions already or no room is left. Extensions come without dots.
bool AppendFileExtension(string& name, const string& accepted, const string& extension, int32_t maximum);

// The first four bytes in MacRoman, filled up with zeros; kAnyFileCode for the empty string.
uint32_t StringToMacType(const string& text);

}  // namespace duzevu
