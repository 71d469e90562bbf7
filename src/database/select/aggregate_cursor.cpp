/*
 * Folds the rows of a source into one row per group, reading the source forward only. The source
 * always stands one group ahead: NextGroup begins on the row that ended the previous run, takes
 * the plain columns from it, adds up rows until the key changes, and then fixes the results that
 * ColumnValue hands out. Moves backward go through First and count groups again from 1, so each
 * costs a fresh pass over the source. An empty source gives no group at all, even for a sum or
 * count(*).
 */
#include "database/select/aggregate_cursor.h"

#include <cstring>

namespace duzevu {
namespace {

// Copied with memcpy because the bytes behind a value need not be aligned for T.
template <class T>
double As(const ValueView& value) {
  T number;
  std::memcpy(&number, value.data, sizeof number);
  return static_cast<double>(number);
}

// Whether the value is a number, and which.
bool NumberOf(const ValueView& value, double& number) {
  // A null is no number, so sum, avg, min and max pass over it.
  if (!value.data) return false;
  switch (value.type) {
    case kDBTypeShort: number = As<int16_t>(value); return true;
    case kDBTypeLong: number = As<int32_t>(value); return true;
    case kDBTypeFloat: number = As<float>(value); return true;
    case kDBTypeDouble: number = As<double>(value); return true;
    case kDBTypeInt64: number = As<int64_t>(value); return true;
    // Currency is stored in ten-thousandths: 12500 becomes 1.25.
    case kDBTypeCurrency: number = As<int64_t>(value) / 10000.0; return true;
    default: return false;
  }
}

// What a group column holds: a String object's text, or the value's bytes.
std::string_view KeyOf(const ValueView& value) {
  // The data of a String object is a pointer. Comparing it would split equal texts held by
  // different objects into separate groups, so the pointer is followed to the text.
  if (value.type != kDBTypeStringObject || !value.data) return value.Bytes();
  stringStorage* text;
  std::memcpy(&text, value.data, sizeof text);
  return BytesOf(text);
}

string FunctionName(const ResultColumn& column) {
  // Indexed by the value of SelectFunction, so the order here must follow that enum. A sum over
  // price, qualified by t, is named "sum(t.price)".
  static const char* const kNames[] = {"", "count", "avg", "sum", "min", "max"};
  if (column.function == kCountAll) return "count(*)";
  string written = column.qualifier.IsEmpty() ? column.name : column.qualifier + "." + column.name;
  return string(kNames[column.function]) + "(" + written + ")";
}

class AggregateCursor final : public RowSource {
 public:
  AggregateCursor(std::unique_ptr<RowSource> source, const std::vector<ResultColumn>& columns, int32_t visibleCount,
                  int32_t groupColumn)
      : source_(std::move(source)), groupColumn_(groupColumn) {
    for (int32_t at = 0; at < visibleCount; ++at) {
      const ResultColumn& column = columns[at];
      if (column.function == kNoFunction) {
        columns_.push_back({source_->ColumnName(at), at});
      } else {
        columns_.push_back({FunctionName(column), at, column.function});
      }
    }
  }

  int32_t ColumnCount() override { return static_cast<int32_t>(columns_.size()); }

  string ColumnName(int32_t column) override {
    return column >= 0 && column < ColumnCount() ? columns_[column].name : string();
  }

  // The pointers handed out lead into columns_, so they hold only until the cursor moves to
  // another group. Before the first group and at the end the type stays null and the other outputs
  // are left untouched.
  void ColumnValue(int32_t column, const void** value, uint8_t* type, int32_t* length) override {
    *type = kDBTypeNull;
    if (column < 0 || column >= ColumnCount() || atEnd_ || group_ == 0) return;
    Column& c = columns_[column];
    if (c.function == kCountAll) {
      *type = kDBTypeLong, *value = &c.count, *length = sizeof c.count;
    } else if (c.function != kNoFunction) {
      *type = kDBTypeDouble, *value = &c.result, *length = sizeof c.result;
    } else if (c.type == kDBTypeStringObject) {
      c.storage = c.text.get();
      *type = c.type, *value = &c.storage, *length = sizeof c.storage;
    } else if (c.type != kDBTypeNull) {
      *type = c.type, *value = c.bytes.data(), *length = static_cast<int32_t>(c.bytes.size());
    }
  }

  bool Next() override {
    // The source starts before its first row, so the first call has to step onto it; later calls
    // find it already on the next group's first row.
    if (!started_) sourceAtEnd_ = !source_->Next(), started_ = true;
    return NextGroup();
  }

  void First() override {
    source_->First();
    sourceAtEnd_ = source_->AtEnd();
    started_ = true;
    // groupsSeen_ is kept while the position restarts: Previous needs the highest number reached
    // to return from the end.
    group_ = 0;
    NextGroup();
  }

