/*
 * Builds SQL text for the amount columns of gz_data from field numbers. wageColumn names one
 * column, wageAmountColumns joins all of them with an optional prefix or wrapping function, and
 * departmentPrefixCondition compares a department prefix.
 */
#include "core/payroll/wage_columns.h"

#include <fmt/format.h>

#include "core/payroll/wage_items.h"

namespace chenglan {

std::string wageAmountColumns(const std::string& prefix, const std::string& wrap) {
    std::string out;
    for (int f = 1; f <= kLastField; ++f) {
        if (f > 1) out += ", ";
        const std::string column = prefix + wageColumn(f);
        out += wrap.empty() ? column : fmt::format("{}({})", wrap, column);
    }
    return out;
}

std::string wageColumn(int field) {
    return fmt::format("je{}", field);
}

std::string departmentPrefixCondition(const std::string& column, int parameter) {
    // For example, ("d.bmbm", 3) gives "substr(COALESCE(d.bmbm, ''), 1, length(?3)) = ?3". One
    // binding serves both uses. An empty bound text compares '' with '' and keeps every row.
    return fmt::format("substr(COALESCE({0}, ''), 1, length(?{1})) = ?{1}", column, parameter);
}

}  // namespace chenglan
