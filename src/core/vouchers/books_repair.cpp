// The administrator's repair of the books: the computed figures written back.

#include <fmt/format.h>

#include "core/vouchers/books_check.h"

#include <map>
#include <set>

#include "core/ledgerdb/database.h"
#include "core/shell/operation_log.h"

namespace chenglan {
namespace {

// Writes the computed figures, one statement per touched row.
std::size_t writeFigures(Database& db, const std::vector<FigureDifference>& figures) {
    // Groups by year and code, so one UPDATE covers all of a row's columns; the map visits the
    // groups by year, then by code.
    std::map<std::pair<int, std::string>, std::vector<const FigureDifference*>> rows;
    for (const auto& d : figures) rows[{d.year, d.code}].push_back(&d);
    Statement insert = db.prepare(
        "INSERT INTO accountcount(kjnf, itembm, yl4) VALUES (?1, ?2, coalesce((SELECT yl4 FROM "
        "iteminfo WHERE itembm = ?2), 0))");
    std::size_t written = 0;
    for (const auto& [key, diffs] : rows) {
        // Whether to insert first is decided by the group's first difference; yl4 comes from
        // iteminfo, or 0 when the code is not there.
        if (diffs.front()->rowMissing) {
            insert.reset();
            insert.bindAll(key.first, key.second).run();
        }
        // The column names come from the check itself, never from outside.
        std::string set;
        for (const auto* d : diffs) set += (set.empty() ? "" : ", ") + d->column + " = ?";
        // Prepared per row because the SET list differs. With jf3 and df3, the values bind at 1
        // and 2, kjnf at 3 and itembm at 4.
        Statement update =
            db.prepare("UPDATE accountcount SET " + set + " WHERE kjnf = ? AND itembm = ?");
        int n = 0;
        for (const auto* d : diffs) {
            ++n;
            // yl3 is written as text, the form readStoredRows reads it back in; other quantities
            // are bound as numbers and amounts as Money.
            if (d->column == "yl3")
                update.bind(n, quantityText(d->computedQuantity));
            else if (d->quantity)
                update.bind(n, d->computedQuantity);
            else
                update.bind(n, d->computedAmount);
        }
        update.bind(n + 1, key.first).bind(n + 2, key.second).run();
        // Counts columns written, not rows.
        written += diffs.size();
    }
    return written;
}

}  // namespace

RepairResult repairBooks(Database& db, int operatorId, std::string_view operatorName,
                         std::optional<int> year, const Asker& ask, const ErrorSink& onError,
                         const ReaderFactory& openReader) {
    // The refusal is checked before anything is read.
    if (auto refusal = repairRefusal(db, operatorId)) return {Outcome::failure(*refusal), 0};
    RepairResult result;
    try {
        // The figures are computed again here, not taken from an earlier check.
        const BooksReport found = checkBooks(db, year, openReader);
        if (found.figures.empty()) return {Outcome::success(kMsgNothingToRepair), 0};
        // No asker, or a No answer, returns failure with an empty message and writes nothing.
        if (!ask || !ask(Question{kMsgAskRepairBooks, "操作确认", false}))
            return {Outcome::failure({}), 0};
        // All rows are inserted and updated inside one transaction, committed only after the last
        // one.
        Transaction tx(db);
        result.written = writeFigures(db, found.figures);
        tx.commit();
        // The log names each repaired year once, in ascending order.
        std::set<int> years;
        for (const auto& d : found.figures) years.insert(d.year);
        std::string yearText;
        for (int y : years) yearText += (yearText.empty() ? "" : ",") + std::to_string(y);
        appendOperationLog(db, operatorName,
                           fmt::format("{}{}年,{}处", kLogRepairBooks, yearText, result.written));
    } catch (const std::exception& e) {
        report(onError, std::string("数据校验修复--") + e.what());
        return {Outcome::failure(kMsgRepairFailed), 0};
    }
    result.outcome = Outcome::success(fmt::format("数据修复完成,共改写{}个数字。", result.written));
    return result;
}

}  // namespace chenglan