  // From the end this goes to the last group, from group 3 to group 2, and from group 1 to group 1
  // again.
  void Previous() override { MoveTo(atEnd_ ? groupsSeen_ : std::max<int64_t>(1, group_ - 1)); }

  void Last() override {
    First();
    while (!atEnd_) NextGroup();
    // The number of the last group is known only after reading to the end, which leaves no current
    // group, so the groups are replayed up to it.
    MoveTo(groupsSeen_);
  }

  bool AtEnd() override { return atEnd_; }

 private:
  struct Column {
    string name;
    int32_t index;  // in the source
    SelectFunction function = kNoFunction;
    // An aggregate over the current group.
    int32_t count = 0;
    // Rows whose value was numeric; the divisor of an average.
    int32_t numbers = 0;
    double value = 0, result = 0;
    // A plain column's value in the group's first row.
    uint8_t type = kDBTypeNull;
    std::string bytes;
    string text;  // of a String object
    stringStorage* storage = nullptr;
  };

  void MoveTo(int64_t group) {
    First();
    while (!atEnd_ && group_ < group) NextGroup();
  }

  // Leaves sourceAtEnd_ true once the last run is consumed, but atEnd_ becomes true only on the
  // following call, so the last group can still be read.
  bool NextGroup() {
    if (sourceAtEnd_) {
      atEnd_ = true;
      group_ = 0;
      return false;
    }
    for (Column& column : columns_) {
      column.count = column.numbers = 0;
      column.value = 0;
      // Must come before the loop below, which moves the source off the group's first row.
      if (column.function == kNoFunction) TakeFirst(column);
    }
    std::string key;
    for (bool first = true; !sourceAtEnd_; first = false) {
      if (groupColumn_ >= 0) {
        HeldValue value(*source_, groupColumn_);
        if (first) {
          key = KeyOf(value);
        } else if (KeyOf(value) != key) {
          // Leaves without calling Next: this row opens the next group and must still be current
          // when that group is read.
          break;
        }
      }
      for (Column& column : columns_) {
        if (column.function != kNoFunction) Accumulate(column);
      }
      sourceAtEnd_ = !source_->Next();
    }
    // A group without any number gives 0 for each of these functions, and the test keeps an
    // average from dividing by zero.
    for (Column& column : columns_) {
      column.result =
          column.function == kAverage ? (column.numbers ? column.value / column.numbers : 0.0) : column.value;
    }
    atEnd_ = false;
    groupsSeen_ = std::max(groupsSeen_, ++group_);
    return true;
  }

  // Keeps its own copy, since the source has moved on by the time the group is shown.
  void TakeFirst(Column& column) {
    HeldValue value(*source_, column.index);
    column.type = value.type;
    column.bytes.clear();
    column.text = string();
    if (value.type == kDBTypeStringObject && value.data) {
      stringStorage* text;
      std::memcpy(&text, value.data, sizeof text);
      column.text = string(BytesOf(text), text ? text->encoding : kEncodingASCII);
    } else {
      column.bytes.assign(value.Bytes());
      // A fixed-size type without data is a null; other types without data keep their type and
      // show as empty.
      if (!value.data && FixedValueSize(value.type) >= 0) column.type = kDBTypeNull;
    }
  }

  void Accumulate(Column& column) {
    ++column.count;
    if (column.function == kCountAll) return;
    double x;
    if (!NumberOf(HeldValue(*source_, column.index), x)) return;
    // The first number replaces the initial 0, or the minimum of 7 and 9 would come out as 0. For
    // the values 4, null and 6, numbers ends at 2 and the sum at 10, so the average is 5.
    bool first = column.numbers++ == 0;
    switch (column.function) {
      case kSum:
      case kAverage: column.value += x; break;
      case kMinimum: column.value = first || x < column.value ? x : column.value; break;
      case kMaximum: column.value = first || x > column.value ? x : column.value; break;
      default: break;
    }
  }

  std::unique_ptr<RowSource> source_;
  int32_t groupColumn_;
  std::vector<Column> columns_;
  bool started_ = false;
  bool sourceAtEnd_ = false;
  bool atEnd_ = false;
  int64_t group_ = 0;  // 1-based; 0 at the end
  int64_t groupsSeen_ = 0;
};

}  // namespace

std::unique_ptr<RowSource> buildAggregateCursor(std::unique_ptr<RowSource> source,
                                                const std::vector<ResultColumn>& columns, int32_t visibleCount,
                                                int32_t groupColumn) {
  return std::make_unique<AggregateCursor>(std::move(source), columns, visibleCount, groupColumn);
}

}  // namespace duzevu
