/*
 * Closes the gaps in a month's voucher numbers. It reads the distinct numbers in rising order and
 * finds the first one out of place. After the operator confirms, it moves every voucher from there
 * on down to its position, along with its cash-flow split, in one transaction.
 */
#include "core/vouchers/renumber.h"

#include <fmt/format.h>

#include <vector>

#include "core/ledgerdb/database.h"
#include "core/shell/operation_log.h"
#include "core/vouchers/voucher_store.h"

namespace chenglan {

std::string renumberQuestion(int numberedBefore) {
    return fmt::format("第{}号凭证后出现断号，确认重排凭证吗？", numberedBefore);
}

Outcome renumberVouchers(Database& db, int year, int month, std::string_view operatorName,
                         const Asker& ask, const ErrorSink& onError) {
    try {
        std::vector<int> numbers;
        Statement st = db.prepare(
            "SELECT DISTINCT pzbh FROM account WHERE kjnf = ?1 AND kjyf = ?2 ORDER BY pzbh");
        st.bindAll(year, month);
        while (st.step()) numbers.push_back(st.integer(0));
        std::size_t gap = 0;
        while (gap < numbers.size() && numbers[gap] == static_cast<int>(gap) + 1) ++gap;
        if (gap == numbers.size()) return Outcome::failure(kMsgNoNumberGap);
        // With no asker, nothing is renumbered, just as with a No.
        if (!ask || !ask(Question{renumberQuestion(static_cast<int>(gap)), "操作确认", false}))
            return Outcome::failure({});

        Transaction tx(db);
        VoucherWriter writer(db);
        Statement move =
            db.prepare("UPDATE account SET pzbh = ?4 WHERE kjnf = ?1 AND kjyf = ?2 AND pzbh = ?3");
        // In rising order every new number is at most the old one and above
        // every number given before, so no two vouchers ever meet.
        for (std::size_t i = gap; i < numbers.size(); ++i) {
            // Continuing the example, 4 becomes 3 and 7 becomes 4.
            const int to = static_cast<int>(i) + 1;
            move.reset();
            move.bindAll(year, month, numbers[i], to).run();
            writer.moveCashFlowSplit({year, month, numbers[i]}, {year, month, to});
        }
        tx.commit();
    } catch (const std::exception& e) {
        report(onError, std::string("Tcppzh.cp_pzh--") + e.what());
        return Outcome::failure(kMsgRenumberFailed);
    }
    // This is reached only after commit, because an exception has already returned the failure.
    appendOperationLog(db, operatorName, fmt::format("重排凭证编号,{}-{}", year, month));
    return Outcome::success(kMsgRenumbered);
}

}  // namespace chenglan
