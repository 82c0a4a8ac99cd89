/*
 * Reads and writes ylTable rows of kind 1 (yl7 = 1), one per year and month text pair in yl1 and
 * yl2, whose yl5 holds 0 for an open month and 1 for a closed one. The integer wrappers turn their
 * numbers into texts and go through setYJstatus or writeMark. The same rows give another open
 * month to warn about before work on the current period. The file also computes a quantity balance
 * after posting and reads the layout version from the row of kind 999.
 */
#include "core/ledgerdb/period_status.h"

#include "core/ledgerdb/database.h"

namespace chenglan {
namespace {

// Strips only spaces, not tabs or newlines, so " 2024 " becomes "2024"; an empty or all-space
// input gives an empty string.
std::string trim(std::string_view s) {
    auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

// One row per year and month: changed when it exists, else added.
void writeMark(Database& db, const std::string& y, const std::string& m, int value) {
    Statement find = db.prepare("SELECT idCode FROM ylTable WHERE yl7 = 1 AND yl1 = ? AND yl2 = ?");
    find.bindAll(y, m);
    // step runs once, so when duplicate rows already exist only the first one found is updated.
    if (find.step())
        db.execute("UPDATE ylTable SET yl5 = ? WHERE idCode = ?", value, find.int64(0));
    else
        db.execute("INSERT INTO ylTable(yl1, yl2, yl5, yl7) VALUES (?, ?, ?, 1)", y, m, value);
}

}  // namespace

bool setYJstatus(Database& db, std::string_view year, std::string_view month, MonthMode mode,
                 const ErrorSink& onError) {
    const std::string y = trim(year), m = trim(month);
    try {
        // Open and Closed cast to 0 and 1, the values stored in yl5; this write path answers false
        // even when it succeeds, so the return value does not report success.
        if (mode != MonthMode::Ask) {
            writeMark(db, y, m, static_cast<int>(mode));
            return false;
        }
        Statement find =
            db.prepare("SELECT yl5 FROM ylTable WHERE yl7 = 1 AND yl1 = ? AND yl2 = ?");
        find.bindAll(y, m);
        // A month with no row reads as open; only a stored 1 reads as closed.
        return find.step() && find.int64(0) == 1;
    } catch (const DbError& e) {
        // Errors from both the write and the read land here; the sink gets the engine message
        // after the function name.
        report(onError, "setYJstatus--" + e.engineMessage());
    }
    return false;
}

bool isMonthClosed(Database& db, int year, int month, const ErrorSink& onError) {
    return setYJstatus(db, std::to_string(year), std::to_string(month), MonthMode::Ask, onError);
}

void writeMonthStatus(Database& db, int year, int month, bool closed) {
    writeMark(db, std::to_string(year), std::to_string(month), closed ? 1 : 0);
}

void setMonthStatus(Database& db, int year, int month, bool closed, const ErrorSink& onError) {
    setYJstatus(db, std::to_string(year), std::to_string(month),
                closed ? MonthMode::Closed : MonthMode::Open, onError);
}

std::optional<OpenMonth> otherOpenMonth(Database& db, int currentYear, int currentMonth) {
    try {
        Statement st = db.prepare(
            "SELECT yl1, yl2 FROM ylTable WHERE yl7 = 1 AND yl5 = 0 "
            "AND NOT (yl1 = ? AND yl2 = ?) ORDER BY idCode");
        st.bindAll(std::to_string(currentYear), std::to_string(currentMonth));
        // Only the first open month by idCode is returned, however many are open.
        if (!st.step()) return std::nullopt;
        return OpenMonth{st.text(0), st.text(1)};
    } catch (const DbError&) {
        return std::nullopt;  // a failure reads as "go on"
    }
}

std::string openMonthsQuestion(const OpenMonth& open, int currentYear, int currentMonth) {
    return "帐套中还有没做月结的月份,若进行当前会计期间的月结将可能导致数据有误,是否继续操作?"
           "\r\r没做结账账期:" +
           open.year + "-" + open.month + "\r\r当前账期:" + std::to_string(currentYear) + "-" +
           std::to_string(currentMonth);
}

bool openMonthsCheckStops(Database& db, int currentYear, int currentMonth, const Asker& ask) {
    auto open = otherOpenMonth(db, currentYear, currentMonth);
    // No other open month means no question is asked and the caller goes on.
    if (!open) return false;
    Question q{openMonthsQuestion(*open, currentYear, currentMonth), "提示", true};
    // The caller must stop only when ask returns false, that is, when the user declines.
    return !ask(q);
}

double dealCount(int direction, bool posting, double balance, double creditQuantity,
                 double debitQuantity) {
    // Posting to a debit account and reversing on a credit account move the
    // balance the same way.
    const bool debitWise = (direction == 1) == posting;
    // Example: a debit account (direction 1) posting debit 3 onto balance 10 gives 10 + 3 - 0 =
    // 13; reversing the same line (posting false) makes debitWise false and gives 13 - 3 + 0 = 10,
    // undoing it.
    return debitWise ? balance + debitQuantity - creditQuantity
                     : balance - debitQuantity + creditQuantity;
}

int readLayoutVersion(Database& db) {
    try {
        Statement st = db.prepare("SELECT yl5 FROM ylTable WHERE yl7 = 999");
        // A missing version row gives 0; a failed query, for example when ylTable is absent, gives
        // -1.
        return st.step() ? st.integer(0) : 0;
    } catch (const DbError&) {
        return -1;
    }
}

}  // namespace chenglan
