/*
 * Sorts the rows of a source through temporary files and serves them back by row number.
 * buildOrderedCursor turns each source row into one byte string with StoreRow and collects these
 * in a Batch, which sorts them and appends them to the Runs. MergeRuns replaces several runs by
 * one, so that in the end entry n of the index holds the offset of sorted row n, which is how
 * OrderedCursor finds a row. Sort keys and parsed values are views into stored bytes and hold only
 * while those bytes stay in place. Both files must be finished before the cursor reads them.
 */
#include "database/select/ordered_cursor.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "core/exceptions/raise.h"
#include "database/select/collation.h"
#include "database/select/spill_file.h"
#include "duzevu/loop.h"

namespace duzevu {
namespace {

// A stored row: its length (4 bytes), then for each column its type (2 bytes), its length (4 bytes) and its bytes, all
// in host order. A type-18 value keeps its text's encoding (4 bytes) and bytes, and a value without data is null.
constexpr size_t kRowHeader = sizeof(uint32_t);
constexpr size_t kValueHeader = sizeof(uint16_t) + sizeof(uint32_t);
constexpr size_t kWindow = 64 * 1024;
// Shared by the windows of one merge: 100 runs get 41943 bytes each. Beyond 1024 runs the smallest
// window applies, and the total grows past this figure.
constexpr size_t kMergeMemory = 4 * 1024 * 1024;
constexpr size_t kSmallestWindow = 4 * 1024;
// How many merged rows pass between two turns of the background tasks.
constexpr int64_t kRowsPerTurn = 4096;

template <class T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Copies the bytes instead of casting the pointer, since stored fields follow one another without
// padding and may be unaligned.
template <class T>
T Get(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void AppendValue(std::string& row, const ValueView& value) {
  // The data is the address of a storage pointer, which is of no use in a file, so the text itself
  // is stored. A text of 3 bytes gives a length of 4 + 3 = 7 and takes 13 bytes with its value
  // header.
  if (value.type == kDBTypeStringObject && value.data) {
    string text(Get<stringStorage*>(reinterpret_cast<const char*>(value.data)));
    Put<uint16_t>(row, kDBTypeStringObject);
    Put<uint32_t>(row, sizeof(uint32_t) + text.Length());
    Put<uint32_t>(row, text.Encoding());
    row.append(text.Bytes());
    return;
  }
  bool fixed = FixedValueSize(value.type) >= 0;
  Put<uint16_t>(row, fixed && !value.data ? uint16_t{kDBTypeNull} : uint16_t{value.type});
  Put<uint32_t>(row, value.length);
  row.append(value.Bytes());
}

// The current row of the source, stored.
void StoreRow(RowSource& source, int32_t columns, std::string& row) {
  // The length is known only after the last column, so its 4 bytes are reserved here and filled in
  // at the end. It does not count itself: a single 4-byte value gives a length of 6 + 4 = 10 and a
  // row of 14 bytes.
  row.assign(kRowHeader, '\0');
  // The HeldValue lasts until the end of this statement, so the source's value is released only
  // after its bytes are copied.
  for (int32_t column = 0; column < columns; ++column) AppendValue(row, HeldValue(source, column));
  uint32_t length = static_cast<uint32_t>(row.size() - kRowHeader);
  std::memcpy(row.data(), &length, sizeof length);
}

// The values of a stored row, in order; false when it is malformed.
bool ParseRow(std::string_view row, std::vector<ValueView>& values) {
  values.clear();
  for (size_t at = kRowHeader; at < row.size();) {
    if (row.size() - at < kValueHeader) return false;
    uint16_t type = Get<uint16_t>(row.data() + at);
    uint32_t length = Get<uint32_t>(row.data() + at + sizeof type);
    at += kValueHeader;
    if (row.size() - at < length) return false;
    // The views point into `row`, which must outlive them. Length 0 becomes null data, but an
    // empty type-18 text still has its 4 encoding bytes and so stays distinct from null.
    values.push_back({static_cast<uint8_t>(type), length ? reinterpret_cast<const uint8_t*>(row.data() + at) : nullptr,
                      static_cast<int32_t>(length)});
    at += length;
  }
  return true;
}

// Walks the values of a stored row without keeping them.
class ValueWalk {
 public:
  explicit ValueWalk(std::string_view row) : row_(row), at_(kRowHeader) {}
  bool Next(ValueView& value) {
    if (row_.size() - at_ < kValueHeader) return false;
    uint32_t length = Get<uint32_t>(row_.data() + at_ + sizeof(uint16_t));
    value = {static_cast<uint8_t>(Get<uint16_t>(row_.data() + at_)),
             length ? reinterpret_cast<const uint8_t*>(row_.data() + at_ + kValueHeader) : nullptr,
             static_cast<int32_t>(length)};
    at_ += kValueHeader + length;
    return true;
  }

 private:
  std::string_view row_;
  size_t at_;
};

// Values vary in length, so the walk has to start at the first column. A negative column would
// return true with `value` unset; KeysOf rules that out beforehand.
bool ValueAt(std::string_view row, int32_t column, ValueView& value) {
  ValueWalk walk(row);
  for (int32_t at = 0; at <= column; ++at) {
    if (!walk.Next(value)) return false;
  }
  return true;
}

// The values that the sort entries name, read once for each row. A row without such a column skips the entry.
constexpr uint8_t kNoKey = 0xFF;

void KeysOf(std::string_view row, const std::vector<SortEntry>& entries, ValueView* keys) {
  for (size_t at = 0; at < entries.size(); ++at) {
    if (entries[at].column < 0 || !ValueAt(row, entries[at].column, keys[at])) keys[at] = {kNoKey};
  }
}

int CompareRows(std::string_view a, const ValueView* aKeys, std::string_view b, const ValueView* bKeys,
                const std::vector<SortEntry>& entries) {
  for (size_t at = 0; at < entries.size(); ++at) {
    // StoreRow gives the rows of one source the same number of columns, so an entry is skipped for
    // all of them alike and the order stays consistent.
    if (aKeys[at].type == kNoKey || bKeys[at].type == kNoKey) continue;
    int order = compareColumnValues(aKeys[at], bKeys[at]);
    if (order) return entries[at].descending ? -order : order;
  }
  // Rows that tie on the entries are compared column by column from the left, ascending even where
  // the entries descend.
  ValueWalk p(a), q(b);
  for (ValueView x, y; p.Next(x) && q.Next(y);) {
    if (int order = compareColumnValues(x, y)) return order;
  }
  return 0;
}

// The runs in one file, each sorted, and beside them the offset of every row (8 bytes each).
struct Runs {
  std::unique_ptr<SpillFile> data, index;
  std::vector<std::pair<uint64_t, uint64_t>> bounds;  // of each run in `data`
  int64_t rows = 0;

  // The offset is taken before the append, while the file's size is still the place where this row
  // will start.
  bool AddRow(std::string_view row) {
    uint64_t offset = data->Size();
    return index->Append({reinterpret_cast<const char*>(&offset), sizeof offset}) && data->Append(row);
  }
};

// Rows lie back to back in one string, with their start offsets beside it. The sort entries are
// held by reference and must outlive the batch.
class Batch {
 public:
  explicit Batch(const std::vector<SortEntry>& entries) : entries_(entries) {}

  bool Empty() const { return starts_.empty(); }
  // What the rows take, with their bookkeeping.
  size_t Charge() const { return bytes_.size() + starts_.size() * PerRow(); }
  size_t ChargeOf(std::string_view row) const { return row.size() + PerRow(); }

  void Add(std::string_view row) {
    starts_.push_back(bytes_.size());
    bytes_.append(row);
  }

  // Sorts the rows and writes them as one more run.
  bool WriteRun(Runs& runs) {
    size_t width = entries_.size();
    // The keys are views into bytes_, which must not change until the sort is done. The keys of
    // row r start at r * width.
    std::vector<ValueView> keys(starts_.size() * width);
    for (uint32_t at = 0; at < starts_.size(); ++at) KeysOf(Row(at), entries_, &keys[at * width]);
    // Row numbers are sorted instead of rows, so no bytes move under the keys. The sort is stable,
    // so rows that compare equal keep their source order.
    std::vector<uint32_t> order(starts_.size());
    for (uint32_t at = 0; at < order.size(); ++at) order[at] = at;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return CompareRows(Row(a), &keys[a * width], Row(b), &keys[b * width], entries_) < 0;
    });
    uint64_t start = runs.data->Size();
    for (uint32_t at : order) {
      if (!runs.AddRow(Row(at))) return false;
    }
    runs.bounds.emplace_back(start, runs.data->Size());
    runs.rows += order.size();
    bytes_.clear();
    starts_.clear();
    return true;
  }

