// The application's translations: "Localizable.strings" in "<language>.lproj", beside the executable or one folder up,
// for the user's locale, then for the bundle's development region.

#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duzevu {

using StringTable = std::map<std::string, std::string, std::less<>>;

// The text for the key, in UTF-8; nothing when no table has it. The table is read once.
std::optional<std::string> LocalizedString(std::string_view key);

// The pairs of a strings file ("key" = "value"; with comments) in UTF-8, UTF-16 with a byte-order mark, or UTF-8 with
// one. What follows a mistake is left out.
StringTable ParseStringTable(std::string_view bytes);

// The table that the first of the folders ("fr_FR.lproj", "fr.lproj" and so on, in order of preference) holds, beside
// the executable in `folder` or one folder up.
StringTable ReadStringTable(const std::filesystem::path& folder, const std::vector<std::string>& languages);

// "fr_CA", "fr", then the development region, from a locale such as "fr_CA.UTF-8"; "C" and "POSIX" name no language.
std::vector<std::string> PreferredLanguages(std::string_view locale, std::string_view developmentRegion);

}  // namespace duzevu
