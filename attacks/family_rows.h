// The rows of a robustness report grouped by attack family, each family's
// rows in order of severity (mildest first): the order in which the charts
// draw a family's strengths and in which a summary asks how far the
// watermark survives.
#pragma once

#include <vector>

#include "attacks/robustness_run.h"

namespace lumora {

struct FamilyRows {
    const AttackFamily* family = nullptr;
    // Mildest first by the family's severity; equally severe rows keep their
    // order in the report.
    std::vector<const AttackOutcome*> rows;
};

// Whether the families of raw geometric attacks (not extractable as they
// are) get a group: the summaries judge them, the charts leave them out.
enum class RawFamilies { Excluded, Included };

// The attacked rows of `rows` (the untouched one has no family and is left
// out) grouped by family, the families in the order of their first row. The
// groups point into `rows`, so they are valid while it is unchanged. Never
// fails.
std::vector<FamilyRows> RowsByFamily(const std::vector<AttackOutcome>& rows, RawFamilies raw);

}  // namespace lumora
