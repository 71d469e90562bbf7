// count(*), avg, sum, min and max, and GROUP BY. Each row of the cursor covers one run of consecutive source rows
// whose group column holds the same bytes, or the whole source without a group column: aggregates are computed over
// the run, and every other column shows the run's first row. Moving back starts the source over and replays groups.

#pragma once

#include <vector>

#include "database/select/row_source.h"
#include "database/select/statement.h"

namespace duzevu {

// The first `visibleCount` columns are the result; the source's column k holds result column k. The source is not yet
// on a row. A group column of -1 makes the whole source one group.
std::unique_ptr<RowSource> buildAggregateCursor(std::unique_ptr<RowSource> source,
                                                const std::vector<ResultColumn>& columns, int32_t visibleCount,
                                                int32_t groupColumn);

}  // namespace duzevu
