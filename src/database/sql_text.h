// The SQL texts that the library writes for engines that cannot take values any other way. Every name and value that
// goes into one is checked or quoted here, so that no outside text changes what a statement does.

#pragma once

#include <optional>

#include "database/database_objects.h"

namespace duzevu {

// What stands for a value that was set to the empty text through a Variant: a single zero byte. Update hands it to
// engines as it is; generated SQL writes it as '', and reads give the empty text.
bool IsEmptyTextMarker(const string& text);
string EmptyTextMarker();

// Whether the text is a number as the library writes them: a minus sign, digits, a decimal part, an exponent.
bool IsPlainNumber(std::string_view text);

// The text between single quotes, each quote doubled.
string quoteSQLString(const string& text);

// A table or column name: a plain, dotted or quoted identifier as it is, anything else between brackets. Nothing for a
// name that holds "]" outside such quotes.
std::optional<string> SQLName(const string& name);

// The INSERT of a DatabaseRecord's columns, newest first; nothing when a name is refused.
std::optional<string> InsertStatement(const string& table, const RecordColumn* columns);

// The statement with every "%1" replaced by the parameter in the form that its place asks for: within a quoted literal
// or name, with that quote doubled; within brackets, as it is (nothing when it holds "]"); within a comment not at all;
// elsewhere as a bare number or a quoted literal.
std::optional<string> SubstituteParameter(const string& sql, const string& parameter);

}  // namespace duzevu
