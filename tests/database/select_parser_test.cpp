/*
 * Tests the tokenizer and the parser of the built-in SELECT as plain functions, with no database
 * behind them. The token tests split text and classify single names. The parser tests hand whole
 * statements to ParseSelectStatement, which gives back a statement, or nothing and a filled
 * SelectError. Conditions are turned back into text by Describe, so that an expected parse fits in
 * one string. The last test feeds random statements and checks only that a refusal carries one of
 * the two known codes.
 */
#include <random>

#include "database/select/statement.h"
#include "database/select/tokens.h"
#include "support/testing.h"

namespace duzevu {
namespace {

// Takes its text by value because sqlParseToken cuts each token off the string it is given. An
// empty token means the end, which is why text of blanks alone gives an empty list.
std::vector<std::string> Tokens(std::string text) {
  std::vector<std::string> tokens;
  for (std::string token; !(token = sqlParseToken(text)).empty();) tokens.push_back(token);
  return tokens;
}

TEST(SelectTokens, SplitsAStatement) {
  // A quoted token keeps its outer quotes, with doubled inner ones halved, and an unclosed quote
  // is closed at the end of the text. Brackets are dropped, closed or not. A sign and several dots
  // stay in one number (-5.5.1), while 12abc splits after the digits. Bytes above 0x7F vanish
  // outside brackets and survive inside them.
  const struct {
    std::string text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"select a,b from t", {"select", "a", ",", "b", "from", "t"}},
      {"x<=1 y<>2 z>=3 w<4 v>-5.5.1",
       {"x", "<=", "1", "y", "<>", "2", "z", ">=", "3", "w", "<", "4", "v", ">", "-5.5.1"}},
      {"'it''s' \"say \"\"hi\"\"\"", {"'it's'", "\"say \"hi\"\""}},
      {"'open to the end", {"'open to the end'"}},
      {"[two words]x [open", {"two words", "x", "open"}},
      {"a.b(c)", {"a", ".", "b", "(", "c", ")"}},
      {"*;!x 12abc", {"*;!x", "12", "abc"}},
      {"caf\xc3\xa9 [caf\xc3\xa9]", {"caf", "caf\xc3\xa9"}},
      {" \t\n ", {}},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(Tokens(text), tokens) << text;
}

TEST(SelectTokens, TestsNames) {
  // A name may start with a letter or a high byte such as 0x81, but not with a digit or an
  // underscore. Later characters may include digits, "#", "_" and a space, but not a high byte. An
  // integer is digits alone, so "-1" is neither.
  const struct {
    std::string token;
    bool identifier, integer;
  } cases[] = {{"name", true, false},  {"a1#_ b", true, false}, {"1a", false, false},
               {"", false, false},     {"12", false, true},     {"-1", false, false},
               {"\x81x", true, false}, {"x\x80", false, false}, {"_x", false, false}};
  for (const auto& [token, identifier, integer] : cases) {
    EXPECT_EQ(sqlValidIdentifier(token), identifier) << token;
    EXPECT_EQ(sqlValidInteger(token), integer) << token;
  }
}

// Writes a condition as one line. A literal gets an opening quote and no closing one, and a column
// operand gets "col:", so that "x = '1" and "x = col:y" show which way the right side was read.
std::string Describe(const Condition& condition) {
  // Indexed by Comparison::op, so the order must match the operator constants. The two null tests
  // come last, which lets "c.op < kIsNull" below pick out the operators that have a right side.
  static const char* kOps[] = {"=", "<", ">", "<=", ">=", "<>", "like", "not like", "is null", "is not null"};
  std::string out;
  for (size_t i = 0; i < condition.comparisons.size(); ++i) {
    const Comparison& c = condition.comparisons[i];
    // There is one connector fewer than comparisons: connectors[i - 1] stands between comparisons
    // i - 1 and i.
    if (i > 0) out += condition.connectors[i - 1] == kAnd ? " and " : " or ";
    if (c.function) out += c.function == kUpper ? "upper:" : "lower:";
    if (!c.qualifier.IsEmpty()) out += UTF8Of(c.qualifier) + ".";
    out += UTF8Of(c.column) + " " + kOps[c.op];
    if (c.op < kIsNull) {
      out += c.valueIsColumn ? " col:" : " '";
      if (!c.valueQualifier.IsEmpty()) out += UTF8Of(c.valueQualifier) + ".";
      out += UTF8Of(c.value);
    }
  }
  return out;
}

TEST(SelectParser, ReadsConditions) {
  // An unquoted word on the right is a column, even NULL after "=", while numbers and text in
  // either kind of quotes are literals. Brackets let a keyword such as select serve as a column
  // name.
  const struct {
    std::string where, expected;
  } cases[] = {
      {"a = 1 and b = 'x' or c < d", "a = '1 and b = 'x or c < col:d"},
      {"t.x <> u.y", "t.x <> col:u.y"},
      {"upper(name) like 'A%' or lower(n) not like \"b\"", "upper:name like 'A% or lower:n not like 'b"},
      {"x is null and y is not null", "x is null and y is not null"},
      {"x = -3.5 and y >= 'it''s'", "x = '-3.5 and y >= 'it's"},
      {"x = NULL", "x = col:NULL"},
      {"[my col] > [select]", "my col > col:select"},
  };
  for (const auto& [where, expected] : cases) {
    SelectError error{};
    auto statement = ParseSelectStatement(Text("select * from t where " + where), error);
    ASSERT_TRUE(statement) << where << ": " << UTF8Of(error.message);
    EXPECT_EQ(Describe(statement->condition), expected) << where;
  }
}

TEST(SelectParser, ReadsClauses) {
  SelectError error{};
  auto s = ParseSelectStatement(
      Text("SELECT a.x, y, count(*), max(b.z) FROM one a, two b ORDER BY 2 desc, name, b.w asc"), error);
  ASSERT_TRUE(s) << UTF8Of(error.message);
  // Four columns are selected, and the sort names "name" and "b.w" are appended as two hidden
  // ones. "ORDER BY 2" refers to a selected column and adds none.
  ASSERT_EQ(s->columns.size(), 6u);
  EXPECT_EQ(s->hiddenCount, 2);
  EXPECT_EQ(UTF8Of(s->columns[0].qualifier), "a");
  EXPECT_EQ(s->columns[2].function, kCountAll);
  EXPECT_EQ(UTF8Of(s->columns[2].name), "*");
  EXPECT_EQ(s->columns[3].function, kMaximum);
  EXPECT_EQ(UTF8Of(s->columns[3].qualifier) + "." + UTF8Of(s->columns[3].name), "b.z");
  EXPECT_EQ(UTF8Of(s->columns[5].qualifier) + "." + UTF8Of(s->columns[5].name), "b.w");
  EXPECT_TRUE(s->hasAggregates);
  ASSERT_EQ(s->tables.size(), 2u);
  EXPECT_EQ(UTF8Of(s->tables[1].alias) + "=" + UTF8Of(s->tables[1].name), "b=two");
  ASSERT_EQ(s->sort.size(), 3u);
  // Positions are counted from 1 in the statement and from 0 here, so "2" becomes 1. A sort by
  // name carries kNamedColumn instead of a position.
  EXPECT_EQ(s->sort[0].column, 1);
  EXPECT_TRUE(s->sort[0].descending);
  EXPECT_EQ(s->sort[1].column, SortEntry::kNamedColumn);
  EXPECT_FALSE(s->sort[2].descending);

  // One sort column plus the 40 added makes 41, which shows that a long list is kept whole.
  std::string many = "select x from t order by x";
  for (int i = 0; i < 40; ++i) many += ", c" + std::to_string(i);
  s = ParseSelectStatement(Text(many), error);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->sort.size(), 41u);

