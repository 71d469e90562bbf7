/*
 * Finds the strings file for the user's language and parses it into a table of keys and texts.
 * LocalizedString builds the table on first use from the first file that ReadStringTable finds
 * along the list from PreferredLanguages. ParseStringTable turns the bytes into UTF-8 and drives a
 * Scanner, whose view shrinks from the front with each token, so the text must outlive the
 * scanner.
 */
#include "platform/text/localized_strings.h"

#include <cctype>
#include <cstdlib>

#include "base/immortal.h"
#include "base/utf8.h"
#include "platform/desktop/bundle.h"
#include "platform/files/open_file.h"
#include "platform/processes/process.h"
#include "platform/text/transcoder.h"

namespace duzevu {
namespace {

constexpr char kFileName[] = "Localizable.strings";

void AppendUTF8(std::string& out, uint32_t code) {
  char bytes[kUTF8EncodeRoom];
  out.append(bytes, UTF8Encode(code, bytes));
}

std::string AsUTF8(std::string_view bytes) {
  TextEncoding source = 0;
  if (bytes.starts_with("\xFF\xFE")) source = kEncodingUTF16LE;
  if (bytes.starts_with("\xFE\xFF")) source = kEncodingUTF16BE;
  // With no UTF-16 mark the bytes are taken as UTF-8 as they stand, less a UTF-8 mark.
  if (!source) return std::string(bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
  auto transcoder = Transcoder::Open(source, kEncodingUTF8);
  auto converted = transcoder ? transcoder->Convert(bytes.substr(2)) : std::nullopt;
  // Text that cannot be converted counts as empty, and so gives an empty table.
  return converted ? converted->bytes : std::string();
}

// Reads one token at a time from the text of a strings file.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : rest_(text) {}

  // Passes over blanks and comments; false at the end or in an unfinished comment.
  bool SkipSpace() {
    for (;;) {
      while (!rest_.empty() && std::isspace(static_cast<unsigned char>(rest_[0]))) rest_.remove_prefix(1);
      if (rest_.starts_with("//")) {
        // Without a newline, find gives npos, which min cuts to the length of the rest.
        rest_.remove_prefix(std::min(rest_.size(), rest_.find('\n')));
      } else if (rest_.starts_with("/*")) {
        size_t end = rest_.find("*/", 2);
        if (end == std::string_view::npos) return false;
        rest_.remove_prefix(end + 2);
      } else {
        return !rest_.empty();
      }
    }
  }

  bool Take(char punctuation) {
    // On a mismatch the blanks are gone but the character stays for the next call, which lets the
    // caller test for an optional sign.
    if (!SkipSpace() || rest_[0] != punctuation) return false;
    rest_.remove_prefix(1);
    return true;
  }

  // A quoted text with its escapes, or a bare word.
  std::optional<std::string> Text() {
    if (!SkipSpace()) return std::nullopt;
    if (rest_[0] != '"') return Word();
    std::string text;
    for (size_t at = 1; at < rest_.size(); ++at) {
      char c = rest_[at];
      if (c == '"') {
        rest_.remove_prefix(at + 1);
        return text;
      }
      if (c != '\\') {
        text += c;
        continue;
      }
      if (++at == rest_.size()) break;
      switch (char escaped = rest_[at]) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case 'U':
        case 'u': {
          std::optional<uint32_t> code = Unit(at);
          if (!code) return std::nullopt;
          // A character beyond the first 65,536 is written as two escapes, one for each half of its UTF-16 pair.
          if (*code >= 0xD800 && *code < 0xDC00 &&
              (rest_.substr(at + 1, 2) == "\\U" || rest_.substr(at + 1, 2) == "\\u")) {
            // Reads on from a copy of the position, so that a second escape that is no low half is
            // left to be read by itself.
            size_t next = at + 2;
            std::optional<uint32_t> low = Unit(next);
            if (low && *low >= 0xDC00 && *low < 0xE000) {
              // D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
              code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
              at = next;
            }
          }
          AppendUTF8(text, *code >= 0xD800 && *code < 0xE000 ? kReplacement : *code);
          break;
        }
        default: text += escaped;
      }
    }
    return std::nullopt;
  }

