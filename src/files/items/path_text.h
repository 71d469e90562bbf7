// POSIX paths as shell words and as URLs. These work on bytes, so any name survives them.

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/string.h"

namespace duzevu {

inline constexpr std::string_view kFileURLPrefix = "file://";

// The bytes by which the file system knows a name or a path: UTF-8, or an untagged text's own. An encoding without a
// converter still reads ASCII, as its text prints as its bytes.
std::string ConvertForFileSystem(const string& text);
inline string TextFromFileSystem(std::string_view bytes) { return {bytes, kEncodingUTF8}; }
// The same, or none where the conversion writes a "?" for what the text's own encoding cannot read or UTF-8 lacks: a
// command would then run with a character that a shell takes for any one, and a name would be another's.
std::optional<std::string> ConvertWholeForFileSystem(const string& text);

// The system would cut such a path short, and so find another file.
inline bool HasZeroByte(std::string_view path) { return path.find('\0') != std::string_view::npos; }

// A backslash goes before every ASCII byte but letters, digits, ".", "_" and "/", and a line break stands alone in
// single quotes.
std::string EscapeShellPath(std::string_view path);
// A backslash and a digit up to 8 start three octal digits; before anything else, or at the end, a backslash is
// dropped. A line break in single quotes is a line break.
std::string UnescapeShellPath(std::string_view text);

// Without regard to case.
bool IsFileURL(std::string_view url);
// The URL of an absolute path, without a host. A folder's ends in "/".
std::string FileURLOfPath(std::string_view path, bool isFolder);
// The path with its percent escapes decoded; none when an escape stands for the separator or a zero byte, which would
// lead to another file.
std::optional<std::string> DecodedPath(std::string_view text, char separator = '/');

}  // namespace duzevu
