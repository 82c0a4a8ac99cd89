#pragma once
// What a list, book or query window hands to the print window: its print
// source, its rows and the few named values its layouts may show.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/report_compose.h"

namespace chenglan::ui {

inline constexpr std::size_t kMaxPrintParameters = 5;

struct PrintRequest {
    std::string source;          // `form` of the report table, e.g. "sjlog"
    std::string accountSetName;  // {帐套名称}
    DataTable data;              // a copy, so the caller's grid is left alone while printing
    // Named values such as {"会计年度", "2026"}; at most kMaxPrintParameters,
    // each value shown exactly as given (a quote stays a quote).
    std::vector<std::pair<std::string, std::string>> parameters;
    std::string printDate;  // "yyyy-MM-dd", {打印日期}
};

// "帐套名称" first, then the parameters in their order; parameters beyond
// kMaxPrintParameters are not passed on.
inline ReportVariables reportVariables(const PrintRequest& request) {
    ReportVariables out;
    out.emplace_back(std::string(kAccountSetNameVariable), request.accountSetName);
    for (std::size_t i = 0; i < request.parameters.size() && i < kMaxPrintParameters; ++i)
        out.push_back(request.parameters[i]);
    return out;
}

}  // namespace chenglan::ui
