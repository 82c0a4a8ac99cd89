/*
 * Maps period names to month spans: twelve month names built as "N月", then the quarter, half-year
 * and full-year spans from one table. fillPeriodNames and fillPeriod read the same sources in the
 * same order, so every listed name parses.
 */
#include "core/periodend/fill_period.h"

#include <fmt/format.h>

namespace chenglan {
namespace {

struct Span {
    const char* name;
    int first, last;
};

constexpr Span kSpans[] = {{"一季度", 1, 3},   {"二季度", 4, 6}, {"三季度", 7, 9},
                           {"四季度", 10, 12}, {"上半年", 1, 6}, {"下半年", 7, 12},
                           {"全年", 1, 12}};

}  // namespace

const std::vector<std::string>& fillPeriodNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int m = 1; m <= 12; ++m) out.push_back(fmt::format("{}月", m));
        for (const Span& s : kSpans) out.emplace_back(s.name);
        return out;
    }();
    return names;
}

// A linear search over the same names: "二季度" gives months 4 to 6, and the name is kept as the
// period's text.
std::optional<FillPeriod> fillPeriod(int year, std::string_view name) {
    for (int m = 1; m <= 12; ++m)
        if (name == fmt::format("{}月", m)) return FillPeriod{year, m, m, std::string(name)};
    for (const Span& s : kSpans)
        if (name == s.name) return FillPeriod{year, s.first, s.last, std::string(name)};
    return std::nullopt;
}

}  // namespace chenglan
