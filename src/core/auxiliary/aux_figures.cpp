/*
 * Builds the SQL of the auxiliary ledger queries and sums, per pair of auxiliary code and flagged
 * account, the opening balance and each month's debits, credits and line count. The SQL texts
 * share one parameter numbering (1 year, 2 posted floor, 3 to 6 code and account limits, 7 and 8
 * months), so bindAuxLimits serves every statement. forEachPair rolls each fetched row up into
 * every selected code and account it falls under, and the detail ledger's lines go through the
 * same method, so sums and listed lines agree.
 */
#include "core/auxiliary/aux_figures.h"

#include <algorithm>
#include <stdexcept>

#include "core/books/book_conditions.h"
#include "core/ledgerdb/database.h"

namespace chenglan {
namespace {

// Returned by of() for a pair without figures, so reading never adds entries.
const PairFigures kNothing{};

}  // namespace

std::string auxLimitSql(const DimensionInfo& info, const AuxLedgerQuery& query) {
    const std::string column(info.table);
    std::string sql;
    // The ?3 to ?6 placeholders appear in every variant, so the same binds fit whether or not a
    // code or account is chosen. Without prefix matching the code must equal ?3; with it, the
    // column must lie from the code up to pastCodePrefix(code). An account is always a range,
    // which takes in its sub-accounts.
    if (!query.code)
        sql = " AND ?3 = ?3 AND ?4 = ?4";
    else if (!info.prefixMatch)
        sql = " AND " + column + " = ?3 AND ?4 = ?4";
    else
        sql = " AND " + column + " >= ?3 AND " + column + " < ?4";
    sql += query.account ? " AND itembm >= ?5 AND itembm < ?6" : " AND ?5 = ?5 AND ?6 = ?6";
    return sql;
}

std::string auxMovementSql(const DimensionInfo& info, const AuxLedgerQuery& query) {
    const std::string column(info.table);
    // Months 1 to ?7 are summed, not only the listed ones, so balanceBefore can move the opening
    // over the months before the first.
    return "SELECT " + column + ", itembm, kjyf, sum(jfje), sum(dfje), count(*) FROM account " +
           "WHERE kjnf = ?1 AND " + column + " <> '' AND jzbz >= ?2 AND +kjyf BETWEEN 1 AND ?7" +
           auxLimitSql(info, query) + " GROUP BY " + column + ", itembm, kjyf";
}

std::string auxLineSql(const DimensionInfo& info, const AuxLedgerQuery& query) {
    const std::string column(info.table);
    // Month first: a line dated outside its month still lists in its month.
    return "SELECT " + column + ", itembm, kjyf, rq, pzbh, pzzy, jfje, dfje FROM account " +
           "WHERE kjnf = ?1 AND " + column + " <> '' AND jzbz >= ?2 AND +kjyf BETWEEN ?7 AND ?8" +
           auxLimitSql(info, query) + " ORDER BY +kjyf, rq, pzbh, pzfl, IDCode";
}

void bindAuxLimits(Statement& st, const AuxLedgerQuery& query) {
    const std::string code = query.code.value_or(""), account = query.account.value_or("");
    st.bind(3, code).bind(4, pastCodePrefix(code));
    st.bind(5, account).bind(6, pastCodePrefix(account));
}

// Months are clamped to 1..12, the range the per-month arrays are read over.
bool PairFigures::anyLine(int firstMonth, int lastMonth) const {
    for (int m = std::max(firstMonth, 1); m <= std::min(lastMonth, 12); ++m)
        if (lines[m] > 0) return true;
    return false;
}

Money PairFigures::debitOf(int firstMonth, int lastMonth) const {
    Money sum;
    for (int m = std::max(firstMonth, 1); m <= std::min(lastMonth, 12); ++m) sum += debit[m];
    return sum;
}

Money PairFigures::creditOf(int firstMonth, int lastMonth) const {
    Money sum;
    for (int m = std::max(firstMonth, 1); m <= std::min(lastMonth, 12); ++m) sum += credit[m];
    return sum;
}

AuxPairs auxPairsOf(Database& db, const AuxLedgerQuery& query) {
    AuxPairs pairs{loadAuxCodes(db, query.dimension), accountsFlagged(db, query.dimension)};
    // Only the chosen code and account stay as pairs; the SQL range still brings in the rows of
    // their sub-codes and sub-accounts, which forEachPair adds to them.
    if (query.code)
        std::erase_if(pairs.codes, [&](const AuxCode& c) { return c.code != *query.code; });
    if (query.account)
        std::erase_if(pairs.accounts,
                      [&](const FlaggedAccount& a) { return a.code != *query.account; });
    return pairs;
}

AuxFigures::AuxFigures(Database& db, const AuxLedgerQuery& query, const AuxPairs& pairs)
    : info_(dimensionInfo(query.dimension)), accountCount_(pairs.accounts.size()) {
    // Months must satisfy 1 <= first <= last <= 12.
    if (query.firstMonth < 1 || query.lastMonth > 12 || query.firstMonth > query.lastMonth)
        throw std::invalid_argument("auxiliary ledger months out of order");
    for (std::size_t i = 0; i < pairs.codes.size(); ++i) codeIndex_.emplace(pairs.codes[i].code, i);
    for (std::size_t i = 0; i < pairs.accounts.size(); ++i)
        accountIndex_.emplace(pairs.accounts[i].code, i);
    // With nothing selected, every pair is left without figures.
    if (codeIndex_.empty() || accountIndex_.empty()) return;

    const std::string column(info_.table);
    Statement openings =
        db.prepare("SELECT " + column + ", itembm, sum(qcye) FROM " +
                   std::string(info_.openingTable) + " WHERE kjnf = ?1 AND " + column + " <> ''" +
                   auxLimitSql(info_, query) + " GROUP BY " + column + ", itembm");
    openings.bind(1, query.year);
    bindAuxLimits(openings, query);
    while (openings.step()) {
        const Money q = openings.money(2);
        forEachPair(openings.textView(0), openings.textView(1),
                    [&](std::size_t c, std::size_t a) { at(c, a).opening += q; });
    }

    Statement moves = db.prepare(auxMovementSql(info_, query));
    moves.bind(1, query.year).bind(2, auxPostedFloor(query)).bind(7, query.lastMonth);
    bindAuxLimits(moves, query);
    while (moves.step()) {
        const int month = moves.integer(2);
        const Money debit = moves.money(3), credit = moves.money(4);
        const int count = moves.integer(5);
        forEachPair(moves.textView(0), moves.textView(1), [&](std::size_t c, std::size_t a) {
            PairFigures& f = at(c, a);
            f.debit[month] += debit;
            f.credit[month] += credit;
            f.lines[month] += count;
        });
    }
}

void AuxFigures::forEachPair(std::string_view code, std::string_view account,
                             const std::function<void(std::size_t, std::size_t)>& visit) const {
    std::vector<std::size_t> accounts;
    // Every prefix of the row's account that is a selected account takes the row: 660201 goes to
    // both 6602 and 660201 when both are selected.
    for (std::size_t n = 1; n <= account.size(); ++n)
        if (auto it = accountIndex_.find(std::string(account.substr(0, n)));
            it != accountIndex_.end())
            accounts.push_back(it->second);
    if (accounts.empty()) return;
    // With prefix matching, every selected prefix of the code takes the row too; otherwise only
    // the whole code does. Each prefix length is visited once, so a row counts once per pair.
    const std::size_t shortest = info_.prefixMatch ? 1 : code.size();
    for (std::size_t n = shortest; n <= code.size(); ++n)
        if (auto it = codeIndex_.find(std::string(code.substr(0, n))); it != codeIndex_.end())
            for (std::size_t a : accounts) visit(it->second, a);
}

PairFigures& AuxFigures::at(std::size_t codeIndex, std::size_t accountIndex) {
    return figures_[codeIndex * accountCount_ + accountIndex];
}

const PairFigures& AuxFigures::of(std::size_t codeIndex, std::size_t accountIndex) const {
    auto it = figures_.find(codeIndex * accountCount_ + accountIndex);
    return it == figures_.end() ? kNothing : it->second;
}

bool AuxFigures::shows(std::size_t codeIndex, std::size_t accountIndex, int lastMonth) const {
    const PairFigures& f = of(codeIndex, accountIndex);
    // A pair shows with a nonzero opening or any line from month 1 to lastMonth.
    return !f.opening.isZero() || f.anyLine(1, lastMonth);
}

Money AuxFigures::balanceBefore(std::size_t codeIndex, std::size_t accountIndex, int month,
                                bool debitSide) const {
    const PairFigures& f = of(codeIndex, accountIndex);
    // For month 1 the ranges are empty and the opening comes back unmoved.
    return moved(f.opening, f.debitOf(1, month - 1), f.creditOf(1, month - 1), debitSide);
}

std::string sideWord(Money balance, bool debitSide) {
    // The side word follows the account's side, not the sign of the balance; a zero balance is 平.
    if (balance.isZero()) return "平";
    return debitSide ? "借" : "贷";
}

}  // namespace chenglan