 private:
  std::string_view Row(uint32_t at) const {
    size_t end = at + 1 < starts_.size() ? starts_[at + 1] : bytes_.size();
    return std::string_view(bytes_).substr(starts_[at], end - starts_[at]);
  }

  // Counts a row's start offset, its number in WriteRun's order and its keys. Where a ValueView
  // takes 24 bytes, two entries make 8 + 48 = 56, so rows of 100 bytes are charged 156 each and
  // 4102 of them fit the budget.
  size_t PerRow() const { return 2 * sizeof(uint32_t) + entries_.size() * sizeof(ValueView); }

  const std::vector<SortEntry>& entries_;
  std::string bytes_;
  std::vector<uint32_t> starts_;
};

// One run being read in the merge.
struct RunReader {
  SpillWindow window;
  uint64_t at, end;
  size_t run;
  // A view into the window, as are the keys; the next Advance replaces both.
  std::string_view row;
  std::vector<ValueView> keys;

  // False at the end of the run, and when the file fails, which `failed` then tells.
  bool Advance(bool& failed, const std::vector<SortEntry>& entries) {
    if (at >= end) return false;
    const char* header = window.Get(at, kRowHeader);
    const char* bytes = header ? window.Get(at, kRowHeader + Get<uint32_t>(header)) : nullptr;
    if (!bytes) return !(failed = true);
    row = {bytes, kRowHeader + Get<uint32_t>(bytes)};
    at += row.size();
    keys.resize(entries.size());
    KeysOf(row, entries, keys.data());
    return true;
  }
};

// Gives the background tasks their turn in a long sort, and returns whether it goes on: one that raised ends it.
bool TakeTurn() {
  RuntimeBackgroundTask();
  return !ExceptionPending();
}

// Merges every run into one, whose rows the index lists in order.
bool MergeRuns(Runs& runs, const std::vector<SortEntry>& entries) {
  Runs merged{SpillFile::Create(), SpillFile::Create()};
  if (!merged.data || !merged.index || !runs.data->Finish()) return false;
  size_t window = std::max(kSmallestWindow, kMergeMemory / runs.bounds.size());
  std::vector<RunReader> readers;
  readers.reserve(runs.bounds.size());
  for (auto [start, end] : runs.bounds)
    readers.push_back({SpillWindow(*runs.data, window), start, end, readers.size()});
  // The queue keeps its greatest element on top, so the comparison is reversed to bring up the
  // smallest row. Among equal rows the lower run wins: it holds the earlier source rows, which
  // carries the stable order of WriteRun through the merge.
  auto after = [&](const RunReader* a, const RunReader* b) {
    int order = CompareRows(a->row, a->keys.data(), b->row, b->keys.data(), entries);
    return order ? order > 0 : a->run > b->run;
  };
  std::priority_queue<RunReader*, std::vector<RunReader*>, decltype(after)> heap(after);
  bool failed = false;
  for (RunReader& reader : readers) {
    if (reader.Advance(failed, entries)) heap.push(&reader);
  }
  for (int64_t rows = 1; !heap.empty() && !failed; ++rows) {
    RunReader* next = heap.top();
    heap.pop();
    // The row must be written before its reader advances and replaces the view. The reader is out
    // of the heap meanwhile, so no row changes under the heap's order.
    if (!merged.AddRow(next->row)) return false;
    if (next->Advance(failed, entries)) heap.push(next);
    if (rows % kRowsPerTurn == 0 && !TakeTurn()) return false;
  }
  if (failed) return false;
  merged.bounds = {{0, merged.data->Size()}};
  merged.rows = runs.rows;
  runs = std::move(merged);
  return true;
}

// Starts before the first row, with current_ at -1. Rows count from 0, and current_ equal to the
// row count means the end.
class OrderedCursor final : public RowSource {
 public:
  OrderedCursor(std::vector<string> names, int32_t hiddenCount, Runs runs, std::function<void()> unreadable)
      : names_(std::move(names)),
        hiddenCount_(hiddenCount),
        unreadable_(std::move(unreadable)),
        runs_(std::move(runs)),
        data_(*runs_.data, kWindow),
        index_(*runs_.index, kWindow) {}

