/*
 * Keeps the declared file types and matches files and filters against them. Entries hold their
 * codes as text, which CodeOf turns into numbers on demand, and FieldsOf splits extension lists
 * and filters alike. testMatch scores one entry against a file; getFileType looks for the best
 * score, while fileMatchesFilter accepts any but kNoMatch. Registering and loading change
 * gFileTypes itself, so pointers and iterators to its entries last only until their entry is
 * erased or the list replaced.
 */
#include "streams/file_types.h"

#include <algorithm>

#include "duzevu/file_types.h"
#include "text/characters.h"
#include "text/encodings.h"
#include "text/fields.h"
#include "text/packed_values.h"

namespace duzevu {

Immortal<std::list<FileTypeEntry>> gFileTypes;

namespace {

constexpr int32_t kCodeLength = sizeof(uint32_t);

// A code's characters are MacRoman's, whatever the text's encoding.
uint32_t CodeOf(const string& text, char fill) {
  std::string_view bytes = ConvertEncoding(text, kEncodingMacRoman).Bytes();
  if (bytes.empty()) return kAnyFileCode;
  // What the text does not cover keeps the fill: "ab" with a space gives "ab  ". Further
  // characters are ignored. The first one ends up in the highest byte, so "TEXT" is 0x54455854 on
  // any machine.
  char code[kCodeLength] = {fill, fill, fill, fill};
  bytes.copy(code, kCodeLength);
  return LoadBigEndian<uint32_t>(code);
}

// The pieces between semicolons, without the empty ones.
std::vector<string> FieldsOf(const string& text) {
  std::vector<string> fields = SplitByDelimiter(ReadableAsASCII(text), ";", true);
  // An empty extension, as "a;;b" would yield, would otherwise match the end of every file name.
  std::erase_if(fields, [](const string& field) { return field.IsEmpty(); });
  return fields;
}

bool EndsWith(const string& text, const string& ending) {
  // Both sides are compared in UTF-8, so the ending's length also fits the name.
  string end = ending.GetUTF8String();
  return right(text.GetUTF8String(), end.Length()).Compare(end) == 0;
}

// Of several entries with one name this finds the first. Callers have to test for end().
auto FindFileType(const string& name) {
  return std::ranges::find_if(*gFileTypes, [&](const FileTypeEntry& entry) { return entry.name.Compare(name) == 0; });
}

}  // namespace

FileTypeEntry::FileTypeEntry(const string& name, const string& extensions, uint32_t type, uint32_t creator)
    : name(name),
      macCreator(FourCharCodeToString(creator)),
      macType(FourCharCodeToString(type)),
      extensions(extensions) {}

void FileTypeEntry::getCreatorType(uint32_t& creator, uint32_t& type) const {
  creator = CodeOf(macCreator, ' ');
  type = CodeOf(macType, ' ');
}

FileTypeEntry::Score FileTypeEntry::testMatch(const string& fileName, uint32_t, uint32_t type) const {
  uint32_t ownType = CodeOf(macType, ' ');
  // Type 0 counts as no type and leaves the decision to the extensions. When file and entry both
  // have kAnyFileCode, the extensions are not consulted.
  if (type != 0 && type == ownType) return ownType == kAnyFileCode ? kBothUnknown : kSameType;
  for (const string& extension : FieldsOf(extensions)) {
    if (EndsWith(fileName, extension)) return kSameExtension;
  }
  return ownType == kAnyFileCode ? kTakesAnything : kNoMatch;
}

void LoadRuntimeFileTypes(InputStream& stream) {
  int32_t count;
  if (!stream.ReadEncodedInt(count) || count < 1) return;
  // Filled on the side, so that a stream which ends early leaves gFileTypes as it was.
  std::list<FileTypeEntry> loaded;
  for (; count > 0; --count) {
    FileTypeEntry& entry = loaded.emplace_back();
    // The order here is the order of the fields in the stream.
    for (string* field : {&entry.name, &entry.macCreator, &entry.macType, &entry.extensions}) {
      if (!stream.ReadEncodedString(*field)) return;
    }
  }
  *gFileTypes = std::move(loaded);
}

bool getMacCreatorType(const string& name, uint32_t& creator, uint32_t& type) {
  auto entry = FindFileType(name);
  if (entry == gFileTypes->end()) return false;
  entry->getCreatorType(creator, type);
  return true;
}

string getFileType(const string& fileName, uint32_t creator, uint32_t type) {
  string name;
  FileTypeEntry::Score best = FileTypeEntry::kNoMatch;
  for (const FileTypeEntry& entry : *gFileTypes) {
    FileTypeEntry::Score score = entry.testMatch(fileName, creator, type);
    // A tie keeps the earlier entry: scores of 1, 3 and 3 give the second entry's name. As `best`
    // starts at kNoMatch, an entry that does not fit is never taken.
    if (score <= best) continue;
    best = score;
    name = entry.name;
  }
  return name;
}

bool fileMatchesFilter(const string& filter, const string& fileName, uint32_t creator, uint32_t type) {
  for (const string& name : FieldsOf(filter)) {
    for (const FileTypeEntry& entry : *gFileTypes) {
      // All entries of this name get a try, not just the first as in getMacCreatorType.
      if (entry.name.Compare(name) == 0 && entry.testMatch(fileName, creator, type)) return true;
    }
    if (name.Length() == kCodeLength && (name.Bytes() == "????" || StringToMacType(name) == type)) return true;
  }
  return false;
}

void getFileTypeList(const string& filter, string& codes, bool& anyType) {
  std::vector<uint32_t> list;
  anyType = false;
  for (const string& name : FieldsOf(filter)) {
    uint32_t creator, type;
    if (!getMacCreatorType(name, creator, type)) {
      // A name that is neither declared nor four bytes long adds nothing.
      if (name.Length() != kCodeLength) continue;
      type = StringToMacType(name);
    }
    anyType = type == kAnyFileCode;
    if (anyType) break;
    if (std::ranges::count(list, type) == 0) list.push_back(type);
  }
  codes = string::ConstructFromBuffer(list.data(), list.size() * kCodeLength);
}

std::vector<const FileTypeEntry*> GetFileTypesFromFilterString(const string& filter) {
  std::vector<const FileTypeEntry*> entries;
  for (const string& name : FieldsOf(filter)) {
    // The pointers lead into the list, whose nodes stay put when others are added or removed.
    if (auto entry = FindFileType(name); entry != gFileTypes->end()) entries.push_back(&*entry);
  }
  return entries;
}

void GetAllFileTypes(string& names, int32_t& count) {
  for (const FileTypeEntry& entry : *gFileTypes) names += entry.name + ';';
  count = gFileTypes->size();
}

bool AppendFileExtension(string& name, const string& accepted, const string& extension, int32_t maximum) {
  if (extension.IsEmpty()) return false;
  for (const string& other : FieldsOf(accepted)) {
    if (EndsWith(name, "." + other)) return false;
  }
  string stem = ReadableAsASCII(name), suffix = "." + ReadableAsASCII(extension);
  ConvertToSameEncoding(&stem, &suffix);
  // At least one byte must remain for the stem.
  if (maximum <= suffix.Length()) return false;
  // A dot at the very start does not begin an extension, so ".profile" keeps its whole name, and
  // "a.tar.gz" loses just ".gz".
  if (size_t dot = stem.Bytes().rfind('.'); dot != std::string_view::npos && dot > 0) stem = left(stem, dot);
  // With a maximum of 10, "holidays.doc" and "txt" leave 6 bytes for the stem and give
  // "holida.txt".
  stem = WholeCharacters(stem, maximum - suffix.Length());
  // The stem can come out empty when its first character does not fit. A name that was empty to
  // begin with is let through and becomes the bare suffix.
  if (stem.IsEmpty() && !name.IsEmpty()) return false;
  name = stem + suffix;
  return true;
}

// The fill differs from that of an entry's own codes, so "abc" here is not equal to an entry's
// type "abc", which ends in a space.
uint32_t StringToMacType(const string& text) { return CodeOf(text, '\0'); }

}  // namespace duzevu

using namespace duzevu;

void RuntimeRegisterFileType(stringStorage* name, stringStorage* creator, stringStorage* type,
                             stringStorage* extensions) {
  // Goes to the end even if the name exists already; searches by name then keep finding the older
  // entry until it is deregistered.
  FileTypeEntry& entry = gFileTypes->emplace_back();
  entry.name = name;
  entry.macCreator = creator;
  entry.macType = type;
  entry.extensions = extensions;
}

void RuntimeDeregisterFileType(stringStorage* name) {
  if (auto entry = FindFileType(name); entry != gFileTypes->end()) gFileTypes->erase(entry);
}
