/*
 * Finds the file for a font name and lists the known names by index. The catalogue is filled from
 * FindFontFiles at its first use: a vector keeps the names in the order found, and a map leads
 * from name to path. ChooseFontFile puts a real font's name in place of System, tries the name
 * with style suffixes in that map and falls back to the name itself.
 */
#include "graphics/fonts.h"

#include <vector>

#include "base/immortal.h"
#include "duzevu/exceptions.h"
#include "duzevu/graphics.h"
#include "platform/pictures/font_files.h"
#include "text/string_map.h"

namespace duzevu {
namespace {

string DecodedName(const FontFile& font) {
  std::string_view stored = font.fullName;
  // An unstated encoding is taken for UTF-16BE when the first byte is zero, as it is for a Latin
  // letter: A is 00 41.
  bool isUTF16 =
      font.encoding == NameEncoding::kUTF16BE || (font.encoding == NameEncoding::kUnstated && stored.front() == '\0');
  if (isUTF16) return string(stored, kEncodingUTF16BE).GetUTF8String();
  string name(stored, font.encoding == NameEncoding::kMacRoman ? kEncodingMacRoman : kEncodingUnknown);
  // Bytes that are all ASCII are tagged as ASCII whatever the font stated. Other bytes of unstated
  // encoding are left as they are, since there is nothing to convert them from.
  if (name.ContainsOnlyASCII()) return name.Tagged(kEncodingASCII);
  return font.encoding == NameEncoding::kMacRoman ? name.GetUTF8String() : name;
}

struct FontCatalogue {
  FontCatalogue() {
    for (const FontFile& font : FindFontFiles()) {
      string name = DecodedName(font);
      // A font without a usable name is left out of both members, so getFontCount can be lower
      // than the number of files.
      if (name.IsEmpty()) continue;
      names.push_back(name);
      files.AddEntry(name, string(font.path, kEncodingUTF8));
    }
  }

  std::vector<string> names;  // in the order found
  StringMap<string> files;
};

const FontCatalogue& Catalogue() {
  static Immortal<FontCatalogue> catalogue;
  return *catalogue;
}

const char* SystemFontName() {
  for (const char* name : {"Arial", "Liberation Sans", "DejaVu Sans"}) {
    if (Catalogue().files.HasEntry(name)) return name;
  }
  return "Arial";
}

string FileOrName(const string& name, bool bold, bool italic) {
  const struct {
    bool wanted;
    const char* text;
  } suffixes[] = {{bold, " Bold"},     {bold, "-Bold"},      {italic, " Italic"},
                  {italic, "-Italic"}, {italic, "-Slanted"}, {true, ""}};
  // The first name with a file wins, so bold outranks italic. Arial with both wanted is tried as
  // Arial Bold, Arial-Bold, Arial Italic, Arial-Italic, Arial-Slanted and then Arial; no name
  // joins the two styles.
  for (auto [wanted, suffix] : suffixes) {
    if (!wanted) continue;
    if (string file = GetFileFromFontName(name + suffix); !file.IsEmpty()) return file;
  }
  return name;
}

}  // namespace

string GetFileFromFontName(const string& fullName) {
  const string* file = Catalogue().files.GetEntry(fullName);
  return file ? *file : string();
}

string ChooseFontFile(const string& name, bool bold, bool italic) {
  string file = name.Matches("System") ? SystemFontName() : name.GetUTF8String();
  if (file.Bytes().find('\\') == std::string_view::npos) file = FileOrName(file, bold, italic);
  // The test follows the look-up, so it catches these paths whether the catalogue gave them or the
  // caller did.
  bool unusable = file.Matches("/Library/Fonts/AppleMyungjo.ttf") || file.Matches("/Library/Fonts/Gungseouche.ttf");
  return unusable ? "/Library/Fonts/Arial.ttf" : file;
}

}  // namespace duzevu

using namespace duzevu;

int32_t getFontCount() { return Catalogue().names.size(); }

stringStorage* getFontName(int32_t index) {
  // Valid indexes run from 0 to the count less one; a negative one or the count itself raises.
  if (index >= 0 && index < getFontCount()) return Catalogue().names[index].ExtractStringStorage();
  RaiseOutOfBoundsException();
  return nullptr;
}
