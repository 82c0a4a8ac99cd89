/*
 * Keeps named multi-column definitions in the dlzzd table, one row per analysis column, with the
 * summary account repeated on each row, and builds the ledger of one definition over a range of
 * months. saveDefinition validates a definition and rewrites its rows inside one transaction;
 * loadDefinition reassembles them. buildMultiColumnLedger reads the account's opening from the
 * year's figures, then walks the voucher lines of the account and its sub-accounts in date order.
 * It folds them into voucher rows, month totals and year-to-date rows, while each analysis column
 * collects its side of the lines under its code. multiColumnLayout gives the grid order for those
 * columns.
 */
#include "core/books/multi_column.h"

#include <fmt/format.h>

#include <limits>

#include "core/books/book_conditions.h"
#include "core/books/chart_index.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/lookups.h"
#include "core/ledgerdb/text_rules.h"
#include "core/vouchers/voucher.h"

namespace chenglan {
namespace {

// Gives the month's last day as text, with leap years included: 2024 and 2 give "2024-02-29".
std::string lastDayText(int year, int month) {
    using namespace std::chrono;
    const year_month_day_last last{std::chrono::year{year} / std::chrono::month{unsigned(month)} /
                                   std::chrono::last};
    return fmt::format("{:04}-{:02}-{:02}", year, month, unsigned(last.day()));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> listDefinitions(Database& db) {
    // saveDefinition writes every row of a name with the same account, so DISTINCT leaves one pair
    // per definition.
    Statement st = db.prepare("SELECT DISTINCT name, itembm FROM dlzzd ORDER BY name");
    std::vector<std::pair<std::string, std::string>> out;
    while (st.step()) out.emplace_back(st.text(0), st.text(1));
    return out;
}

std::optional<ColumnDefinition> loadDefinition(Database& db, const std::string& name) {
    Statement st = db.prepare(
        "SELECT itembm, fx, columnbm, columnmc FROM dlzzd WHERE name = ? ORDER BY columnbm");
    st.bind(1, name);
    // Stays empty when the name has no rows, so an unknown name yields nullopt. The first row
    // supplies the account.
    std::optional<ColumnDefinition> d;
    while (st.step()) {
        if (!d) {
            d.emplace();
            d->name = name;
            d->account = st.text(0);
        }
        // Any fx other than "借" reads as a credit column.
        d->columns.push_back({st.text(1) == "借", st.text(2), st.text(3)});
    }
    return d;
}

std::vector<AnalysisColumn> arrangeColumns(Database& db, const std::string& account) {
    Statement st = db.prepare(
        "SELECT itembm, itemmc, jhd FROM iteminfo WHERE substr(itembm, 1, length(?1)) = ?1 "
        "AND itembm > ?1 ORDER BY itembm");
    st.bind(1, account);
    std::vector<AnalysisColumn> out;
    while (st.step()) out.push_back({st.integer(2) == 1, st.text(0), st.text(1)});
    return out;
}

Outcome saveDefinition(Database& db, const ColumnDefinition& d, const std::string& previousName) {
    // Only an account reported as having children may carry a definition; the message follows its
    // code.
    if (lookupAccount(db, d.account).status != LookupStatus::HasChildren)
        return Outcome::failure(d.account + kMsgNotSummaryAccount);
    const std::string name = trimBlanks(d.name);
    if (name.empty()) return Outcome::failure(kMsgDefinitionNameEmpty);
    if (auto bad = checkText("多栏帐名称", name, TextKind::SingleLine))
        return Outcome::failure(*bad);
    // Counts characters rather than bytes, so sixty Chinese characters pass.
    if (characterCount(name) > 60) return Outcome::failure("多栏帐名称最多60个字符。");
    if (d.columns.empty()) return Outcome::failure(kMsgNoColumns);
    for (const AnalysisColumn& c : d.columns) {
        if (!c.code.starts_with(d.account)) return Outcome::failure(kMsgColumnOutside);
        if (auto bad = checkText("栏目名称", c.caption, TextKind::SingleLine))
            return Outcome::failure(*bad);
    }
    // The <> previousName clause lets an edited definition keep its own name. For a new
    // definition, previousName is empty, so any existing row with that name counts as a clash.
    if (db.queryInt("SELECT 1 FROM dlzzd WHERE name = ? AND name <> ? LIMIT 1", name, previousName))
        return Outcome::failure(kMsgDefinitionNameTaken);
    Transaction tx(db);
    // An edit removes the rows under its old name, and a new definition removes those under its
    // own name. All columns are then written again under the trimmed name.
    db.execute("DELETE FROM dlzzd WHERE name = ?", previousName.empty() ? name : previousName);
    for (const AnalysisColumn& c : d.columns)
        db.execute(
            "INSERT INTO dlzzd (name, itembm, fx, columnbm, columnmc) VALUES (?, ?, ?, ?, ?)", name,
            d.account, c.debit ? "借" : "贷", c.code, c.caption);
    tx.commit();
    return Outcome::success();
}

Outcome deleteDefinition(Database& db, const std::string& name, const Asker& ask) {
    // Without an asker, or when the user declines, nothing is deleted and the failure carries an
    // empty message.
    if (!ask || !ask({kMsgAskDeleteDefinition, "操作确认", false})) return Outcome::failure({});
    db.execute("DELETE FROM dlzzd WHERE name = ?", name);
    return Outcome::success();
}

std::vector<MultiColumnLayoutEntry> multiColumnLayout(const ColumnDefinition& d,
                                                      Direction direction) {
    std::vector<MultiColumnLayoutEntry> out;
    const bool ownDebit = direction == Direction::Debit;
    // The account's own side comes first. For a credit account with debit column A and credit
    // columns B and C, the order is B, C, 贷方合计, A, 借方合计. A side with no columns still gets one
    // total column, captioned 借方 or 贷方.
    for (bool side : {ownDebit, !ownDebit}) {
        bool any = false;
        for (std::size_t i = 0; i < d.columns.size(); ++i)
            if (d.columns[i].debit == side) {
                out.push_back({d.columns[i].caption, static_cast<int>(i), side});
                any = true;
            }
        out.push_back({side ? (any ? "借方合计" : "借方") : (any ? "贷方合计" : "贷方"), -1, side});
    }
    return out;
}

MultiColumnLedger buildMultiColumnLedger(Database& db, const AccountSetInfo& info,
                                         const MultiColumnRequest& r) {
    MultiColumnLedger out;
    // An empty name, or one with no stored rows, refuses with kMsgChooseDefinition.
    const auto def = r.definition.empty() ? std::nullopt : loadDefinition(db, r.definition);
    if (!def) {
        out.refusal = kMsgChooseDefinition;
        return out;
    }
    out.definition = *def;
    // The definition is copied before the period check, so a refused ledger still reports which
    // definition it was for.
    if ((out.refusal = periodRefusal(info, r.period))) return out;
    const BookPeriod& p = r.period;
    const ChartIndex chart = ChartIndex::load(db);
    const IndexedAccount* account = chart.find(def->account);
    out.account = def->account;
    // An account missing from the chart falls back to a debit direction, an empty name and its
    // code as the long name.
    out.direction = account ? account->direction : Direction::Debit;
    out.name = account ? account->name : std::string();
    out.longName = account ? account->longName : def->account;
    const bool debitWord = out.direction == Direction::Debit;

    const auto row = readFiguresRow(db, p.year, def->account);
    // The opening balance and the year-to-date debit and credit cover the carried figures plus the
    // months before firstMonth.
    const OpeningFigures o =
        row ? openingFrom(*row, p.firstMonth, out.direction) : OpeningFigures{};
    Money balance = o.balance, yearDebit = o.debit, yearCredit = o.credit;
    const std::size_t n = def->columns.size();
    std::vector<Money> yearColumns(n), monthColumns(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (auto c = readFiguresRow(db, p.year, def->columns[i].code)) {
            // Each column starts from its own account's year-to-date movement on its side. The
            // direction passed here only affects the balance, which is not used.
            const OpeningFigures before = openingFrom(*c, p.firstMonth, Direction::Debit);
            yearColumns[i] = def->columns[i].debit ? before.debit : before.credit;
        }
    }

    const auto word = [&] { return std::string(balanceWord(out.direction, balance)); };
    MultiColumnRow opening;
    opening.kind = BookRowKind::Opening;
    opening.year = p.year;
    opening.summary = kRowOpening;
    opening.date = fmt::format("{:04}-{:02}-01", p.year, p.firstMonth);
    opening.balance = balance;
    opening.word = word();
    opening.analysis.assign(n, Money{});
    out.rows.push_back(std::move(opening));

    int month = p.firstMonth;
    Money monthDebit, monthCredit;
    // Pushes a month-total row and a year-to-date row for `month` as it currently stands. The
    // year-to-date row leaves its balance unset.
    const auto totals = [&] {
        MultiColumnRow m;
        m.kind = BookRowKind::MonthTotal;
        m.year = p.year;
        m.summary = kRowMonthTotal;
        m.date = lastDayText(p.year, month);
        m.debit = monthDebit;
        m.credit = monthCredit;
        m.balance = balance;
        m.word = word();
        m.analysis = monthColumns;
        out.rows.push_back(std::move(m));
        MultiColumnRow y;
        y.kind = BookRowKind::YearToDate;
        y.year = p.year;
        y.summary = kRowYearToDate;
        y.date = lastDayText(p.year, month);
        y.debit = yearDebit;
        y.credit = yearCredit;
        y.analysis = yearColumns;
        out.rows.push_back(std::move(y));
    };

    // The code range from the account up to pastCodePrefix takes the account and all its
    // sub-accounts. The unary plus on kjyf keeps SQLite from using an index on that column. jzbz
    // >= 1 keeps only posted lines, while >= 0 keeps all lines.
    Statement st = db.prepare(
        "SELECT kjyf, pzbh, substr(rq, 1, 10), pzzy, itembm, jfje, dfje FROM account "
        "WHERE kjnf = ?1 AND +kjyf >= ?2 AND +kjyf <= ?3 AND itembm >= ?4 AND itembm < ?5 "
        "AND jzbz >= ?6 ORDER BY rq, pzbh, pzfl");
    st.bindAll(p.year, p.firstMonth, p.lastMonth, def->account, pastCodePrefix(def->account),
               r.postedOnly ? 1 : 0);
    // The voucher of the last row; none at the start of a month.
    std::int64_t voucher = std::numeric_limits<std::int64_t>::min();
    while (st.step()) {
        const int lineMonth = st.integer(0);
        // A line from a new month first closes the previous month. Months with no lines get no
        // total rows: lines in months 3 and 5 give totals for 3 and 5 only.
        if (lineMonth != month) {
            totals();
            month = lineMonth;
            // Resetting to the sentinel makes a voucher number that recurs in the new month open a
            // fresh row.
            voucher = std::numeric_limits<std::int64_t>::min();
            monthDebit = monthCredit = Money{};
            monthColumns.assign(n, Money{});
        }
        const int number = st.integer(1);
        // Only consecutive lines of one voucher share a row. In date order, a voucher whose lines
        // are split by another voucher's lines gets a second row.
        if (voucher != number) {
            voucher = number;
            MultiColumnRow v;
            v.year = p.year;
            v.month = lineMonth;
            v.number = number;
            v.date = st.text(2);
            v.summary = st.text(3);
            v.analysis.assign(n, Money{});
            out.rows.push_back(std::move(v));
        }
        MultiColumnRow& v = out.rows.back();
        const std::string code = st.text(4);
        const Money debit = st.money(5), credit = st.money(6);
        monthDebit += debit;
        yearDebit += debit;
        monthCredit += credit;
        yearCredit += credit;
        // The running balance moves in the account's own direction: a credit account at 100 that
        // takes a debit of 30 ends at 70.
        balance += debitWord ? debit - credit : credit - debit;
        v.debit += debit;
        v.credit += credit;
        // A row's balance stays unset while it would be zero, unless an earlier line of the same
        // row has already set it.
        if (!balance.isZero() || v.balance) v.balance = balance;
        v.word = word();
        for (std::size_t i = 0; i < n; ++i) {
            const AnalysisColumn& c = def->columns[i];
            // Columns match by code prefix. Because arrangeColumns offers every level, one line
            // can add to both a column and its parent's column.
            if (!code.starts_with(c.code)) continue;
            const Money amount = c.debit ? debit : credit;
            if (amount.isZero()) continue;
            monthColumns[i] += amount;
            yearColumns[i] += amount;
            v.analysis[i] += amount;
        }
    }
    // Closes the last month. With no lines at all, this still gives totals for firstMonth.
    totals();
    return out;
}

}  // namespace chenglan
