/*
 * Checks that fillPeriod turns each month, quarter, half-year and whole-year name into its first
 * and last month and keeps the name as text, refuses malformed names, and that fillPeriodNames
 * lists 19 names.
 */
#include "core/periodend/fill_period.h"

#include <gtest/gtest.h>

namespace chenglan {

TEST(FillPeriod, NamesMapToTheirMonths) {
    struct Case {
        const char* name;
        int first, last;
    } cases[] = {{"1月", 1, 1},    {"12月", 12, 12},  {"一季度", 1, 3}, {"四季度", 10, 12},
                 {"上半年", 1, 6}, {"下半年", 7, 12}, {"全年", 1, 12}};
    for (const Case& c : cases) {
        const auto p = fillPeriod(2026, c.name);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->firstMonth, c.first) << c.name;
        EXPECT_EQ(p->lastMonth, c.last) << c.name;
        // The period's text is the name exactly as given, with no year attached.
        EXPECT_EQ(p->text, c.name);
    }
    // The empty name, months outside 1..12, a fifth quarter and a bare number without 月 all give
    // no period.
    for (const char* bad : {"", "13月", "0月", "五季度", "1"}) EXPECT_FALSE(fillPeriod(2026, bad));
    EXPECT_EQ(fillPeriodNames().size(), 19u);
}

}  // namespace chenglan
