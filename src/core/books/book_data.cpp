/*
 * Turns the computed books into DataTables of typed cells, one builder per book, each pairing its
 * column list with rows in the same cell order. The file-local helpers turn zero amounts, zero
 * quantities and empty texts into empty cells, while balances and summary amounts are mostly kept
 * as they are. tAccountPageData lays T-accounts side by side in bands, and multiColumnData builds
 * its columns from the ledger's layout rather than from a fixed list.
 */
#include "core/books/book_data.h"

#include <algorithm>

#include "core/ledgerdb/book_columns.h"
#include "core/ledgerdb/number_format.h"

namespace chenglan {
namespace {

// Zero amounts and quantities stay empty, as the book grids show them.
Cell amount(Money m) {
    return m.isZero() ? Cell{} : Cell{m};
}
Cell number(double v) {
    return v == 0 ? Cell{} : Cell{v};
}
Cell text(const std::string& s) {
    return s.empty() ? Cell{} : Cell{s};
}

}  // namespace

std::vector<Cell> bookCells(const BookRow& r) {
    // The cell order must match bookColumns() one for one; a cell added or moved here shifts every
    // later column. The two balances bypass amount(), so a zero balance still shows.
    return {Cell{std::int64_t{r.year}},
            r.month ? Cell{std::int64_t{*r.month}} : Cell{},
            text(r.monthText),
            text(r.dayText),
            text(r.date),
            r.number ? Cell{std::int64_t{*r.number}} : Cell{},
            text(r.summary),
            text(r.code),
            text(r.name),
            text(r.longName),
            text(r.counterpart),
            amount(r.debit),
            amount(r.credit),
            amount(r.foreignDebit),
            amount(r.foreignCredit),
            number(r.rate),
            text(r.word),
            Cell{r.balance},
            Cell{r.foreignBalance},
            number(r.debitQuantity),
            number(r.debitPrice),
            number(r.creditQuantity),
            number(r.creditPrice),
            text(r.quantityBalanceText),
            number(r.balancePrice),
            text(r.settlement)};
}

DataTable bookData(const std::vector<BookRow>& rows) {
    DataTable t{bookColumns(), {}};
    t.rows.reserve(rows.size());
    for (const BookRow& r : rows) t.rows.push_back(bookCells(r));
    return t;
}

DataTable generalLedgerData(const std::vector<GeneralLedgerRow>& rows) {
    DataTable t{generalLedgerColumns(), {}};
    for (const auto& r : rows)
        t.rows.push_back({Cell{std::int64_t{r.sequence}}, text(r.code), text(r.name),
                          text(r.account), text(r.monthText), text(r.summary), amount(r.debit),
                          amount(r.credit), text(r.word), amount(r.balance)});
    return t;
}

DataTable balanceTableData(const BalanceTable& table) {
    DataTable t{balanceTableColumns(), {}};
    // Shared by the detail rows and the total, so both keep the same cell order; only the level
    // cell differs.
    const auto add = [&t](const BalanceRecord& r, Cell level) {
        t.rows.push_back({text(r.code), text(r.name), level, amount(r.openingDebit),
                          amount(r.openingCredit), amount(r.periodDebit), amount(r.periodCredit),
                          amount(r.yearDebit), amount(r.yearCredit), amount(r.closingDebit),
                          amount(r.closingCredit)});
    };
    for (const auto& r : table.rows) add(r, Cell{std::int64_t{r.level}});
    // The grand total comes last, with an empty level cell.
    add(table.total, Cell{});
    return t;
}

DataTable trialBalanceData(const TrialBalance& table) {
    DataTable t{trialBalanceColumns(), {}};
    for (const auto& r : table.rows)
        t.rows.push_back({Cell{std::int64_t{r.sequence}}, text(r.code), text(r.name),
                          amount(r.openingDebit), amount(r.openingCredit), amount(r.monthDebit),
                          amount(r.monthCredit), amount(r.closingDebit), amount(r.closingCredit),
                          amount(r.yearDebit), amount(r.yearCredit)});
    return t;
}

DataTable accountSummaryData(const std::vector<AccountSummaryRow>& rows) {
    DataTable t{accountSummaryColumns(), {}};
    for (const auto& r : rows)
        t.rows.push_back({text(r.code), text(r.name), Cell{r.debit}, Cell{r.credit}});
    return t;
}

DataTable tAccountData(const TAccountReport& report) {
    DataTable t{tAccountColumns(), {}};
    for (const TAccount& a : report.accounts) {
        // Each entry row repeats the account's code and name so that rows can be filtered by
        // account; the amount is kept even when zero.
        const auto entry = [&](const char* side, const TAccountEntry& e) {
            t.rows.push_back({text(a.code), text(a.name), Cell{std::string(side)},
                              Cell{"(" + std::to_string(e.number) + ")"}, Cell{e.amount}});
        };
        for (const auto& e : a.debits) entry("借", e);
        for (const auto& e : a.credits) entry("贷", e);
        // Each account always gets two total rows, even with no entries.
        t.rows.push_back({text(a.code), text(a.name), Cell{std::string("借方合计")}, Cell{},
                          Cell{a.debitTotal}});
        t.rows.push_back({text(a.code), text(a.name), Cell{std::string("贷方合计")}, Cell{},
                          Cell{a.creditTotal}});
    }
    return t;
}

DataTable tAccountPageData(const TAccountReport& report) {
    DataTable t{tAccountPageColumns(), {}};
    // Amounts are formatted from cents with two decimals and thousands separators, so the page
    // cells are text rather than money.
    const auto amountText = [](Money m) { return formatDecimal(m.cents(), 2, "#,##0.00"); };
    const auto entryText = [&](const TAccountEntry& e) {
        return "(" + std::to_string(e.number) + ") " + amountText(e.amount);
    };
    const std::string rule = "────────────";
    const auto& accounts = report.accounts;
    // Accounts go kTAccountsPerBand to a band; the last band holds whatever is left.
    for (std::size_t first = 0; first < accounts.size(); first += kTAccountsPerBand) {
        const std::size_t count = std::min<std::size_t>(kTAccountsPerBand, accounts.size() - first);
        std::size_t lines = 0;
        for (std::size_t k = 0; k < count; ++k)
            lines = std::max(
                {lines, accounts[first + k].debits.size(), accounts[first + k].credits.size()});
        // Band rows: name, rule, the entries, rule, totals.
        std::vector<std::vector<Cell>> band(lines + 4, std::vector<Cell>(t.columns.size(), Cell{}));
        for (std::size_t k = 0; k < count; ++k) {
            const TAccount& a = accounts[first + k];
            // Account k takes three columns: its debits at 3k, the stem at 3k+1, and its credits
            // at 3k+2.
            const std::size_t j = 3 * k, s = j + 1, d = j + 2;
            band[0][j] = Cell{a.name};
            band[1][j] = band[1][d] = Cell{rule};
            band[1][s] = Cell{std::string("┬")};
            for (std::size_t i = 0; i < lines; ++i) {
                band[2 + i][s] = Cell{std::string("│")};
                if (i < a.debits.size()) band[2 + i][j] = Cell{entryText(a.debits[i])};
                if (i < a.credits.size()) band[2 + i][d] = Cell{entryText(a.credits[i])};
            }
            band[2 + lines][j] = band[2 + lines][d] = Cell{rule};
            band[2 + lines][s] = Cell{std::string("┼")};
            band[3 + lines][j] = Cell{amountText(a.debitTotal)};
            band[3 + lines][s] = Cell{std::string("│")};
            band[3 + lines][d] = Cell{amountText(a.creditTotal)};
        }
        // The empty separator row goes before every band except the first, so the table neither
        // starts nor ends with one.
        if (!t.rows.empty()) t.rows.emplace_back(t.columns.size(), Cell{});
        for (auto& row : band) t.rows.push_back(std::move(row));
    }
    return t;
}

DataTable quantityAccountData(const std::vector<QuantityAccountRow>& rows) {
    DataTable t{quantityAccountColumns(), {}};
    for (const auto& r : rows)
        t.rows.push_back({text(r.code), text(r.name), text(r.directionWord), Cell{r.quantity},
                          Cell{r.openingQuantity}, Cell{r.openingAmount}, Cell{r.openingPrice}});
    return t;
}

DataTable multiColumnData(const MultiColumnLedger& ledger) {
    // The money columns come from the layout, so the column loop and the row loop below must walk
    // the same layout in the same order.
    const auto layout = multiColumnLayout(ledger.definition, ledger.direction);
    DataTable t{{{"kjnf", "年", CellKind::Integer},
                 {"kjyf", "月", CellKind::Integer},
                 {"rq", "日期", CellKind::Date},
                 {"pzbh", "凭证号", CellKind::Integer},
                 {"pzzy", "摘要", CellKind::Text}},
                {}};
    // An analysis column at index 0 is named "d1"; a total column is named after its side.
    for (const auto& e : layout)
        t.columns.push_back({e.analysis >= 0 ? "d" + std::to_string(e.analysis + 1)
                                             : std::string(e.debit ? "jfje" : "dfje"),
                             e.caption, CellKind::Money});
    t.columns.push_back({"jhdmc", "方向", CellKind::Text});
    t.columns.push_back({"ye", "余额", CellKind::Money});
    for (const MultiColumnRow& r : ledger.rows) {
        std::vector<Cell> row{Cell{std::int64_t{r.year}},
                              r.month ? Cell{std::int64_t{*r.month}} : Cell{}, text(r.date),
                              r.number ? Cell{std::int64_t{*r.number}} : Cell{}, text(r.summary)};
        for (const auto& e : layout)
            row.push_back(amount(e.analysis >= 0 ? r.analysis[static_cast<std::size_t>(e.analysis)]
                                                 : (e.debit ? r.debit : r.credit)));
        // A balance back at 0 leaves the amount empty but still reads 平; only
        // the year-total row has no direction.
        row.push_back(text(r.word));
        row.push_back(r.balance ? amount(*r.balance) : Cell{});
        t.rows.push_back(std::move(row));
    }
    return t;
}

}  // namespace chenglan
