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

}  // namespace chenglan
