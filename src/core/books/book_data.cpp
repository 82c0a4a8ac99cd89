#include "core/books/book_data.h"

#include "core/ledgerdb/book_columns.h"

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

DataTable bookData(const std::vector<BookRow>& rows) {
    DataTable t{bookColumns(), {}};
    t.rows.reserve(rows.size());
    for (const BookRow& r : rows)
        t.rows.push_back({Cell{std::int64_t{r.year}},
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
                          text(r.settlement)});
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
    const auto add = [&t](const BalanceRecord& r, Cell level) {
        t.rows.push_back({text(r.code), text(r.name), level, amount(r.openingDebit),
                          amount(r.openingCredit), amount(r.periodDebit), amount(r.periodCredit),
                          amount(r.yearDebit), amount(r.yearCredit), amount(r.closingDebit),
                          amount(r.closingCredit)});
    };
    for (const auto& r : table.rows) add(r, Cell{std::int64_t{r.level}});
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
        const auto entry = [&](const char* side, const TAccountEntry& e) {
            t.rows.push_back({text(a.code), text(a.name), Cell{std::string(side)},
                              Cell{"(" + std::to_string(e.number) + ")"}, Cell{e.amount}});
        };
        for (const auto& e : a.debits) entry("借", e);
        for (const auto& e : a.credits) entry("贷", e);
        t.rows.push_back({text(a.code), text(a.name), Cell{std::string("借方合计")}, Cell{},
                          Cell{a.debitTotal}});
        t.rows.push_back({text(a.code), text(a.name), Cell{std::string("贷方合计")}, Cell{},
                          Cell{a.creditTotal}});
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
    const auto layout = multiColumnLayout(ledger.definition, ledger.direction);
    DataTable t{{{"kjnf", "年", CellKind::Integer},
                 {"kjyf", "月", CellKind::Integer},
                 {"rq", "日期", CellKind::Date},
                 {"pzbh", "凭证号", CellKind::Integer},
                 {"pzzy", "摘要", CellKind::Text}},
                {}};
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
        row.push_back(r.balance ? text(r.word) : Cell{});
        row.push_back(r.balance ? amount(*r.balance) : Cell{});
        t.rows.push_back(std::move(row));
    }
    return t;
}

}  // namespace chenglan
