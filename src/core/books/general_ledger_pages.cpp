/*
 * Lists the accounts of a range down to a level, picks the ones with no parent in that list, and
 * writes one workbook sheet per such account. Each sheet is a separate buildGeneralLedger call,
 * narrowed to the account's code so that the prefix rule on the to end brings in its subtree. Only
 * six ledger fields are kept on each sheet.
 */
#include "core/books/general_ledger_pages.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "core/books/book_data.h"
#include "core/ledgerdb/grid_export.h"

namespace chenglan {

std::vector<RangeAccount> generalLedgerAccounts(Database& db, const std::string& from,
                                                const std::string& to, int maxLevel) {
    std::vector<RangeAccount> accounts = accountsInRange(db, from, to, false);
    // Accounts are dropped by level only after the range query, so the list keeps its code order.
    std::erase_if(accounts, [maxLevel](const RangeAccount& a) { return a.level > maxLevel; });
    return accounts;
}

std::vector<RangeAccount> topAccounts(const std::vector<RangeAccount>& accounts) {
    std::set<std::int64_t> ids;
    for (const RangeAccount& a : accounts) ids.insert(a.id);
    std::vector<RangeAccount> out;
    for (const RangeAccount& a : accounts)
        if (a.parent == -1 || !ids.contains(a.parent)) out.push_back(a);
    return out;
}

namespace {

// The sheet's columns: the ledger without its code, name and bookkeeping columns.
DataTable sheetTable(const DataTable& ledger) {
    // These fields are looked up by name, so each must exist in generalLedgerColumns().
    static const std::vector<std::string> kShown{"yf", "pzzy", "jfje", "dfje", "jhdmc", "ye"};
    DataTable t;
    std::vector<int> columns;
    for (const std::string& f : kShown) {
        columns.push_back(ledger.columnIndex(f));
        t.columns.push_back(ledger.columns[static_cast<std::size_t>(columns.back())]);
    }
    for (const auto& row : ledger.rows) {
        std::vector<Cell> cells;
        for (int c : columns) cells.push_back(row[static_cast<std::size_t>(c)]);
        t.rows.push_back(std::move(cells));
    }
    return t;
}

}  // namespace

std::optional<std::string> writeGeneralLedgerWorkbook(Database& db, const AccountSetInfo& info,
                                                      const GeneralLedgerRequest& request,
                                                      const std::filesystem::path& file) {
    // Only the period is checked here. The range is not checked, so empty ends open the whole
    // chart, and each sheet's request narrows it to a single code anyway.
    if (auto refusal = periodRefusal(info, request.period, true)) return refusal;
    const BookPeriod& p = request.period;
    const std::string yearText = fmt::format("{}年", p.year);
    const std::string periodText = fmt::format("{}月--{}月", p.firstMonth, p.lastMonth);
    std::vector<GridSheet> sheets;
    for (const RangeAccount& top :
         topAccounts(generalLedgerAccounts(db, request.from, request.to, request.maxLevel))) {
        GeneralLedgerRequest one = request;
        // With from and to both set to the top code, the whole-code from end and the prefix to end
        // keep exactly that account and its subtree.
        one.from = one.to = top.code;
        const GeneralLedger g = buildGeneralLedger(db, info, one);
        // An account without figures this year has no ledger to show.
        if (g.refusal || g.rows.empty()) continue;
        GridSheet sheet{top.code + " " + top.name, sheetTable(generalLedgerData(g.rows)), {}};
        sheet.options.title = kGeneralLedgerTitle;
        sheet.options.subtitles = {
            "年度:", yearText, "期间:", periodText, "科目:", top.code + "-" + top.name};
        // There is one format per sheet column: money columns get the ledger money format, and all
        // other columns get an empty string.
        for (const DataColumn& c : sheet.table.columns)
            sheet.options.numberFormats.push_back(
                c.kind == CellKind::Money ? kGeneralLedgerMoneyFormat : "");
        sheets.push_back(std::move(sheet));
    }
    // When every ledger was refused or empty, no file is written and the no-figures message is
    // returned.
    if (sheets.empty()) return std::string(kMsgNoAccountFigures);
    writeGridWorkbook(file, sheets);
    return std::nullopt;
}

}  // namespace chenglan
