// Writing names and values into SQL texts.

#include "database/sql_text.h"

#include <string>

#include "database/select/tokens.h"
#include "text/encodings.h"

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

// The words that SQL reserves, each between blanks: a name that is one of them, such as a column
// "order", ends the statement early when it stands bare. The other words of SQL, such as key or first, can stand as
// names, and stay bare for the engines that take no brackets.
constexpr std::string_view kKeywords =
    " "
    "ADD ALL ALTER AND AS AUTOINCREMENT BETWEEN CASE CHECK COLLATE COMMIT CONSTRAINT CREATE DEFAULT DEFERRABLE "
    "DELETE DISTINCT DROP ELSE ESCAPE EXCEPT EXISTS FOREIGN FROM GROUP HAVING IN INDEX INSERT INTERSECT INTO IS "
    "ISNULL JOIN LIMIT NOT NOTHING NOTNULL NULL ON OR ORDER PRIMARY REFERENCES RETURNING SELECT SET TABLE THEN TO "
    "TRANSACTION UNION UNIQUE UPDATE USING VALUES WHEN WHERE"
    " ";

bool IsKeyword(std::string_view word) {
  for (size_t start = 1, end; (end = kKeywords.find(' ', start)) != std::string_view::npos; start = end + 1) {
    if (sqlIsKeyword(word, kKeywords.substr(start, end - start))) return true;
  }
  return false;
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

// The identifier with each part that is a word of SQL between brackets.
std::string WithKeywordsBracketed(std::string_view identifier) {
  std::string result;
  for (;;) {
    std::string_view part = identifier.substr(0, IdentifierPart(identifier));
    result += IsKeyword(part) ? "[" + std::string(part) + "]" : std::string(part);
    if (part.size() == identifier.size()) return result;
    result += '.';
    identifier.remove_prefix(part.size() + 1);
  }
}

std::string Doubled(std::string_view text, char quote) {
  std::string result;
  result.reserve(text.size() + 2);
  for (char byte : text) {
    result += byte;
    if (byte == quote) result += quote;
  }
  return result;
}

constexpr char kInvalidName[] = "Invalid column/table name";
constexpr char kUnreadableText[] = "Invalid text encoding";

// Bytes that the statement's pieces make, tagged as generated SQL is.
string Joined(std::string_view bytes, bool untagged) {
  return string(bytes, untagged ? kEncodingUnknown : kEncodingUTF8);
}

bool IsUntagged(const string& text) { return !text.IsEmpty() && text.Encoding() == kEncodingUnknown; }

}  // namespace

bool SQLText::ReportTo(DatabaseObject* database) const {
  if (refusal) SetDatabaseError(database, 201, refusal);
  return refusal != nullptr;
}

SQLText StatementText(const string& text) {
  TextEncoding encoding = text.Encoding();
  if (text.IsEmpty() || encoding == kEncodingUnknown || encoding == kEncodingUTF8 || encoding == kEncodingASCII)
    return {text};
  // A text that its own encoding cannot read would go in with other characters than the program gave.
  bool lossy = false;
  string converted = ConvertEncoding(text, kEncodingUTF8, &lossy);
  if (lossy || converted.IsEmpty()) return {{}, kUnreadableText};
  return {converted};
}

bool ReadableTexts(DatabaseObject* database, std::initializer_list<stringStorage*> texts) {
  for (stringStorage* text : texts) {
    if (StatementText(string(text)).ReportTo(database)) return false;
  }
  return true;
}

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

SQLText quoteSQLString(const string& text) {
  if (IsEmptyTextMarker(text)) return {"''"};
  SQLText converted = StatementText(text);
  if (!converted) return converted;
  return {Joined("'" + Doubled(converted.text.Bytes(), '\'') + "'", IsUntagged(converted.text))};
}

SQLText SQLName(const string& name) {
  SQLText converted = StatementText(name);
  if (!converted) return converted;
  std::string_view bytes = converted.text.Bytes();
  if (IsIdentifier(bytes)) return {Joined(WithKeywordsBracketed(bytes), IsUntagged(converted.text))};
  if (bytes.find(']') != std::string_view::npos) return {{}, kInvalidName};
  return {string("[") + converted.text + string("]")};
}

SQLText InsertStatement(const string& table, const RecordColumn* columns) {
  SQLText tableName = SQLName(table);
  if (!tableName) return tableName;
  string names, values;
  for (const RecordColumn* column = columns; column; column = column->next) {
    SQLText name = SQLName(string(column->name));
    if (!name) return name;
    SQLText value = StatementText(string(column->value));
    if (!value) return value;
    bool numeric = column->type == kDBTypeLong || column->type == kDBTypeInt64 || column->type == kDBTypeDouble;
    if (!numeric || !IsPlainNumber(value.text.Bytes())) value = quoteSQLString(value.text);
    if (column != columns) {
      names += ",";
      values += ",";
    }
    names += name.text;
    values += value.text;
  }
  return {string("insert into ") + tableName.text + string("(") + names + string(") values (") + values + string(")")};
}

SQLText SubstituteParameter(const string& sql, const string& parameter) {
  SQLText query = StatementText(sql);
  if (!query) return query;
  SQLText converted = StatementText(parameter);
  std::string_view text = query.text.Bytes();
  std::string_view value = converted.text.Bytes();
  std::string result;
  bool substituted = false;
  // What ends the literal, the quoted name, the brackets or the comment that the scan is in; empty outside them.
  std::string_view closing;
  for (size_t at = 0; at < text.size(); ++at) {
    std::string_view rest = text.substr(at);
    bool inComment = closing == "\n" || closing == "*/";
    if (rest.starts_with("%1") && !inComment) {
      ++at;
      if (!converted) return converted;
      substituted = true;
      if (closing == "'" || closing == "\"" || closing == "`") {
        result += Doubled(value, closing[0]);
      } else if (closing == "]") {
        if (value.find(']') != std::string_view::npos) return {{}, kInvalidName};
        result += value;
      } else if (IsPlainNumber(value)) {
        // "5-%1" with -1 must not become "5--1", which ends the statement in a comment.
        if (value.starts_with('-') && result.ends_with('-')) result += ' ';
        result += value;
      } else {
        result += quoteSQLString(converted.text).text.Bytes();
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
  if (!substituted) return {sql};
  return {Joined(result, IsUntagged(query.text) || IsUntagged(converted.text))};
}

}  // namespace duzevu
