/*
 * Builds the detail ledger of an account range and the journal of one account, each either
 * collected into a struct or streamed to a sink. Every entry point checks the request first and
 * writes nothing when it refuses. A BookWriter for the period's year then writes the book of each
 * account. The build functions wrap the stream functions by appending each row to a vector.
 */
#include "core/books/detail_ledger.h"

#include "core/ledgerdb/database.h"

namespace chenglan {

namespace {

void writeBooks(Database& db, const std::vector<RangeAccount>& accounts,
                const DetailLedgerRequest& r, const BookRowSink& sink,
                const std::function<void(int)>& progress) {
    BookWriter writer(db, r.period.year);
    const std::size_t count = accounts.size();
    for (std::size_t i = 0; i < count; ++i) {
        // One writer serves all accounts in turn. Each account's book is limited to the period's
        // months, and the last flag is the inverse of skipIdle.
        writer.write({accounts[i].code, r.period.firstMonth, r.period.lastMonth, r.postedOnly,
                      false, !r.skipIdle},
                     sink);
        // Progress is reported only for 10 or more accounts, every count/10 accounts, which also
        // keeps the modulus from being zero. For 25 accounts it fires every 2 accounts: 8, 16, up
        // to 96, without ever reaching 100.
        if (progress && count >= 10 && (i + 1) % (count / 10) == 0)
            progress(static_cast<int>((i + 1) * 100 / count));
    }
}

}  // namespace

std::optional<std::string> detailLedgerRefusal(const AccountSetInfo& info,
                                               const DetailLedgerRequest& r) {
    if (auto refusal = periodRefusal(info, r.period)) return refusal;
    return rangeRefusal(r.from, r.to);
}

DetailLedger buildDetailLedger(Database& db, const AccountSetInfo& info,
                               const DetailLedgerRequest& r,
                               const std::function<void(int)>& progress) {
    DetailLedger out;
    // On a refusal the accounts and rows stay empty.
    if ((out.refusal = detailLedgerRefusal(info, r))) return out;
    out.accounts = accountsInRange(db, r.from, r.to, r.wholeCodes);
    writeBooks(
        db, out.accounts, r, [&out](const BookRow& row) { out.rows.push_back(row); }, progress);
    return out;
}

std::optional<std::string> streamDetailLedger(Database& db, const AccountSetInfo& info,
                                              const DetailLedgerRequest& r, const BookRowSink& sink,
                                              const std::function<void(int)>& progress) {
    if (auto refusal = detailLedgerRefusal(info, r)) return refusal;
    // The refusal is returned before any query, so the sink sees no row when the request is
    // refused.
    writeBooks(db, accountsInRange(db, r.from, r.to, r.wholeCodes), r, sink, progress);
    return std::nullopt;
}

std::vector<RangeAccount> journalAccounts(Database& db) {
    Statement st = db.prepare(
        "SELECT itembm, itemmc, COALESCE(kmjc, 0), COALESCE(id, 0), COALESCE(parent, -1) "
        "FROM iteminfo WHERE xjyh = 1 ORDER BY itembm");
    std::vector<RangeAccount> out;
    while (st.step())
        out.push_back({st.text(0), st.text(1), st.integer(2), st.int64(3), st.int64(4)});
    return out;
}

std::optional<std::string> journalRefusal(const AccountSetInfo& info, const JournalRequest& r) {
    if (auto refusal = periodRefusal(info, r.period)) return refusal;
    // The period is checked before the account, so a bad period is reported even when no account
    // is chosen.
    if (r.code.empty()) return std::string(kMsgChooseAccount);
    return std::nullopt;
}

std::optional<std::string> streamJournal(Database& db, const AccountSetInfo& info,
                                         const JournalRequest& r, const BookRowSink& sink) {
    if (auto refusal = journalRefusal(info, r)) return refusal;
    BookWriter writer(db, r.period.year);
    // A cash or bank account with sub-accounts shows the book of its subtree,
    // so that its closing balance moves with the period's lines.
    writer.write({r.code, r.period.firstMonth, r.period.lastMonth, r.postedOnly, r.expand, true},
                 sink);
    return std::nullopt;
}

Journal buildJournal(Database& db, const AccountSetInfo& info, const JournalRequest& r) {
    Journal out;
    // On a refusal the rows stay empty, since the stream writes nothing then.
    out.refusal =
        streamJournal(db, info, r, [&out](const BookRow& row) { out.rows.push_back(row); });
    return out;
}

}  // namespace chenglan
