/*
 * Marks vouchers reviewed, one at a time or a month's lines in bulk. reviewDraft checks the
 * voucher window's state and hands over to reviewStored, which reloads the stored voucher and
 * checks it before marking its lines. batchReview marks the month with a count and an update in
 * one transaction. Failures go to the error log with a tag and come back as a failed result
 * carrying the exception text.
 */
#include "core/vouchers/review.h"

#include <algorithm>

#include "core/ledgerdb/database.h"
#include "core/shell/account_set_info.h"
#include "core/vouchers/bulk_write.h"
#include "core/vouchers/voucher_entry.h"
#include "core/vouchers/voucher_store.h"

namespace chenglan {
namespace {

// Only Reviewed gives a success outcome; every other status is a failure, with or without a
// message.
ReviewResult result(ReviewStatus status, std::string message = {}) {
    return {status, status == ReviewStatus::Reviewed ? Outcome::success(std::move(message))
                                                     : Outcome::failure(std::move(message))};
}

}  // namespace

ReviewContext ReviewContext::fromSession(Database& db, const Session& session, ErrorSink onError) {
    return {db, session.operatorName, session.info.sameReviewerAllowed, std::move(onError)};
}

ReviewResult reviewStored(ReviewContext& ctx, const VoucherKey& key) {
    try {
        const auto voucher = loadVoucher(ctx.db, key);
        if (!voucher) return result(ReviewStatus::Refused, kMsgNotFound);
        if (voucher->posted) return result(ReviewStatus::Refused, kMsgReviewPosted);
        if (voucher->reviewed) return result(ReviewStatus::Refused, kMsgReviewTwice);
        // Names are compared after trimming spaces and tabs, so a name stored with a trailing
        // blank still matches the operator.
        if (!ctx.sameReviewerAllowed && trimBlanks(voucher->maker) == trimBlanks(ctx.operatorName))
            return result(ReviewStatus::Refused, kMsgReviewerIsMaker);
        Transaction tx(ctx.db);
        // The jzbz = 0 condition leaves any posted line unmarked, even after the checks above have
        // passed.
        ctx.db.execute(
            "UPDATE account SET fhbz = 1, fh = ?4 WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh = ?3 AND "
            "jzbz = 0",
            key.year, key.month, key.number, ctx.operatorName);
        tx.commit();
    } catch (const std::exception& e) {
        report(ctx.onError, std::string("Tzw_kjpz.fhClick--") + e.what());
        return result(ReviewStatus::Failed, e.what());
    }
    return result(ReviewStatus::Reviewed);
}

ReviewResult reviewDraft(ReviewContext& ctx, VoucherDraft& draft) {
    // A draft with no lines at all also counts as empty.
    const bool empty = std::all_of(draft.lines.begin(), draft.lines.end(),
                                   [](const VoucherLine& l) { return l.empty(); });
    if (!draft.savedKey || empty) return result(ReviewStatus::Nothing);
    if (isModified(draft)) return result(ReviewStatus::Refused, kMsgReviewSaveFirst);
    ReviewResult r = reviewStored(ctx, *draft.savedKey);
    // The draft is updated only on success, so the window shows the reviewer without reloading.
    if (r.reviewed()) {
        draft.reviewed = true;
        draft.reviewer = ctx.operatorName;
    }
    return r;
}

BatchReviewResult batchReview(ReviewContext& ctx, int year, int month) {
    constexpr const char* kOwnLines =
        "SELECT count(*) FROM account WHERE kjnf = ?1 AND kjyf = ?2 AND jzbz = 0 AND fhbz <> 1 "
        "AND trim(zd) = ?3";
    constexpr const char* kMark =
        "UPDATE account SET fhbz = 1, fh = ?3 WHERE kjnf = ?1 AND kjyf = ?2 AND jzbz = 0 AND "
        "fhbz <> 1 AND (?4 OR trim(zd) <> ?5)";
    BatchReviewResult r;
    const std::string self = trimBlanks(ctx.operatorName);
    try {
        BulkWriteCache cache(ctx.db);
        Transaction tx(ctx.db);
        // The own lines are counted before marking, inside the same transaction, so the count
        // covers the lines the mark then leaves out.
        if (!ctx.sameReviewerAllowed)
            r.skipped =
                static_cast<long>(ctx.db.queryInt(kOwnLines, year, month, self).value_or(0));
        // When ?4 is true, the name test passes for every line. Otherwise, lines whose trimmed
        // maker equals the reviewer are left alone.
        ctx.db.execute(kMark, year, month, ctx.operatorName, ctx.sameReviewerAllowed, self);
        // changes() reports the rows the mark statement updated, and that is the reviewed count.
        r.reviewed = ctx.db.changes();
        tx.commit();
    } catch (const std::exception& e) {
        report(ctx.onError, std::string("Tpzsh.Button1Click--") + e.what());
        r.reviewed = r.skipped = 0;
        r.outcome = Outcome::failure(e.what());
        return r;
    }
    // The skip notice is the only message set on success.
    if (r.skipped > 0) r.outcome = Outcome::success(kMsgBatchSkippedOwn);
    return r;
}

std::optional<std::string> reviewMonthRefusal(const AccountSetInfo& info, int year, int month) {
    // With a start of month 7 of year Y, month 6 of Y is refused, while month 7 of Y and month 1
    // of Y + 1 pass.
    if (year < info.startYear || (year == info.startYear && month < info.startMonth))
        return kMsgMonthBeforeStart;
    return std::nullopt;
}

}  // namespace chenglan
