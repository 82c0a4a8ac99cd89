/*
 * Turns computed ledger rows into DataTables in the dimension's column layout. Each call loads the
 * code and account names once through Names. Each row is then mapped to cells, with the code or
 * the account first depending on the view, and zero amounts and empty texts become empty cells.
 */
#include <fmt/format.h>

#include <stdexcept>
#include <unordered_map>

#include "core/auxiliary/aux_ledger.h"
#include "core/auxiliary/code_list.h"

namespace chenglan {
namespace {

// An empty string gives an empty cell rather than empty text, so blank fields print as blanks.
Cell text(const std::string& s) {
    return s.empty() ? Cell{} : Cell{s};
}
// Line amounts of zero stay empty, as the book grids show them.
Cell amount(Money m) {
    return m.isZero() ? Cell{} : Cell{m};
}

// The names the rows' codes and accounts show with.
struct Names {
    std::unordered_map<std::string, std::string> codes, accounts;

    Names(Database& db, Dimension dimension) {
        // emplace keeps the first name when a code is listed twice.
        for (AuxCode& c : loadAuxCodes(db, dimension)) codes.emplace(c.code, std::move(c.name));
        for (FlaggedAccount& a : accountsFlagged(db, dimension))
            accounts.emplace(a.code, std::move(a.name));
    }
    // A key missing from the map shows an empty cell, not an error.
    static Cell of(const std::unordered_map<std::string, std::string>& names,
                   const std::string& key) {
        auto it = names.find(key);
        return it == names.end() ? Cell{} : text(it->second);
    }
    // Code, name, account, name in the order of the view's columns.
    std::vector<Cell> keys(const std::string& account, const std::string& code,
                           AuxLedgerView view) const {
        // The first two cells lead the row and the last two trail it. In the by-account view the
        // code and its name lead.
        if (view == AuxLedgerView::ByAccount)
            return {text(code), of(codes, code), text(account), of(accounts, account)};
        return {text(account), of(accounts, account), text(code), of(codes, code)};
    }
};

const AuxLedgerNames& namesOf(Dimension dimension) {
    return auxLedgerNames()[static_cast<std::size_t>(dimension)];
}

}  // namespace

DataTable auxGeneralLedgerData(Database& db, Dimension dimension, AuxLedgerView view,
                               const std::vector<AuxGeneralRow>& rows) {
    DataTable t{auxGeneralColumns(namesOf(dimension), view == AuxLedgerView::ByAccount), {}};
    const Names names(db, dimension);
    t.rows.reserve(rows.size());
    for (const AuxGeneralRow& r : rows) {
        std::vector<Cell> k = names.keys(r.account, r.code, view);
        // Opening and closing are filled even at zero, while debit and credit stay empty on zero.
        // The block ordinal goes in as an integer cell.
        t.rows.push_back({k[0], k[1], Cell{fmt::format("{}月", r.month)}, Cell{r.opening},
                          amount(r.debit), amount(r.credit), text(r.side), Cell{r.closing},
                          Cell{std::int64_t{r.block}}, k[2], k[3]});
    }
    return t;
}

DataTable auxDetailLedgerData(Database& db, Dimension dimension, AuxLedgerView view,
                              const std::vector<AuxDetailRow>& rows) {
    DataTable t{auxDetailColumns(namesOf(dimension), view == AuxLedgerView::ByAccount), {}};
    const Names names(db, dimension);
    t.rows.reserve(rows.size());
    for (const AuxDetailRow& r : rows) {
        std::vector<Cell> k = names.keys(r.account, r.code, view);
        // Total rows show their debit and credit even at zero, while other rows leave zeros empty.
        // The voucher number and month are filled only on line rows; the year is filled on every
        // row.
        const bool line = r.kind == AuxDetailRow::Kind::Line;
        const bool total = r.kind == AuxDetailRow::Kind::MonthTotal;
        t.rows.push_back(
            {k[0], k[1], text(r.date), line ? Cell{std::int64_t{r.voucherNumber}} : Cell{},
             text(r.summary), total ? Cell{r.debit} : amount(r.debit),
             total ? Cell{r.credit} : amount(r.credit), text(r.side), Cell{r.balance}, k[2], k[3],
             Cell{std::int64_t{r.year}}, line ? Cell{std::int64_t{r.month}} : Cell{}});
    }
    return t;
}

const AuxLedgerSource& auxLedgerSource(Dimension dimension, AuxLedgerKind kind,
                                       AuxLedgerView view) {
    // The first source matching the dimension index, kind and view wins. No match is treated as a
    // programming error and thrown, not returned.
    for (const AuxLedgerSource& s : auxLedgerSources())
        if (s.dimension == static_cast<std::size_t>(dimension) &&
            s.detail == (kind == AuxLedgerKind::Detail) &&
            s.byAccount == (view == AuxLedgerView::ByAccount))
            return s;
    throw std::logic_error("no print source for this auxiliary ledger");
}

}  // namespace chenglan