 private:
  static constexpr uint32_t kReplacement = 0xFFFD;

  // Up to four hexadecimal digits after `at`, which then stands on the last of them; nothing when there are none.
  std::optional<uint32_t> Unit(size_t& at) const {
    uint32_t code = 0;
    size_t digits = 0;
    // Stops after four digits, so "\U00e9s" reads E9 and leaves the "s" as text.
    for (; digits < 4 && at + 1 < rest_.size() && std::isxdigit(static_cast<unsigned char>(rest_[at + 1])); ++digits) {
      char digit = static_cast<char>(std::tolower(static_cast<unsigned char>(rest_[++at])));
      code = code * 16 + (digit <= '9' ? digit - '0' : digit - 'a' + 10);
    }
    if (digits == 0) return std::nullopt;
    return code;
  }

  std::optional<std::string> Word() {
    size_t length = 0;
    // A slash belongs to a word, so a comment after a bare word needs a blank before it.
    while (length < rest_.size() && (std::isalnum(static_cast<unsigned char>(rest_[length])) ||
                                     std::string_view("_.$:/-").find(rest_[length]) != std::string_view::npos)) {
      ++length;
    }
    // Stray punctuation gives nothing, which makes the parser stop instead of meeting it again and
    // again.
    if (length == 0) return std::nullopt;
    std::string word(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return word;
  }

  std::string_view rest_;
};

std::string_view LocaleOfEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "";
}

}  // namespace

StringTable ParseStringTable(std::string_view bytes) {
  std::string text = AsUTF8(bytes);
  Scanner scanner(text);
  StringTable table;
  while (scanner.SkipSpace()) {
    std::optional<std::string> key = scanner.Text();
    if (!key) break;
    std::optional<std::string> value = key;  // a key alone stands for itself
    // A break in the syntax ends the reading, but the entries before it are kept.
    if (scanner.Take('=') && !(value = scanner.Text())) break;
    if (!scanner.Take(';')) break;
    // The last of several equal keys wins.
    table.insert_or_assign(std::move(*key), std::move(*value));
  }
  return table;
}

StringTable ReadStringTable(const std::filesystem::path& folder, const std::vector<std::string>& languages) {
  for (const std::string& language : languages) {
    for (const std::filesystem::path& base : {folder, folder.parent_path()}) {
      // Both folders are tried for one language before the next language. The first file found
      // decides alone: keys it lacks are not sought in a later one.
      if (auto bytes = ReadFileAtPath(base / (language + ".lproj") / kFileName)) return ParseStringTable(*bytes);
    }
  }
  return {};
}

std::vector<std::string> PreferredLanguages(std::string_view locale, std::string_view developmentRegion) {
  std::vector<std::string> languages;
  // "pt_BR.UTF-8" with the region "en" gives pt_BR, pt and en, the closest match first.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (!locale.empty() && locale != "C" && locale != "POSIX") {
    languages.emplace_back(locale);
    if (size_t region = locale.find_first_of("_-"); region != std::string_view::npos) {
      languages.emplace_back(locale.substr(0, region));
    }
  }
  if (!developmentRegion.empty()) languages.emplace_back(developmentRegion);
  return languages;
}

std::optional<std::string> LocalizedString(std::string_view key) {
  static Immortal<StringTable> table([] {
    std::string region = MainBundleText("CFBundleDevelopmentRegion").value_or("en");
    return ReadStringTable(std::filesystem::path(ExecutablePath()).parent_path(),
                           PreferredLanguages(LocaleOfEnvironment(), region));
  }());
  auto found = table->find(key);
  // Nothing tells the caller that the table has no entry, as distinct from an entry with empty
  // text.
  if (found == table->end()) return std::nullopt;
  return found->second;
}

}  // namespace duzevu