  int32_t ColumnCount() override { return static_cast<int32_t>(names_.size()) - hiddenCount_; }

  string ColumnName(int32_t column) override {
    return column >= 0 && column < ColumnCount() ? names_[column] : string();
  }

  void ColumnValue(int32_t column, const void** value, uint8_t* type, int32_t* length) override {
    ReleaseValue();
    if (column < 0 || column >= ColumnCount() || !LoadRow() || column >= static_cast<int32_t>(values_.size())) return;
    const ValueView& stored = values_[column];
    *type = stored.type;
    if (stored.type == kDBTypeStringObject) {
      std::string_view bytes = stored.Bytes();
      if (bytes.size() < sizeof(uint32_t)) return void(*type = kDBTypeNull);
      handed_ = string(bytes.substr(sizeof(uint32_t)), Get<uint32_t>(bytes.data()));
      // The caller gets the address of handedStorage_, so that pointer has to live in the cursor
      // and not on the stack, while handed_ keeps the text alive.
      handedStorage_ = handed_.get();
      *value = &handedStorage_;
      *length = sizeof handedStorage_;
      return;
    }
    *value = stored.data;
    *length = stored.length;
  }

  void ReleaseValue() override {
    handed_ = string();
    handedStorage_ = nullptr;
  }

  bool Next() override {
    // Stops at the row count however often it is called. With 3 rows the fourth call sets current_
    // to 3 and returns false; Previous then goes to 2, the last row.
    current_ = std::min(current_ + 1, runs_.rows);
    return !AtEnd();
  }
  void Previous() override {
    if (current_ >= 1) --current_;
  }
  void First() override { current_ = 0; }
  void Last() override {
    if (runs_.rows > 0) current_ = runs_.rows - 1;
  }
  bool AtEnd() override { return current_ < 0 || current_ >= runs_.rows; }

