/*
 * Turns the text of a SELECT into a SelectStatement, taking one token after another and putting
 * back one that belongs to a later step. Statement runs the clauses in a fixed order; FromList and
 * OrderBy hand over the token that ended them, while Constraint returns it to the text. Names are
 * only split into qualifier and name here, so the resolved fields keep their defaults. The first
 * error fills the caller's SelectError and ends the parse.
 */
#include "database/select/statement.h"

#include <charconv>
#include <climits>

#include "database/select/tokens.h"

namespace duzevu {
namespace {

constexpr int32_t kMissing = 200;
constexpr int32_t kInvalid = 201;

// Reads one statement: each step takes tokens from the front of the text.
class Parser {
 public:
  // `error` is kept by reference, so it must outlive the parser; it is written only when a step
  // fails.
  Parser(std::string text, TextEncoding encoding, SelectError& error)
      : text_(std::move(text)), encoding_(encoding), error_(error) {}

  std::optional<SelectStatement> Statement();
  std::optional<Condition> Constraint();

 private:
  std::string Next() { return sqlParseToken(text_); }
  void PutBack(std::string_view token) { sqlPutBackToken(text_, token); }
  string Text(std::string_view bytes) const { return string(bytes, encoding_); }
  // Returns false so that a step can report and leave in one expression.
  bool Fail(int32_t code, const string& message) {
    error_ = {code, message};
    return false;
  }

  bool SelectList(SelectStatement& statement);
  bool FromList(SelectStatement& statement, std::string& current);
  bool OrderBy(SelectStatement& statement, std::string& current);
  bool GroupBy(SelectStatement& statement);
  bool ColumnReference(string& table, string& column);
  // A named ORDER BY or GROUP BY column, whose first token has been read; the token after "." is not tested.
  void HiddenColumn(SelectStatement& statement, const std::string& first);
  bool OneComparison(Comparison& comparison);
  bool Operator(Comparison& comparison);
  bool Value(Comparison& comparison);

