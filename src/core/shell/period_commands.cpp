/*
 * Runs the reverse review of the session's current month, answers whether voucher entry, reverse
 * posting and the cash-flow opening may open, and names the month that reverse closing reopens.
 * reverseReview asks first, counts the lines it would change, clears the review mark inside a
 * transaction and logs the operation only after that. The refusal checks return a message or
 * nullopt. They read only the month-closed status or the session's start month.
 */
#include "core/shell/period_commands.h"

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/shell/operation_log.h"

namespace chenglan {

Outcome reverseReview(Database& db, const Session& session, const Asker& ask,
                      const ErrorSink& onError) {
    // A No answer returns a failure with an empty message, so nothing is shown and no row is
    // touched.
    if (!ask(Question{kMsgAskReverseReview, "操作确认", true})) return Outcome::failure({});
    const int year = session.info.currentYear, month = session.info.currentMonth;
    const char* kUpdate =
        "UPDATE account SET fhbz = 0, fh = '' WHERE fhbz = 1 AND jzbz = 0 AND kjnf = ? AND "
        "kjyf = ?";
    try {
        const auto count = db.queryInt(
            "SELECT count(*) FROM account WHERE fhbz = 1 AND jzbz = 0 AND kjnf = ? AND kjyf = ?",
            year, month);
        // A missing count counts as zero. Reviewed lines that are already posted (jzbz not 0) are
        // not counted, which is why the message points to reverse posting first.
        if (count.value_or(0) == 0) return Outcome::failure(kMsgNothingToUnreview);
        Transaction tx(db);
        db.execute(kUpdate, year, month);
        // The commit is reached only when the update did not throw.
        tx.commit();
    } catch (const DbError& e) {
        report(onError, std::string("N4Click--:") + kUpdate + " " + e.engineMessage());
        return Outcome::failure(kMsgReverseReviewFailed);
    }
    // The log entry is written outside the try and after the commit, so a failed update leaves no
    // log line.
    appendOperationLog(db, session.operatorName,
                       "完成反复核:" + std::to_string(year) + "-" + std::to_string(month));
    return Outcome::success(kMsgReverseReviewDone);
}

std::optional<std::string> voucherEntryRefusal(Database& db, const Session& session) {
    if (isMonthClosed(db, session.info.currentYear, session.info.currentMonth))
        return kMsgMonthClosedNoEntry;
    return std::nullopt;
}

std::optional<std::string> reversePostingRefusal(Database& db, const Session& session) {
    if (isMonthClosed(db, session.info.currentYear, session.info.currentMonth))
        return kMsgMonthClosedUnpost;
    return std::nullopt;
}

std::optional<std::string> cashFlowOpeningRefusal(const Session& session) {
    if (session.info.startMonth == 1) return kMsgNoCashFlowOpening;
    return std::nullopt;
}

// Month 1 of year Y gives month 12 of year Y-1. Month 5 of year Y gives month 4 of the same year.
std::pair<int, int> monthToReopen(int currentYear, int currentMonth) {
    return currentMonth == 1 ? std::pair{currentYear - 1, 12}
                             : std::pair{currentYear, currentMonth - 1};
}

}  // namespace chenglan
