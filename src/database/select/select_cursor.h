// The join of a SELECT: nested loops over one engine table cursor per table, the first table outermost. Each table is
// opened with its share of the condition, in which the current rows of the tables before it stand as values; the
// engine evaluates all of it, and this cursor filters nothing itself.
//
// It moves only forward. The other moves start the statement over and replay rows, so they always work, also after the
// last row; a start that fails ends at EOF.

#pragma once

#include "core/objects/ref.h"
#include "database/engines.h"
#include "database/select/row_source.h"
#include "database/select/statement.h"

namespace duzevu {

// The statement's names must be resolved; the last `hiddenCount` columns are not shown. Not yet on a row.
std::unique_ptr<RowSource> newSelectCursor(Ref<DatabaseObject> database, const SelectStatement& statement,
                                           int32_t hiddenCount);

// A condition tree as engines receive it. Each node owns its children, as the raw links of the engines' record do.
struct ConstraintDeleter {
  void operator()(KRVXcolumnConstraints* tree) const { disposeKRVXcolumnConstraint(tree); }
};
using ConstraintTree = std::unique_ptr<KRVXcolumnConstraints, ConstraintDeleter>;

// The whole condition as engines receive it, keeping comparisons with the operators "=" to "<>" and the "and" and "or"
// between them; other comparisons become null children.
ConstraintTree BuildTableConstraint(const Condition& condition);

}  // namespace duzevu
