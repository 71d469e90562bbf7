// A parsed SELECT statement of the built-in engine:
//
//   statement = "select" column {"," column} "from" table [alias] {"," table [alias]}
//               ["where" condition] ["order" "by" key ["asc" | "desc"] {"," key ["asc" | "desc"]}]
//               ["group" "by" [qualifier "."] name]
//   column    = "*" | [qualifier "."] (name | "*") | "count" "(" "*" ")" | function "(" [qualifier "."] name ")"
//   condition = comparison [("and" | "or") condition]
//   key       = position | [qualifier "."] name
//
// Conditions have no precedence and no parentheses: "a and b or c" is a and (b or c). Whatever follows the last clause
// that was recognised is not looked at.

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "text/string.h"

namespace duzevu {

enum SelectFunction : int32_t { kNoFunction = 0, kCountAll = 1, kAverage = 2, kSum = 3, kMinimum = 4, kMaximum = 5 };

// The numbers that engines receive in their conditions.
enum ConditionOperator : int32_t {
  kEqual = 0,
  kLess = 1,
  kGreater = 2,
  kLessOrEqual = 3,
  kGreaterOrEqual = 4,
  kNotEqual = 5,
  kLike = 6,
  kNotLike = 7,
  kIsNull = 8,
  kIsNotNull = 9,
  kAnd = 64,
  kOr = 65,
};

// Column functions of a condition.
enum ConditionFunction : int32_t { kNoConditionFunction = 0, kUpper = 2, kLower = 3 };

struct ResultColumn {
  string name;           // "*" for all columns
  string qualifier;      // the table written before "."
  string resolvedTable;  // the alias of the table it was found in
  SelectFunction function = kNoFunction;
  bool resolved = false;
};

struct FromTable {
  string alias;  // how qualifiers name it: the table's name unless an alias was written
  string name;   // what the engine calls it
};

// One comparison of the WHERE condition.
struct Comparison {
  ConditionOperator op = kEqual;
  ConditionFunction function = kNoConditionFunction;
  string column, qualifier, resolvedTable;
  bool resolved = false;
  // The right-hand side: a literal without its quotes, or a column.
  string value;
  bool valueIsColumn = false;
  string valueQualifier, valueResolvedTable;
  bool valueResolved = false;
};

// "c1 op1 (c2 op2 (c3 ...))": comparisons in written order, and one connector (kAnd or kOr) between each two.
struct Condition {
  std::vector<Comparison> comparisons;
  std::vector<ConditionOperator> connectors;
  bool empty() const { return comparisons.empty(); }
};

struct SortEntry {
  int32_t column;  // 0-based in the column list; kNamedColumn until the named column has been placed
  bool descending = false;
  static constexpr int32_t kNamedColumn = -1;
};

struct SelectStatement {
  // The result columns, then one hidden column for each name in ORDER BY or GROUP BY.
  std::vector<ResultColumn> columns;
  int32_t hiddenCount = 0;
  std::vector<FromTable> tables;
  Condition condition;
  std::vector<SortEntry> sort;
  bool hasAggregates = false;
  bool grouped = false;

  int32_t VisibleCount() const { return static_cast<int32_t>(columns.size()) - hiddenCount; }
};

struct SelectError {
  int32_t code;  // 200 for a missing keyword or punctuation, 201 for an invalid name, operator or construct
  string message;
};

// Trailing ";" must already be gone. Every byte is a character of the text's encoding, which goes to every name and
// value; so UTF-16 text must first become UTF-8.
std::optional<SelectStatement> ParseSelectStatement(const string& sql, SelectError& error);

}  // namespace duzevu
