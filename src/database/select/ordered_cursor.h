// ORDER BY, and the sorted rows that GROUP BY needs. The source is read to its end in batches of at most 640000 bytes,
// each sorted in memory and written to a temporary file as a run; all runs are then merged at once into the rows
// that the cursor serves by number. Program code keeps running between rows, through the background tasks.

#pragma once

#include <functional>
#include <vector>

#include "database/select/row_source.h"
#include "database/select/statement.h"

namespace duzevu {

// The budget of one batch: its rows as stored, and their bookkeeping. A larger row forms a batch of its own.
inline constexpr size_t kSortBudget = 640000;

// Reads `source` from its first row to its end and sorts by the entries, then by the whole row, ascending; an entry
// for a column that no row has compares nothing. The last `hiddenCount` columns are not shown. Null when a temporary
// file fails, which `fileError` then tells, and when a background task raises meanwhile. Should the file fail later, as
// the cursor reads a row back, the row's values are null and `unreadable` is called, once.
std::unique_ptr<RowSource> buildOrderedCursor(RowSource& source, const std::vector<SortEntry>& entries,
                                              int32_t hiddenCount, bool& fileError,
                                              std::function<void()> unreadable = {});

}  // namespace duzevu