 private:
  // The current row's values; false when there is none or the file fails.
  bool LoadRow() {
    if (AtEnd()) return false;
    if (loaded_ == current_) return true;
    // Reset before ReadRow overwrites row_ and values_, so that a failed read leaves no row marked
    // as loaded.
    loaded_ = -1;
    if (ReadRow()) {
      loaded_ = current_;
      return true;
    }
    // The callback is emptied before it runs, so it cannot be started again from within itself.
    if (unreadable_) std::exchange(unreadable_, nullptr)();
    return false;
  }

  bool ReadRow() {
    // Index entries take 8 bytes, so the offset of row 5 is at byte 40.
    const char* entry = index_.Get(current_ * sizeof(uint64_t), sizeof(uint64_t));
    if (!entry) return false;
    uint64_t offset = Get<uint64_t>(entry);
    const char* header = data_.Get(offset, kRowHeader);
    const char* bytes = header ? data_.Get(offset, kRowHeader + Get<uint32_t>(header)) : nullptr;
    if (!bytes) return false;
    // Copied out of the window, because values_ point into row_ for as long as the row is current.
    row_.assign(bytes, kRowHeader + Get<uint32_t>(bytes));
    return ParseRow(row_, values_);
  }

  std::vector<string> names_;
  int32_t hiddenCount_;
  std::function<void()> unreadable_;
  // Declared before the windows, which are built on its files and must be destroyed first.
  Runs runs_;
  SpillWindow data_, index_;
  int64_t current_ = -1;
  int64_t loaded_ = -1;
  std::string row_;
  std::vector<ValueView> values_;  // of row_
  string handed_;                  // the text of a type-18 value, until its release
  stringStorage* handedStorage_ = nullptr;
};

}  // namespace

std::unique_ptr<RowSource> buildOrderedCursor(RowSource& source, const std::vector<SortEntry>& entries,
                                              int32_t hiddenCount, bool& fileError, std::function<void()> unreadable) {
  // Set in advance, so that a plain null return reports a file failure; the returns after a raised
  // exception clear it.
  fileError = true;
  int32_t columns = source.ColumnCount();
  std::vector<string> names;
  for (int32_t column = 0; column < columns; ++column) names.push_back(source.ColumnName(column));
  Runs runs{SpillFile::Create(), SpillFile::Create()};
  if (!runs.data || !runs.index) return nullptr;
  Batch batch(entries);
  std::string row;
  for (bool onRow = source.Next(); onRow; onRow = source.Next()) {
    StoreRow(source, columns, row);
    // Without the check for an empty batch, a first row above the budget would write a run with no
    // rows.
    if (!batch.Empty() && batch.Charge() + batch.ChargeOf(row) > kSortBudget) {
      if (!batch.WriteRun(runs)) return nullptr;
      if (!TakeTurn()) return fileError = false, nullptr;
    }
    batch.Add(row);
    if (!TakeTurn()) return fileError = false, nullptr;
  }
  if (!batch.Empty() && !batch.WriteRun(runs)) return nullptr;
  // A single run is already listed in order by its index and needs no merge. A source without rows
  // leaves no run, and the cursor then has no row to serve.
  if (runs.bounds.size() > 1) {
    // MergeRuns fails for a file or for a raised exception, and the pending exception tells which.
    if (!MergeRuns(runs, entries)) return fileError = !ExceptionPending(), nullptr;
    if (!TakeTurn()) return fileError = false, nullptr;
  }
  if (!runs.data->Finish() || !runs.index->Finish()) return nullptr;
  fileError = false;
  return std::make_unique<OrderedCursor>(std::move(names), hiddenCount, std::move(runs), std::move(unreadable));
}

}  // namespace duzevu
