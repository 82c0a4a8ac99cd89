/*
 * Builds the printable wage sheets from a month's wage rows and the item list. wageSheetColumns
 * fixes the amount columns, rowOf copies each column's field amount out of a wage row, and totalOf
 * adds rows column by column into a total row. The pay sheet and the payslips share sheetOf and
 * differ in row order and in the total row. The summary groups the same detail rows by department
 * code prefix, and payslipBlocks lays a payslip sheet out as text cells.
 */
#include "core/payroll/wage_sheets.h"

#include <fmt/format.h>

#include "core/auxiliary/code_list.h"
#include "core/ledgerdb/database.h"

namespace chenglan {
namespace {

WageSheetRow rowOf(const WageRow& r, const std::vector<WageSheetColumn>& columns) {
    WageSheetRow out{r.number, r.name, r.departmentName, {}, false};
    // Amounts are picked by field id, so the row's amounts follow the column order rather than the
    // column numbers.
    for (const WageSheetColumn& c : columns) out.amounts.push_back(r.amounts[c.fieldId]);
    return out;
}

WageSheetRow totalOf(const std::vector<WageSheetRow>& rows, std::size_t width) {
    // The total starts at one zero Money per column and is marked total, which dropSummaryRow
    // refuses to remove.
    WageSheetRow total{{}, kTotalRow, {}, std::vector<Money>(width), true};
    for (const WageSheetRow& r : rows)
        for (std::size_t k = 0; k < width; ++k) total.amounts[k] += r.amounts[k];
    return total;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    // A text shorter than the prefix compares unequal and so never matches; an empty prefix
    // matches every text.
    return text.compare(0, prefix.size(), prefix) == 0;
}

WageSheet sheetOf(Database& db, WageMonth month, const std::string& prefix, bool byDepartment) {
    WageSheet s{wageSheetColumns(loadWageItems(db)), {}};
    for (const WageRow& r : loadWageRows(db, month, prefix, byDepartment))
        s.rows.push_back(rowOf(r, s.columns));
    return s;
}

}  // namespace

std::vector<WageSheetColumn> wageSheetColumns(const std::vector<WageItem>& items) {
    std::vector<WageSheetColumn> out;
    // Only items in use and of the wanted category are added; the reserved totals have no category
    // and never appear here.
    const auto addAll = [&](bool additions) {
        for (const WageItem& i : items)
            if (i.inUse && (additions ? i.addition() : i.deduction()))
                out.push_back({i.name, i.fieldId});
    };
    // Each reserved total is added by its column, whatever its in-use flag.
    const auto reserved = [&](int field) {
        for (const WageItem& i : items)
            if (i.fieldId == field) out.push_back({i.name, field});
    };
    addAll(true);
    reserved(kGrossField);
    addAll(false);
    reserved(kDeductionsField);
    reserved(kNetField);
    return out;
}

WageSheet paySheet(Database& db, WageMonth month, const std::string& prefix) {
    WageSheet s = sheetOf(db, month, prefix, true);
    s.rows.push_back(totalOf(s.rows, s.columns.size()));
    return s;
}

WageSheet payslips(Database& db, WageMonth month, const std::string& prefix) {
    return sheetOf(db, month, prefix, false);
}

WageSheet wageSummary(Database& db, WageMonth month, const std::string& prefix) {
    const std::vector<WageRow> rows = loadWageRows(db, month, prefix, true);
    WageSheet s{wageSheetColumns(loadWageItems(db)), {}};
    std::vector<WageSheetRow> detail;
    for (const WageRow& r : rows) detail.push_back(rowOf(r, s.columns));
    for (const AuxCode& d : loadAuxCodes(db, Dimension::Department)) {
        if (!startsWith(d.code, prefix)) continue;
        std::vector<WageSheetRow> members;
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (startsWith(rows[k].department, d.code)) members.push_back(detail[k]);
        WageSheetRow r = totalOf(members, s.columns.size());
        r.number = d.code;
        r.name = d.name;
        // A department line is not a total, so it may be dropped from the printout.
        r.total = false;
        s.rows.push_back(std::move(r));
    }
    // The final total is over each detail row once, not over the department lines.
    s.rows.push_back(totalOf(detail, s.columns.size()));
    return s;
}

bool dropSummaryRow(WageSheet& summary, std::size_t row) {
    if (row >= summary.rows.size() || summary.rows[row].total) return false;
    summary.rows.erase(summary.rows.begin() + static_cast<std::ptrdiff_t>(row));
    return true;
}

std::string wageMonthTitle(WageMonth month) {
    return fmt::format("工资月份：{}年{}月", month.year, month.month);
}

std::vector<std::vector<std::string>> payslipBlocks(const WageSheet& slips, WageMonth month) {
    // Three leading cells, then one per amount column: 5 columns give a width of 8.
    const std::size_t width = 3 + slips.columns.size();
    std::vector<std::vector<std::string>> out;
    const auto line = [&](std::vector<std::string> cells) {
        // resize pads short lines with empty cells, so the title line and the blank separator line
        // also have width cells.
        cells.resize(width);
        out.push_back(std::move(cells));
    };
    std::vector<std::string> captions = {"编号", "姓名", "部门"};
    for (const WageSheetColumn& c : slips.columns) captions.push_back(c.caption);
    for (const WageSheetRow& r : slips.rows) {
        line({wageMonthTitle(month)});
        line(captions);
        std::vector<std::string> values = {r.number, r.name, r.department};
        for (Money m : r.amounts) values.push_back(m.toString());
        line(values);
        line({});
    }
    return out;
}

}  // namespace chenglan
