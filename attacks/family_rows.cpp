/*
 * Groups the report's rows by family, finding each row's group by a linear search so that families
 * appear in the order of their first row. It then stable-sorts each group by that family's
 * severity function, mildest first.
 */
#include "attacks/family_rows.h"

#include <algorithm>

namespace lumora {

std::vector<FamilyRows> RowsByFamily(const std::vector<AttackOutcome>& rows, RawFamilies raw) {
    std::vector<FamilyRows> families;
    for (const AttackOutcome& row : rows) {
        // Skips the untouched row, which has no family, and skips raw families when they are
        // excluded.
        if (row.family == nullptr || (row.family->raw && raw == RawFamilies::Excluded)) continue;
        auto group =
            std::find_if(families.begin(), families.end(), [&](const FamilyRows& f) { return f.family == row.family; });
        if (group == families.end()) group = families.insert(families.end(), FamilyRows{row.family, {}});
        group->rows.push_back(&row);
    }
    for (FamilyRows& group : families) {
        std::stable_sort(group.rows.begin(), group.rows.end(), [&](const AttackOutcome* a, const AttackOutcome* b) {
            return group.family->severity(a->strength) < group.family->severity(b->strength);
        });
    }
    return families;
}

}  // namespace lumora