  // GROUP BY is kept as a single sort entry whose column is appended to the column list, hence the
  // look at columns.back(). Words after the grouping column are ignored.
  s = ParseSelectStatement(Text("select k, sum(v) from t group by t.k trailing words"), error);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->grouped);
  EXPECT_EQ(s->sort.size(), 1u);
  EXPECT_EQ(UTF8Of(s->columns.back().qualifier), "t");

  // An unknown word after a complete condition ends the parse without an error, so the ORDER BY
  // behind it is never read.
  s = ParseSelectStatement(Text("select x from t where x = 1 nonsense order by x"), error);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->sort.empty());
}

TEST(SelectParser, ReportsErrors) {
  // Code 200 means that a required word or punctuation mark is absent; 201 means that something is
  // there but cannot be used. In "t u v", u is taken as the alias, so v stands where a comma is
  // due.
  const struct {
    std::string sql;
    int32_t code;
    std::string message;
  } cases[] = {
      {"update t", 200, "Expected 'SELECT'"},
      {"select 1x from t", 201, "Invalid column/table name"},
      {"select t.1 from t", 201, "Invalid column name"},
      {"select count(x) from t", 201, "Only COUNT(*) supported"},
      {"select median(x) from t", 201, "Unsupported SELECT function"},
      {"select max(x from t", 200, "Expected ')'"},
      {"select max(t.1) from t", 201, "Invalid column name"},
      {"select a b from t", 200, "Expecting ','"},
      {"select a from t u v", 200, "Expecting ','"},
      {"select a from t ;", 201, "Invalid table name"},
      {"select a from t where upper x", 200, "Expected '('"},
      {"select a from t where upper(x", 200, "Expected ')'"},
      {"select a from t where (x = 1)", 201, "Invalid column/table identifier"},
      {"select a from t where t.1 = 1", 201, "Invalid column/table identifier"},
      {"select a from t where x = u.1", 201, "Invalid column/table identifier"},
      {"select a from t where x is not 1", 201, "Invalid operator NOT"},
      {"select a from t where x is nothing", 201, "Invalid operator nothing"},
      {"select a from t where x not in", 201, "Invalid operator in"},
      {"select a from t where x ! 1", 201, "Invalid operator !"},
      {"select a from t where x like y", 201, "Quotes expected after LIKE operation"},
      {"select a from t order x", 200, "Expecting 'BY'"},
      {"select a from t order by 'x'", 201, "Invalid ORDER BY column"},
      {"select a from t order by x, -1", 201, "Invalid column index"},
      {"select a from t order by a group by a", 201, "ORDER BY can't be used in conjunction with GROUP BY"},
      {"select a from t group x", 200, "Expecting 'BY'"},
      {"select a from t group by 1", 201, "Invalid GROUP BY column"},
      {"select a from t group by a, b", 201, "Only single GROUP BY columns currently supported"},
  };
  for (const auto& [sql, code, message] : cases) {
    SelectError error{};
    EXPECT_FALSE(ParseSelectStatement(Text(sql), error)) << sql;
    EXPECT_EQ(error.code, code) << sql;
    EXPECT_EQ(UTF8Of(error.message), message) << sql;
  }
}

TEST(SelectParser, SurvivesGarbage) {
  // The fixed seed makes a build repeat the same statements on every run, so a failure can be
  // reproduced.
  std::mt19937 random(12);
  const std::string pieces[] = {"select", "from", "where", "order", "by", "group", "(",    ")", ",",
                                ".",      "*",    "'",     "\"",    "[",  "]",     "=",    "<", "and",
                                "or",     "is",   "not",   "null",  "x",  "7",     "\x80", ";"};
  for (int round = 0; round < 3000; ++round) {
    // Odd rounds start with "select " so that they get past the first check and reach the deeper
    // parts of the parser. Each round adds 0 to 19 pieces.
    std::string sql = round % 2 ? "select " : "";
    for (int n = random() % 20; n > 0; --n) sql += pieces[random() % std::size(pieces)] + (random() % 2 ? " " : "");
    SelectError error{};
    // The lone 0x80 piece is not valid UTF-8, so the text is passed with an unknown encoding. A
    // statement that happens to parse is fine too.
    if (!ParseSelectStatement(Text(sql, kEncodingUnknown), error)) {
      EXPECT_TRUE(error.code == 200 || error.code == 201) << sql;
    }
  }
}

}  // namespace
}  // namespace duzevu
