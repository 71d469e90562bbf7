// Writing names and values into SQL texts.

#include "database/sql_text.h"

#include <string>

namespace duzevu {

namespace {

bool IsIdentifierStart(unsigned char byte) { return byte == '_' || std::isalpha(byte) || byte >= 0x80; }
bool IsIdentifierByte(unsigned char byte) { return IsIdentifierStart(byte) || std::isdigit(byte); }

// The length of the identifier part at the start: plain, "quoted" with doubled quotes, or [bracketed]; 0 for none.
size_t IdentifierPart(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] == '"') {
    for (size_t at = 1; at < text.size(); ++at) {
      if (text[at] != '"') continue;
      if (at + 1 < text.size() && text[at + 1] == '"') {
        ++at;
        continue;
      }
      return at > 1 ? at + 1 : 0;
    }
    return 0;
  }
  if (text[0] == '[') {
    size_t close = text.find(']');
    return close != std::string_view::npos && close > 1 ? close + 1 : 0;
  }
  if (!IsIdentifierStart(text[0])) return 0;
  size_t at = 1;
  while (at < text.size() && IsIdentifierByte(text[at])) ++at;
  return at;
}

bool IsIdentifier(std::string_view text) {
  for (;;) {
    size_t part = IdentifierPart(text);
    if (part == 0) return false;
    if (part == text.size()) return true;
    if (text[part] != '.') return false;
    text.remove_prefix(part + 1);
  }
}

string Doubled(std::string_view text, char quote) {
  std::string result;
  result.reserve(text.size() + 2);
  for (char byte : text) {
    result += byte;
    if (byte == quote) result += quote;
  }
  return string(result, kEncodingUnknown);
}

// The text's encoding, for SQL put together from the pieces of one text.
string Like(const string& model, std::string_view bytes) {
  return string(bytes, model.IsEmpty() ? kEncodingASCII : model.Encoding());
}

}  // namespace

bool IsEmptyTextMarker(const string& text) { return text.Length() == 1 && text.Bytes()[0] == '\0'; }

string EmptyTextMarker() { return string(std::string_view("\0", 1), kEncodingASCII); }

bool IsPlainNumber(std::string_view text) {
  size_t at = 0;
  auto digits = [&] {
    size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return at > start;
  };
  if (at < text.size() && text[at] == '-') ++at;
  if (!digits()) return false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits()) return false;
  }
  return at == text.size();
}

string quoteSQLString(const string& text) {
  if (IsEmptyTextMarker(text)) return "''";
  return string("'") + Like(text, Doubled(text.Bytes(), '\'').Bytes()) + string("'");
}

std::optional<string> SQLName(const string& name) {
  if (IsIdentifier(name.Bytes())) return name;
  if (name.Bytes().find(']') != std::string_view::npos) return std::nullopt;
  return string("[") + name + string("]");
}

std::optional<string> InsertStatement(const string& table, const RecordColumn* columns) {
  std::optional<string> tableName = SQLName(table);
  if (!tableName) return std::nullopt;
  string names, values;
  for (const RecordColumn* column = columns; column; column = column->next) {
    std::optional<string> name = SQLName(string(column->name));
    if (!name) return std::nullopt;
    string value(column->value);
    bool numeric = column->type == kDBTypeLong || column->type == kDBTypeInt64 || column->type == kDBTypeDouble;
    if (column != columns) {
      names += ",";
      values += ",";
    }
    names += *name;
    values += numeric && IsPlainNumber(value.Bytes()) ? value : quoteSQLString(value);
  }
  return string("insert into ") + *tableName + string("(") + names + string(") values (") + values + string(")");
}

std::optional<string> SubstituteParameter(const string& sql, const string& parameter) {
  std::string_view text = sql.Bytes();
  std::string_view value = parameter.Bytes();
  std::string result;
  // What ends the literal, the quoted name, the brackets or the comment that the scan is in; empty outside them.
  std::string_view closing;
  for (size_t at = 0; at < text.size(); ++at) {
    std::string_view rest = text.substr(at);
    bool inComment = closing == "\n" || closing == "*/";
    if (rest.starts_with("%1") && !inComment) {
      ++at;
      if (closing == "'" || closing == "\"" || closing == "`") {
        result += Doubled(value, closing[0]).Bytes();
      } else if (closing == "]") {
        if (value.find(']') != std::string_view::npos) return std::nullopt;
        result += value;
      } else if (IsPlainNumber(value)) {
        result += value;
      } else {
        result += quoteSQLString(parameter).Bytes();
      }
      continue;
    }
    if (!closing.empty()) {
      if (!rest.starts_with(closing)) {
        result += text[at];
      } else if (!inComment && closing != "]" && rest.size() > 1 && rest[1] == closing[0]) {
        // A doubled quote stays inside the literal.
        result += rest.substr(0, 2);
        ++at;
      } else {
        result += closing;
        at += closing.size() - 1;
        closing = {};
      }
      continue;
    }
    // Within a comment "%1" stays as it is: a value there could end the comment, and means nothing in it.
    if (rest.starts_with("--")) {
      closing = "\n";
    } else if (rest.starts_with("/*")) {
      closing = "*/";
      result += rest.substr(0, 2);
      ++at;
      continue;
    } else if (text[at] == '\'' || text[at] == '"' || text[at] == '`') {
      closing = rest.substr(0, 1);
    } else if (text[at] == '[') {
      closing = "]";
    }
    result += text[at];
  }
  return Like(sql, result);
}

}  // namespace duzevu
