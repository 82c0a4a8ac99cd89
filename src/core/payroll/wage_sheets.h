#pragma once
// The printed forms of a month's wages: the pay sheet with its total row, the
// summary per department and the payslips. All share the entry grid's column
// order: number, name, department, the additions, 应发合计, the deductions,
// 应扣合计, 实发合计.

#include <cstddef>
#include <string>
#include <vector>

#include "core/ledgerdb/money.h"
#include "core/payroll/wage_data.h"

namespace chenglan {

class Database;

inline constexpr const char* kTotalRow = "合计";

struct WageSheetColumn {
    std::string caption;  // the item's name
    int fieldId = 0;
};
// The amount columns of the items in use, in the grid's order.
std::vector<WageSheetColumn> wageSheetColumns(const std::vector<WageItem>& items);

struct WageSheetRow {
    std::string number;          // ygbh; the department code in the summary
    std::string name;            // the employee; the department name in the summary; 合计
    std::string department;      // the department's name; empty in the summary
    std::vector<Money> amounts;  // one per column
    bool total = false;
};
struct WageSheet {
    std::vector<WageSheetColumn> columns;
    std::vector<WageSheetRow> rows;
};

// The month's rows (departments beginning with the prefix) by department and
// number, and a 合计 row of their sums.
WageSheet paySheet(Database& db, WageMonth month, const std::string& departmentPrefix = {});
// One slip per row, by number; no total.
WageSheet payslips(Database& db, WageMonth month, const std::string& departmentPrefix = {});
// One row per department of the dictionary in code order (those beginning
// with the prefix), each summing the rows of the department and its
// sub-departments, and a 合计 row over all the month's rows kept.
WageSheet wageSummary(Database& db, WageMonth month, const std::string& departmentPrefix = {});

// "删除&D" of the summary: takes a department's row out of the sheet to be
// printed; the wages themselves stay. The 合计 row stays as the month's total
// (a parent department already includes its sub-departments, so the rows do
// not add up to it anyway). False for the 合计 row or a row out of range.
bool dropSummaryRow(WageSheet& summary, std::size_t row);

// "工资月份：2026年3月"
std::string wageMonthTitle(WageMonth month);

// Payslips laid out to be cut apart, several to a page: per employee a line
// with the month, a line of captions and a line of amounts, then an empty
// line. Every line has the same number of cells.
std::vector<std::vector<std::string>> payslipBlocks(const WageSheet& slips, WageMonth month);

}  // namespace chenglan
