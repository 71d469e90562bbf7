// SELECT text, run by the library's own engine over two small tables of an engine in memory, and every row read.

#include <algorithm>
#include <cctype>

#include "database/select_fixture.h"
#include "fuzz_support.h"

namespace duzevu::fuzz {
namespace {

MemoryEngine& Engine() {
  static MemoryEngine* engine = [] {
    auto* made = new MemoryEngine;
    made->tables["a"] = {{"x", "name", "day"},
                         {{Int(1), Txt("one"), Day(2008, 3, 9)},
                          {Int(2), Txt("two"), Null()},
                          {Int(3), Null(), Day(1904, 1, 1)},
                          {Int(2), Txt("Two"), Day(2024, 2, 29)}}};
    made->tables["b"] = {
        {"y", "z", "w"},
        {{Int(2), Txt("B2"), Real(2.5)}, {Long(3), Txt("B3"), Money(12345)}, {Null(), Blob("\0\1"), Bool(true)}}};
    return made;
  }();
  return *engine;
}

// How many times the text names a table other than as a column's qualifier. Each more multiplies the rows of a join
// by the table's, and a product of twenty tables takes as long as it should.
int TableNames(std::string_view sql) {
  int count = 0;
  for (size_t at = 0; at < sql.size();) {
    size_t end = at;
    while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_')) ++end;
    std::string_view word = sql.substr(at, end - at);
    bool table = word.size() == 1 && (std::tolower(word[0]) == 'a' || std::tolower(word[0]) == 'b');
    count += table && (end == sql.size() || sql[end] != '.');
    at = std::max(end, at + 1);
  }
  return count;
}

void Exercise(Input& input) {
  std::string_view sql = input.Rest();
  if (TableNames(sql) > 4) return;
  MemoryEngine& engine = Engine();
  Ref<DatabaseCursorObject> records = engine.Select(sql);
  engine.TakeLog();
  if (!records) return;
  ColumnNamesOf(records.get());
  // At most four tables of at most four rows give 256 rows a product; a cursor that goes on past its rows is a fault.
  for (; !cursorEOFGetter(records.get()); cursorMoveNext(records.get())) CurrentRow(records.get());
}

void MakeSeeds(Seeds& seeds) {
  for (const char* sql : {"SELECT * FROM a", "select x, name from a where x > 1 and name like 't%' order by name desc",
                          "SELECT a.x, b.z FROM a, b WHERE a.x = b.y OR b.w IS NULL",
                          "select count(*), max(day), min(name) from a group by x having count(*) > 1",
                          "SELECT DISTINCT upper(name) AS n FROM a WHERE day <= '2010-01-01' ORDER BY 1 LIMIT 2"}) {
    seeds.Add({sql});
  }
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds};

}  // namespace duzevu::fuzz
