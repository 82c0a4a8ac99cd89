#include "core/books/detail_ledger.h"

#include "core/ledgerdb/database.h"

namespace chenglan {

DetailLedger buildDetailLedger(Database& db, const AccountSetInfo& info,
                               const DetailLedgerRequest& r,
                               const std::function<void(int)>& progress) {
    DetailLedger out;
    if ((out.refusal = periodRefusal(info, r.period))) return out;
    if ((out.refusal = rangeRefusal(r.from, r.to))) return out;
    out.accounts = accountsInRange(db, r.from, r.to, r.wholeCodes);
    BookWriter writer(db, r.period.year);
    const std::size_t count = out.accounts.size();
    for (std::size_t i = 0; i < count; ++i) {
        BookRequest book{
            out.accounts[i].code, r.period.firstMonth, r.period.lastMonth, r.postedOnly, false,
            !r.skipIdle};
        writer.write(out.rows, book);
        if (progress && count >= 10 && (i + 1) % (count / 10) == 0)
            progress(static_cast<int>((i + 1) * 100 / count));
    }
    return out;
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

Journal buildJournal(Database& db, const AccountSetInfo& info, const JournalRequest& r) {
    Journal out;
    if ((out.refusal = periodRefusal(info, r.period))) return out;
    if (r.code.empty()) {
        out.refusal = kMsgChooseAccount;
        return out;
    }
    BookWriter writer(db, r.period.year);
    // A cash or bank account with sub-accounts shows the book of its subtree,
    // so that its closing balance moves with the period's lines.
    writer.write(out.rows,
                 {r.code, r.period.firstMonth, r.period.lastMonth, r.postedOnly, r.expand, true});
    return out;
}

}  // namespace chenglan