  std::string text_;
  TextEncoding encoding_;
  SelectError& error_;
};

// The end of the text counts too, since it is read as an empty token.
bool EndsFromList(std::string_view token) {
  return token.empty() || sqlIsKeyword(token, "where") || sqlIsKeyword(token, "order") || sqlIsKeyword(token, "group");
}

bool IsQuote(char byte) { return byte == '\'' || byte == '"'; }

// A position beyond every column compares nothing, so a huge one may saturate.
int32_t Position(std::string_view digits) {
  int64_t value = 0;
  // Out of range, from_chars leaves `value` at 0, so the status must be tested as well as the
  // limit. "3" gives 2, and "99999999999" gives 2147483646.
  auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (status != std::errc() || value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value) - 1;
}

std::optional<SelectStatement> Parser::Statement() {
  SelectStatement statement;
  if (!sqlIsKeyword(Next(), "select")) return Fail(kMissing, "Expected 'SELECT'"), std::nullopt;
  if (!SelectList(statement)) return std::nullopt;
  std::string current;
  if (!FromList(statement, current)) return std::nullopt;
  if (sqlIsKeyword(current, "where")) {
    std::optional<Condition> condition = Constraint();
    if (!condition) return std::nullopt;
    statement.condition = std::move(*condition);
    // Constraint put back the token that ended it, so it is read again here to choose the next
    // clause.
    current = Next();
  }
  // OrderBy moves `current` on to the token after its last key, which lets the next line see a
  // "group"; GroupBy then rejects the pair.
  if (sqlIsKeyword(current, "order") && !OrderBy(statement, current)) return std::nullopt;
  if (sqlIsKeyword(current, "group") && !GroupBy(statement)) return std::nullopt;
  return statement;
}

// The token after a name decides what the name was: "." makes it a qualifier, "(" a function, and
// anything else is put back for the separator test. So "t.a, count(*) from" gives column a with
// qualifier t, then column "*" with kCountAll.
bool Parser::SelectList(SelectStatement& statement) {
  for (;;) {
    ResultColumn column;
    std::string name = Next();
    if (name != "*" && !sqlValidIdentifier(name)) return Fail(kInvalid, "Invalid column/table name");
    std::string after = Next();
    if (after == ".") {
      column.qualifier = Text(name);
      name = Next();
      if (name != "*" && !sqlValidIdentifier(name)) return Fail(kInvalid, "Invalid column name");
      column.name = Text(name);
    } else if (after == "(") {
      constexpr std::pair<std::string_view, SelectFunction> kFunctions[] = {
          {"min", kMinimum}, {"max", kMaximum}, {"sum", kSum}, {"avg", kAverage}};
      // COUNT stands apart from the table because it takes "*" where the others take a column.
      if (sqlIsKeyword(name, "count")) {
        if (Next() != "*") return Fail(kInvalid, "Only COUNT(*) supported");
        column.name = "*";
        column.function = kCountAll;
      } else {
        for (auto [keyword, function] : kFunctions) {
          if (sqlIsKeyword(name, keyword)) column.function = function;
        }
        if (column.function == kNoFunction) return Fail(kInvalid, "Unsupported SELECT function");
        if (!ColumnReference(column.qualifier, column.name)) return false;
      }
      if (Next() != ")") return Fail(kMissing, "Expected ')'");
      statement.hasAggregates = true;
    } else {
      PutBack(after);
      column.name = Text(name);
    }
    statement.columns.push_back(std::move(column));
    std::string separator = Next();
    if (sqlIsKeyword(separator, "from")) return true;
    if (separator != ",") return Fail(kMissing, "Expecting ','");
  }
}

// `current` leaves with the token that ended the list. For "a x, b where" the aliases are x and b,
// and `current` is "where".
bool Parser::FromList(SelectStatement& statement, std::string& current) {
  for (;;) {
    string name = Text(Next());
    statement.tables.push_back({name, name});
    current = Next();
    // Tested before the alias, because "where", "order" and "group" are valid identifiers and
    // would be taken as one.
    if (EndsFromList(current)) return true;
    if (current == ",") continue;
    if (!sqlValidIdentifier(current)) return Fail(kInvalid, "Invalid table name");
    statement.tables.back().alias = Text(current);
    current = Next();
    if (EndsFromList(current)) return true;
    if (current != ",") return Fail(kMissing, "Expecting ','");
  }
}

// "order by 2 desc, name" gives the entries {1, descending} and {kNamedColumn}, and one hidden
// column for name. A named entry and its hidden column are added together, so both lists keep the
// same order.
bool Parser::OrderBy(SelectStatement& statement, std::string& current) {
  if (!sqlIsKeyword(Next(), "by")) return Fail(kMissing, "Expecting 'BY'");
  for (;;) {
    std::string key = Next();
    if (sqlValidInteger(key)) {
      statement.sort.push_back({Position(key)});
    } else if (sqlValidIdentifier(key)) {
      HiddenColumn(statement, key);
      statement.sort.push_back({SortEntry::kNamedColumn});
    } else {
      return Fail(kInvalid, statement.sort.empty() ? "Invalid ORDER BY column" : "Invalid column index");
    }
    current = Next();
    if (sqlIsKeyword(current, "asc") || sqlIsKeyword(current, "desc")) {
      statement.sort.back().descending = sqlIsKeyword(current, "desc");
      current = Next();
    }
    if (current != ",") return true;
  }
}

// Grouping is expressed as an ascending sort on one hidden column plus the `grouped` flag, so it
// needs the sort list to itself.
bool Parser::GroupBy(SelectStatement& statement) {
  if (!statement.sort.empty()) return Fail(kInvalid, "ORDER BY can't be used in conjunction with GROUP BY");
  if (!sqlIsKeyword(Next(), "by")) return Fail(kMissing, "Expecting 'BY'");
  std::string key = Next();
  if (!sqlValidIdentifier(key)) return Fail(kInvalid, "Invalid GROUP BY column");
  HiddenColumn(statement, key);
  statement.sort = {{SortEntry::kNamedColumn}};
  statement.grouped = true;
  if (Next() == ",") return Fail(kInvalid, "Only single GROUP BY columns currently supported");
  return true;
}

// Must run after SelectList, since hidden columns have to stay at the end for VisibleCount to
// hold.
void Parser::HiddenColumn(SelectStatement& statement, const std::string& first) {
  ResultColumn column;
  std::string after = Next();
  if (after == ".") {
    column.qualifier = Text(first);
    column.name = Text(Next());
  } else {
    PutBack(after);
    column.name = Text(first);
  }
  statement.columns.push_back(std::move(column));
  ++statement.hiddenCount;
}

// The first name is the column unless a "." follows; then it becomes the table. "t.a" gives table
// t and column a, while "a" leaves the table empty.
bool Parser::ColumnReference(string& table, string& column) {
  table = string();
  std::string name = Next();
  if (!sqlValidIdentifier(name)) return Fail(kInvalid, "Invalid column/table name");
  column = Text(name);
  std::string after = Next();
  if (after != ".") {
    PutBack(after);
    return true;
  }
  std::string inner = Next();
  if (!sqlValidIdentifier(inner)) return Fail(kInvalid, "Invalid column name");
  table = Text(name);
  column = Text(inner);
  return true;
}

// On success there is one connector fewer than comparisons. "a = 1 and b = 2 order" gives two
// comparisons and one kAnd, and "order" goes back for Statement. A connector must be followed by
// another comparison, or the whole condition fails.
std::optional<Condition> Parser::Constraint() {
  Condition condition;
  for (;;) {
    Comparison comparison;
    if (!OneComparison(comparison)) return std::nullopt;
    condition.comparisons.push_back(std::move(comparison));
    std::string connector = Next();
    if (sqlIsKeyword(connector, "and")) {
      condition.connectors.push_back(kAnd);
    } else if (sqlIsKeyword(connector, "or")) {
      condition.connectors.push_back(kOr);
    } else {
      PutBack(connector);
      return condition;
    }
  }
}

// A leading upper or lower is always read as the function, so "(" must follow. A "." after the
// column is left to Operator.
bool Parser::OneComparison(Comparison& comparison) {
  std::string column = Next();
  bool upper = sqlIsKeyword(column, "upper");
  if (upper || sqlIsKeyword(column, "lower")) {
    if (Next() != "(") return Fail(kMissing, "Expected '('");
    column = Next();
    if (Next() != ")") return Fail(kMissing, "Expected ')'");
    comparison.function = upper ? kUpper : kLower;
  }
  if (!sqlValidIdentifier(column)) return Fail(kInvalid, "Invalid column/table identifier");
  comparison.column = Text(column);
  return Operator(comparison) && Value(comparison);
}

// The token after the column may still be a "."; then the name read before was the qualifier, and
// the column and operator follow. "t.a <> 1" arrives with column t and leaves with qualifier t,
// column a and kNotEqual.
bool Parser::Operator(Comparison& comparison) {
  std::string op = Next();
  if (op == ".") {
    comparison.qualifier = comparison.column;
    std::string column = Next();
    if (!sqlValidIdentifier(column)) return Fail(kInvalid, "Invalid column/table identifier");
    comparison.column = Text(column);
    op = Next();
  }
  constexpr std::pair<std::string_view, ConditionOperator> kOperators[] = {
      {"<", kLess}, {"<=", kLessOrEqual}, {"=", kEqual}, {">=", kGreaterOrEqual}, {">", kGreater}, {"<>", kNotEqual}};
  // The tokenizer delivers "<=", ">=" and "<>" whole, so the order of the table does not matter.
  for (auto [written, code] : kOperators) {
    if (op == written) return comparison.op = code, true;
  }
  if (sqlIsKeyword(op, "LIKE")) return comparison.op = kLike, true;
  if (sqlIsKeyword(op, "IS")) {
    std::string next = Next();
    if (sqlIsKeyword(next, "NULL")) return comparison.op = kIsNull, true;
    if (!sqlIsKeyword(next, "NOT")) return Fail(kInvalid, "Invalid operator " + Text(next));
    if (!sqlIsKeyword(Next(), "NULL")) return Fail(kInvalid, "Invalid operator NOT");
    return comparison.op = kIsNotNull, true;
  }
  if (sqlIsKeyword(op, "NOT")) {
    std::string next = Next();
    if (!sqlIsKeyword(next, "LIKE")) return Fail(kInvalid, "Invalid operator " + Text(next));
    return comparison.op = kNotLike, true;
  }
  return Fail(kInvalid, "Invalid operator " + Text(op));
}

// Relies on Operator having set `op`, since the null tests have no right-hand side. "'12'" and
// "12" both become the literal 12, while an unquoted identifier such as b or t.b becomes a column.
bool Parser::Value(Comparison& comparison) {
  if (comparison.op == kIsNull || comparison.op == kIsNotNull) return true;
  std::string value = Next();
  if (!value.empty() && IsQuote(value[0])) {
    // An unterminated literal gets its closing quote from the tokenizer, so there is one to drop
    // at each end. The size test covers the one-byte token that ['] gives.
    comparison.value = Text(std::string_view(value).substr(1, value.size() >= 2 ? value.size() - 2 : 0));
    return true;
  }
  if (comparison.op == kLike || comparison.op == kNotLike)
    return Fail(kInvalid, "Quotes expected after LIKE operation");
  comparison.value = Text(value);
  if (!sqlValidIdentifier(value)) return true;
  comparison.valueIsColumn = true;
  std::string after = Next();
  if (after != ".") {
    PutBack(after);
    return true;
  }
  std::string column = Next();
  if (!sqlValidIdentifier(column)) return Fail(kInvalid, "Invalid column/table identifier");
  // The qualifier must be taken before `value` is overwritten.
  comparison.valueQualifier = comparison.value;
  comparison.value = Text(column);
  return true;
}

}  // namespace

// Parsing consumes the text, so the parser gets its own copy of the bytes.
std::optional<SelectStatement> ParseSelectStatement(const string& sql, SelectError& error) {
  return Parser(std::string(sql.Bytes()), sql.Encoding(), error).Statement();
}

}  // namespace duzevu
