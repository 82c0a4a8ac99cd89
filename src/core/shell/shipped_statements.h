#pragma once
// The financial statements that come with the program for the standard chart
// of 2013 (small-business standard): the balance sheet, the income statement
// and the cash-flow statement. Each is a workbook table/<code>.xlsx with one
// sheet "报表公式" laid out as the standard's form, whose figure cells hold
// statement formulas (ASC("ZW,...") / ASC("XJ,...")) and whose totals are
// spreadsheet formulas over the cells above. New account sets list them in
// `bbmc` and carry the cash-flow codes their XJ formulas name.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/error_sink.h"

namespace chenglan {

class Database;

inline constexpr std::string_view kFormulaSheetName = "报表公式";

struct ShippedStatement {
    std::string_view code;        // bbmc.bm; the workbook is table/<code>.xlsx
    std::string_view name;        // bbmc.name
    std::string_view formNumber;  // the standard's form number, shown on the sheet
};
const std::vector<ShippedStatement>& shippedStatements();

// A cash-flow code of the standard's statement (xjll_code row).
struct ShippedCashFlowCode {
    int id = 0, parent = -1;
    std::string_view code;  // two characters a level
    std::string_view name;
    std::string_view direction;  // "流入" or "流出"
};
const std::vector<ShippedCashFlowCode>& shippedCashFlowCodes();

// Where a figure of a statement stands, as "C36": the line number (行次) of
// the standard's form and the figure column (0: the first, 期末余额 or
// 本年累计金额; 1: the second, 年初余额 or 本月金额). Nothing for an
// unknown statement, line or column.
std::optional<std::string> shippedFigureCell(std::string_view statementCode, int line, int column);

// The figures a reader checks first, by name ("资产总计/期末余额").
struct StatementKeyCell {
    std::string_view statement;
    std::string name;
    std::string cell;
};
std::vector<StatementKeyCell> shippedKeyCells();

// Writes the statement's workbook to `file` (replacing it). Throws
// std::runtime_error when the workbook cannot be written.
void writeShippedWorkbook(const ShippedStatement& statement, const std::filesystem::path& file);

// Writes every shipped workbook that is missing from the folder; a workbook
// already there (perhaps edited by the user) is never replaced. Each file is
// made under a private name and linked into place only when complete.
// Returns the files written; a file that cannot be written is reported to the
// sink and skipped.
std::vector<std::filesystem::path> ensureShippedWorkbooks(const std::filesystem::path& tableFolder,
                                                          const ErrorSink& onError = {});

// Lists the shipped statements in `bbmc` (those whose code is not there yet)
// and, when the set has no cash-flow codes at all, stores the shipped ones.
// Runs inside the caller's transaction.
void installShippedStatementRows(Database& db);

}  // namespace chenglan
