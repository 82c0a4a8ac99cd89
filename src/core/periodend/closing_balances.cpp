/*
 * Builds the table month-end closing checks: each figures row of the year gets its direction and
 * class from the chart, its balance at the end of the closing month and its month totals, and is
 * linked to the rows one level below it through the code structure. At year end the same pass also
 * works out each account's quantity for the next year. The three check functions only read that
 * table, so readClosingBalances must run first. They rely on its rows being in code order with
 * child indexes filled in. Only profitAndLossLeft, when jzFlag is not 1, reads the database again.
 */
#include "core/periodend/closing_balances.h"

#include <map>
#include <set>

#include "core/ledgerdb/database.h"

namespace chenglan {
namespace {

// Direction and class (zl) of one chart account. A figures row with no chart entry keeps the
// defaults of credit and class 0.
struct ChartEntry {
    Direction direction = Direction::Credit;
    int accountClass = 0;
};

// A code listed twice in iteminfo keeps the values of the last row read.
std::map<std::string, ChartEntry, std::less<>> readChart(Database& db) {
    std::map<std::string, ChartEntry, std::less<>> out;
    Statement st = db.prepare("SELECT itembm, jhd, zl FROM iteminfo");
    while (st.step()) out[st.text(0)] = {directionOf(st.integer(1)), st.integer(2)};
    return out;
}

// The year's posted quantities in (debit, yl4) and out (credit, yl5) per
// account, in one grouped query. Only accounts that keep quantities, or whose
// quantity balance posting has moved away from the opening, can have a net
// quantity; reading just their lines through the account index keeps the
// year-end from reading every line of the year.
std::map<std::string, std::pair<double, double>, std::less<>> postedQuantities(Database& db,
                                                                               int year) {
    std::map<std::string, std::pair<double, double>, std::less<>> out;
    // Only posted lines (jzbz = 1) of the year count, and ?1 is bound once for both year tests.
    // COALESCE makes an account whose quantities are all NULL report 0 rather than NULL.
    Statement st = db.prepare(
        "SELECT itembm, COALESCE(SUM(yl4), 0), COALESCE(SUM(yl5), 0) FROM account "
        "WHERE itembm IN (SELECT itembm FROM iteminfo WHERE yl4 = 1 UNION "
        "SELECT itembm FROM accountcount WHERE kjnf = ?1 AND (yl4 = 1 OR "
        "COALESCE(yl5, 0) <> COALESCE(CAST(yl3 AS REAL), 0))) "
        "AND kjnf = ?1 AND jzbz = 1 GROUP BY itembm");
    st.bind(1, year);
    while (st.step()) out[st.text(0)] = {st.real(1), st.real(2)};
    return out;
}

// A child counts toward its parent as it stands when both have the same direction, and negated
// otherwise. A credit child of 300 under a debit parent adds -300.
Money signedFor(Direction parent, const ClosingBalance& child, Money value) {
    return child.direction == parent ? value : -value;
}

// A level-1 code is exactly as long as the first level of the code structure.
bool isLevelOne(const CodeStructure& codes, const std::string& code) {
    return static_cast<int>(code.size()) == codes.lengthOf(1);
}

}  // namespace

ClosingBalances readClosingBalances(Database& db, const CodeStructure& codes, int year, int month,
                                    bool quantities) {
    ClosingBalances out;
    out.year = year;
    out.month = month;
    const auto chart = readChart(db);
    const YearFigures figures = YearFigures::load(db, year);
    std::map<std::string, std::size_t, std::less<>> index;
    for (const auto& [code, row] : figures.rowsFrom("")) {
        ClosingBalance b;
        b.code = code;
        if (auto it = chart.find(code); it != chart.end()) {
            b.direction = it->second.direction;
            b.accountClass = it->second.accountClass;
        }
        // The opening of month + 1 is taken as the balance at the end of the month being closed.
        const OpeningFigures end = openingFrom(row, month + 1, b.direction);
        b.balance = end.balance;
        b.foreignBalance = end.foreignBalance;
        // The month arrays are zero-based, so month 3 reads index 2; month must be 1..12.
        b.monthDebit = row.debit[static_cast<std::size_t>(month - 1)];
        b.monthCredit = row.credit[static_cast<std::size_t>(month - 1)];
        b.quantityFlag = row.keepsQuantity ? 1 : 0;
        b.quantity = row.openingQuantity;
        // Maps a code to its position so the parent pass below can find a row without searching.
        index[code] = out.rows.size();
        out.rows.push_back(std::move(b));
    }
    for (std::size_t i = 0; i < out.rows.size(); ++i) {
        const std::string parent = codes.parentOf(out.rows[i].code);
        // An empty parent, or a parent code with no figures row, links nothing. Such a row sums
        // into no other row.
        if (auto it = index.find(parent); !parent.empty() && it != index.end())
            out.rows[it->second].children.push_back(i);
    }
    // Without quantities, each row's quantity stays its opening quantity.
    if (!quantities) return out;
    const auto moved = postedQuantities(db, year);
    for (ClosingBalance& b : out.rows) {
        auto it = moved.find(b.code);
        if (it == moved.end()) continue;
        const auto [in, outQty] = it->second;
        // Movement counts in the account's direction. With 10 in and 4 out, a debit account gains
        // 6 and a credit account loses 6.
        b.quantity += b.direction == Direction::Debit ? in - outQty : outQty - in;
    }
    // Children stand after their parent in code order: from the end, every
    // child is final before its parent sums it.
    for (std::size_t i = out.rows.size(); i-- > 0;) {
        ClosingBalance& parent = out.rows[i];
        // A leaf keeps its own quantity. A parent's own quantity is replaced by the signed sum of
        // its children's.
        if (parent.children.empty()) continue;
        double sum = 0;
        for (std::size_t c : parent.children) {
            const ClosingBalance& child = out.rows[c];
            sum += child.direction == parent.direction ? child.quantity : -child.quantity;
        }
        parent.quantity = sum;
    }
    return out;
}

std::optional<std::string> balanceCheckRefusal(const ClosingBalances& b,
                                               const CodeStructure& codes) {
    // Money is exact to the cent, so equal amounts also look equal in "0.##".
    for (const ClosingBalance& parent : b.rows) {
        // Parents are checked in code order and the first mismatch is returned. A parent of 1000
        // whose children total 990 reports its code, the text and 10.
        if (parent.children.empty()) continue;
        Money sum;
        for (std::size_t c : parent.children)
            sum += signedFor(parent.direction, b.rows[c], b.rows[c].balance);
        if (sum != parent.balance)
            return parent.code + kMsgChildrenMismatch + (parent.balance - sum).format("0.##");
    }
    // Level-1 class 1 balances are summed debit-positive, and every other class credit-positive.
    // Assets of 500 debit must equal, for example, liabilities of 300 credit plus equity of 200
    // credit.
    Money assets, others;
    for (const ClosingBalance& r : b.rows) {
        if (!isLevelOne(codes, r.code)) continue;
        const bool debit = r.direction == Direction::Debit;
        if (r.accountClass == 1)
            assets += debit ? r.balance : -r.balance;
        else
            others += debit ? -r.balance : r.balance;
    }
    if (assets != others) return kMsgLevelOneUnbalanced + (assets - others).format("0.##");
    return std::nullopt;
}

bool profitAndLossLeft(Database& db, const ClosingBalances& b, const CodeStructure& codes,
                       int jzFlag) {
    // Only a jzFlag of exactly 1 uses the class test. Any other value checks the listed
    // carry-forward sources instead.
    if (jzFlag == 1) {
        for (const ClosingBalance& r : b.rows)
            if (isLevelOne(codes, r.code) && r.accountClass == 5 && !r.balance.isZero())
                return true;
        return false;
    }
    std::set<std::string, std::less<>> sources;
    // A source code that has no figures row never matches.
    Statement st = db.prepare("SELECT yKmbm FROM t_szzjy");
    while (st.step()) sources.insert(st.text(0));
    for (const ClosingBalance& r : b.rows)
        if (sources.contains(r.code) && !r.balance.isZero()) return true;
    return false;
}

std::optional<std::string> unevenProfitAndLossAccount(const ClosingBalances& b,
                                                      const CodeStructure& codes) {
    for (const ClosingBalance& r : b.rows)
        if (isLevelOne(codes, r.code) && r.code.starts_with("5") && r.monthDebit != r.monthCredit)
            return r.code;
    return std::nullopt;
}

}  // namespace chenglan
