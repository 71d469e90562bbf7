// The SQL texts that the library writes for engines that cannot take values any other way. Every name and value that
// goes into one is checked or quoted here, so that no outside text changes what a statement does.
//
// A statement is written in UTF-8, whatever its pieces came in: each text is converted before it is checked or quoted,
// so that a quote is found and doubled as a character and never as a byte inside a wider one. Untagged bytes go in as
// they stand and leave the statement untagged, as joining texts does.

#pragma once

#include <initializer_list>
#include <optional>

#include "database/database_objects.h"

namespace duzevu {

// What stands for a value that was set to the empty text through a Variant: a single zero byte. Update hands it to
// engines as it is; generated SQL writes it as '', and reads give the empty text.
bool IsEmptyTextMarker(const string& text);
string EmptyTextMarker();

// Whether the text is a number as the library writes them: a minus sign, digits, a decimal part, an exponent.
bool IsPlainNumber(std::string_view text);

// A statement, or why none could be written: a name that would end its brackets, or a text that its own encoding
// cannot read.
struct SQLText {
  string text;
  const char* refusal = nullptr;  // the message of the Database's error 201 when there is no statement

  explicit operator bool() const { return !refusal; }
  // Sets the Database's error when the statement was refused.
  bool ReportTo(DatabaseObject* database) const;
};

// The text in the encoding of generated SQL.
SQLText StatementText(const string& text);

// Whether each text reads in its own encoding, so that an engine that converts it receives the characters the program
// gave; otherwise sets the Database's error 201, as a statement with that text is refused.
bool ReadableTexts(DatabaseObject* database, std::initializer_list<stringStorage*> texts);

// The text between single quotes, each quote doubled.
SQLText quoteSQLString(const string& text);

// A table or column name: a plain, dotted or quoted identifier as it is, but for a part that is a reserved word of SQL
// such as "order", which goes between brackets; anything else between brackets whole. Refused when it holds "]" outside
// such quotes.
SQLText SQLName(const string& name);

// The INSERT of a DatabaseRecord's columns, newest first.
SQLText InsertStatement(const string& table, const RecordColumn* columns);

// The statement with every "%1" replaced by the parameter in the form that its place asks for: within a quoted literal
// or name, with that quote doubled; within brackets, as it is (refused when it holds "]"); within a comment not at all;
// elsewhere as a bare number or a quoted literal. A negative number after a "-" is set apart by a blank, so that the
// two never read as a comment.
SQLText SubstituteParameter(const string& sql, const string& parameter);

}  // namespace duzevu
