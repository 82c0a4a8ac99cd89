#pragma once
// The period a statement is filled for: a year and a span of months, named
// as the statement's sheet is ("3月", "一季度", "上半年", "全年").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chenglan {

struct FillPeriod {
    int year = 0;
    int firstMonth = 1, lastMonth = 12;
    std::string text;  // the period's name, which also names its sheet
};

// The period names in the order a chooser lists them.
const std::vector<std::string>& fillPeriodNames();
// nullopt for a name that is no period.
std::optional<FillPeriod> fillPeriod(int year, std::string_view name);

}  // namespace chenglan
