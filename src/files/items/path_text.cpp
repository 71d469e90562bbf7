/*
 * Turns paths between three written forms: the file system's bytes, words for a shell, and file
 * URLs. Text crosses into bytes through one shared conversion, whose loss flag decides whether a
 * caller gets an approximate text or none at all. The escaping and unescaping pair then walks
 * those bytes one at a time, while the URL functions encode name by name and compare separators
 * after decoding.
 */
#include "files/items/path_text.h"

#include <algorithm>

#include "text/byte_compare.h"
#include "text/encodings.h"
#include "text/escapes.h"
#include "text/radix.h"

namespace duzevu {
namespace {

constexpr size_t kOctalDigits = 3;
// A shell takes a backslash and a line break for no character at all, so a line break goes inside quotes.
constexpr std::string_view kQuotedLineBreak = "'\n'";

bool IsPlainInShell(uint8_t byte) {
  uint8_t letter = ASCIIToUpper(byte);
  bool alphanumeric = (letter >= 'A' && letter <= 'Z') || (byte >= '0' && byte <= '9');
  return alphanumeric || byte >= 0x80 || byte == '.' || byte == '_' || byte == '/';
}

// An encoding without a converter gives nothing, yet its ASCII is ASCII's.
string UTF8ForFileSystem(const string& text, bool* lossy) {
  string converted = ConvertEncoding(text, kEncodingUTF8, lossy);
  if (!*lossy || !converted.IsEmpty() || !text.ContainsOnlyASCII()) return converted;
  *lossy = false;
  return text;
}

}  // namespace

std::string ConvertForFileSystem(const string& text) {
  bool lossy;
  return std::string(UTF8ForFileSystem(text, &lossy).Bytes());
}

std::optional<std::string> ConvertWholeForFileSystem(const string& text) {
  bool lossy;
  string converted = UTF8ForFileSystem(text, &lossy);
  if (lossy) return std::nullopt;
  return std::string(converted.Bytes());
}

std::string EscapeShellPath(std::string_view path) {
  std::string text;
  for (char byte : path) {
    if (byte == '\n') {
      text += kQuotedLineBreak;
      continue;
    }
    if (!IsPlainInShell(byte)) text += '\\';
    text += byte;
  }
  return text;
}

std::string UnescapeShellPath(std::string_view text) {
  std::string path;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text.substr(at).starts_with(kQuotedLineBreak)) {
      path += '\n';
      at += kQuotedLineBreak.size() - 1;
      continue;
    }
    bool escaped = text[at] == '\\';
    if (escaped && ++at == text.size()) break;
    if (escaped && text[at] >= '0' && text[at] <= '8') {
      // "\101" gives "A". The step moves past two digits and the loop's own increment past the
      // third, so a cut-off escape at the end just ends the loop.
      path += static_cast<char>(OctVal(text.substr(at, kOctalDigits)));
      at += kOctalDigits - 1;
    } else {
      path += text[at];
    }
  }
  return path;
}

bool IsFileURL(std::string_view url) {
  return EqualIgnoringASCIICase(url.substr(0, kFileURLPrefix.size()), kFileURLPrefix);
}

std::string FileURLOfPath(std::string_view path, bool isFolder) {
  std::string url(kFileURLPrefix);
  while (!path.empty()) {
    // The first byte is skipped as the slash, so the path must be absolute. Without a further
    // slash the count is huge and takes the rest.
    std::string_view name = path.substr(1, path.find('/', 1) - 1);
    (url += '/') += EncodeURLComponent(TextFromFileSystem(name)).Bytes();
    path.remove_prefix(1 + name.size());
  }
  if (isFolder && !url.ends_with('/')) url += '/';
  return url;
}

std::optional<std::string> DecodedPath(std::string_view text, char separator) {
  std::string path(DecodeURLComponent(TextFromFileSystem(text), kEncodingUTF8).Bytes());
  // "a%2Fb" has no slash before decoding and one after, so the counts differ and it is refused.
  if (HasZeroByte(path) || std::ranges::count(path, separator) != std::ranges::count(text, separator))
    return std::nullopt;
  return path;
}

}  // namespace duzevu
