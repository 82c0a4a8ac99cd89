/*
 * Posts a month's voucher lines into the accountcount figures and takes them back again. postMonth
 * and unpostMonth each hand a lambda to runMonth, which checks the month and refuses a closed one.
 * It then runs the lambda inside a bulk-write cache and a transaction, passing it the chart's
 * directions (iteminfo jhd by code). The lambda first flips jzbz on the month's lines with UPDATE
 * ... RETURNING, so the lines it sums are exactly the ones it marked; then it writes the month
 * columns and the yl5 quantity balances. The caller appends an operation-log line only after
 * runMonth reports Done.
 */
#include "core/vouchers/posting.h"

#include <fmt/format.h>

#include <stdexcept>
#include <unordered_map>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/money.h"
#include "core/ledgerdb/period_status.h"
#include "core/ledgerdb/planner_statistics.h"
#include "core/shell/account_set_info.h"
#include "core/shell/operation_log.h"
#include "core/vouchers/bulk_write.h"

namespace chenglan {
namespace {

// Month-column totals of one account. Money's += can throw when a sum leaves the amount range, and
// runMonth turns that into a failed month.
struct MonthSums {
    Money debit, credit, foreignDebit, foreignCredit;

    MonthSums& operator+=(const MonthSums& o) {
        debit += o.debit;
        credit += o.credit;
        foreignDebit += o.foreignDebit;
        foreignCredit += o.foreignCredit;
        return *this;
    }
};

// What the lines of one account bring to the month.
struct AccountLines {
    MonthSums sums;
    double debitQuantity = 0, creditQuantity = 0;
    bool quantity = false;  // some line carries a quantity

    // A line with neither quantity is skipped, so `quantity` stays false for accounts whose lines
    // carry amounts only, and their yl5 is left untouched.
    void addQuantity(double debit, double credit) {
        if (debit == 0 && credit == 0) return;
        debitQuantity += debit;
        creditQuantity += credit;
        quantity = true;
    }
};

// The month's columns of one accountcount row, as stored.
struct StoredRow {
    MonthSums month;
    double balance = 0;  // yl5
};

// Done gives a success outcome and every other status a failure outcome. `lines` is the count that
// the operation-log text reports.
PostingResult finished(PostingStatus status, std::string message, const char* caption,
                       std::int64_t lines = 0) {
    const bool ok = status == PostingStatus::Done;
    PostingResult r;
    r.status = status;
    r.outcome = ok ? Outcome::success(std::move(message)) : Outcome::failure(std::move(message));
    r.caption = caption;
    r.lines = lines;
    return r;
}

// The progress callback is optional; an empty std::function is simply not called.
void tick(const PostingProgress& progress, int percent) {
    if (progress) progress(percent);
}

// Maps each chart code to its jhd direction. With a duplicate code, emplace keeps the first row
// read. A line whose code is missing here fails postMonth.
std::unordered_map<std::string, int> chartDirections(Database& db) {
    std::unordered_map<std::string, int> out;
    Statement st = db.prepare("SELECT itembm, jhd FROM iteminfo");
    while (st.step()) out.emplace(st.text(0), st.integer(1));
    return out;
}

bool yearHasFigures(Database& db, int year) {
    return db.queryInt("SELECT 1 FROM accountcount WHERE kjnf = ? LIMIT 1", year).has_value();
}

// The column names carry the month, e.g. month 4 reads jf4, df4, wbjf4 and wbdf4. runMonth has
// already kept the month within 1 to 12.
std::unordered_map<std::string, StoredRow> loadYearRows(Database& db, int year, int month) {
    Statement st = db.prepare(fmt::format(
        "SELECT itembm, jf{0}, df{0}, wbjf{0}, wbdf{0}, yl5 FROM accountcount WHERE kjnf = ?",
        month));
    st.bind(1, year);
    std::unordered_map<std::string, StoredRow> rows;
    while (st.step()) {
        StoredRow r;
        r.month = {st.money(1), st.money(2), st.money(3), st.money(4)};
        r.balance = st.real(5);
        rows.emplace(st.text(0), r);
    }
    return rows;
}

void writeBalance(Database& db, int year, const std::string& code, double balance) {
    db.execute("UPDATE accountcount SET yl5 = ?1 WHERE kjnf = ?2 AND itembm = ?3", balance, year,
               code);
}

// Thrown for a line whose account is missing from the chart. As a std::exception it reaches
// runMonth's handler, which fails and rolls back the whole month.
class LineRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace

std::string noYearFiguresMessage(int year) {
    return "总账没有打开,因为" + std::to_string(year - 1) + "年度没有进行结账!";
}

PostingContext PostingContext::fromSession(Database& db, const Session& session,
                                           ErrorSink onError) {
    return {db,
            session.operatorName,
            session.info.currentYear,
            session.info.currentMonth,
            session.info.postUnreviewedAllowed,
            session.info.codes(),
            std::move(onError)};
}

namespace {

// What both directions share: the month's gate, then `work` in one
// transaction with a page cache that holds the month's changes. Only a Done
// result is committed; an exception rolls back, goes to the error log after
// `tag` and is answered with `failure`.
template <typename Work>
PostingResult runMonth(PostingContext& ctx, const PostingProgress& progress, const char* tag,
                       const char* failure, Work work) {
    // This check is outside the try, so a bad month throws to the caller instead of becoming a
    // Failed result.
    if (ctx.month < 1 || ctx.month > 12) throw std::invalid_argument("month out of range");
    tick(progress, 0);
    // A closed month is refused before any transaction opens. Neither this nor any other non-Done
    // result is followed by the 100 tick.
    if (isMonthClosed(ctx.db, ctx.year, ctx.month, ctx.onError))
        return finished(PostingStatus::Refused, kMsgMonthClosedPosting, kCaptionInfo);
    PostingResult r;
    try {
        BulkWriteCache cache(ctx.db);
        Transaction tx(ctx.db);
        // The directions map is built inside the try, so a failure reading the chart is reported
        // like any other failure.
        r = work(chartDirections(ctx.db));
        // Returning before commit drops the jzbz marks the lambda has already set. For example, a
        // post refused for a year without rows leaves its lines unposted.
        if (!r.done()) return r;
        // Planner statistics are refreshed inside the same transaction, and only after a Done run.
        refreshPlannerStatistics(ctx.db);
        tx.commit();
    } catch (const std::exception& e) {
        // The tag is prepended to the exception text for the error log, while `detail` keeps the
        // bare text.
        report(ctx.onError, tag + std::string(e.what()));
        r = finished(PostingStatus::Failed, failure, kCaptionError);
        r.detail = e.what();
        return r;
    }
    tick(progress, 100);
    return r;
}

}  // namespace

PostingResult postMonth(PostingContext& ctx, const PostingProgress& progress) {
    Database& db = ctx.db;
    const int year = ctx.year, month = ctx.month;
    PostingResult r =
        runMonth(ctx, progress, "登帐失败!", kMsgPostingFailed, [&](const auto& directions) {
            // The lines are marked and read back in one pass, summed per account.
            std::unordered_map<std::string, AccountLines> perAccount;
            std::int64_t posted = 0;
            // ?3 is the bz5 option: when it is true, every unposted line of the month is taken;
            // otherwise only reviewed ones (fhbz = 1) are taken. Each marked line gets the
            // operator as poster in jz and comes back through RETURNING.
            Statement st = db.prepare(
                "UPDATE account SET jzbz = 1, jz = ?4 WHERE kjnf = ?1 AND kjyf = ?2 AND jzbz = 0 "
                "AND "
                "(?3 OR fhbz = 1) RETURNING itembm, jfje, dfje, wbjf, yl4, yl5, pzbh, pzfl");
            st.bindAll(year, month, ctx.postUnreviewedAllowed, ctx.operatorName);
            tick(progress, 5);
            while (st.step()) {
                std::string code = st.text(0);
                // Throwing mid-loop abandons every line already marked. The message names the
                // year, the month, the voucher number (pzbh), the line (pzfl) and the code.
                if (!directions.contains(code))
                    throw LineRefused(fmt::format("凭证{}-{}-{}第{}行的科目{}不在科目表中", year,
                                                  month, st.integer(6), st.integer(7), code));
                AccountLines& a = perAccount[std::move(code)];
                const Money debit = st.money(1);
                a.sums.debit += debit;
                a.sums.credit += st.money(2);
                (debit.isZero() ? a.sums.foreignCredit : a.sums.foreignDebit) += st.money(3);
                a.addQuantity(st.real(4), st.real(5));
                ++posted;
            }
            tick(progress, 60);
            // No lines to post gives Nothing with no text, while unposting refuses an empty month
            // with a message.
            if (posted == 0) return finished(PostingStatus::Nothing, {}, kCaptionInfo);

            const auto rows = loadYearRows(db, year, month);
            // The year's rows are read before any insert below, so `rows` holds what was stored
            // before this posting.
            if (rows.empty())
                return finished(PostingStatus::Refused, noYearFiguresMessage(year), kCaptionError);

            // Each account and every ancestor.
            std::unordered_map<std::string, MonthSums> touched;
            // Each account's sums are added to the account itself and to every ancestor that
            // parentOf yields, until it returns empty. A parent shared by two posted accounts
            // collects both sums and is still written once below.
            for (const auto& [code, a] : perAccount)
                for (std::string c = code; !c.empty(); c = ctx.codes.parentOf(c))
                    touched[c] += a.sums;
            Statement update = db.prepare(fmt::format(
                "UPDATE accountcount SET jf{0} = ?1, df{0} = ?2, wbjf{0} = ?3, wbdf{0} = ?4 WHERE "
                "kjnf = ?5 AND itembm = ?6",
                month));
            Statement insert =
                db.prepare(fmt::format("INSERT INTO accountcount (jf{0}, df{0}, wbjf{0}, wbdf{0}, "
                                       "kjnf, itembm) VALUES (?1, "
                                       "?2, ?3, ?4, ?5, ?6)",
                                       month));
            // An existing row is updated to its stored month figures plus the new sums. A code
            // without a row gets a new row through insert, holding only the new sums, the year and
            // the code.
            for (const auto& [code, add] : touched) {
                auto it = rows.find(code);
                const bool stored = it != rows.end();
                MonthSums total = stored ? it->second.month : MonthSums{};
                total += add;
                Statement& write = stored ? update : insert;
                // The same prepared statement is reused across rows, so it is reset before
                // rebinding.
                write.reset();
                write.bindAll(total.debit, total.credit, total.foreignDebit, total.foreignCredit,
                              year, code);
                write.run();
            }
            tick(progress, 70);

            // The quantity balance of the line's own account only.
            for (const auto& [code, a] : perAccount) {
                if (!a.quantity) continue;
                auto it = rows.find(code);
                writeBalance(db, year, code,
                             dealCount(directions.at(code), true,
                                       it == rows.end() ? 0.0 : it->second.balance,
                                       a.creditQuantity, a.debitQuantity));
            }
            return finished(PostingStatus::Done, kMsgPosted, kCaptionInfo, posted);
        });
    // The operation log is written after the transaction has committed, so a failed or refused
    // month leaves no log line.
    if (r.done())
        appendOperationLog(db, ctx.operatorName,
                           fmt::format("{}-{}登帐成功!登帐数量:{}", year, month, r.lines));
    return r;
}

PostingResult unpostMonth(PostingContext& ctx, const PostingProgress& progress) {
    Database& db = ctx.db;
    const int year = ctx.year, month = ctx.month;
    PostingResult r = runMonth(
        ctx, progress, "Tfjz.Button1Click--", kMsgUnpostingFailed, [&](const auto& directions) {
            // The lines are taken back and read in one pass: only quantities matter.
            std::unordered_map<std::string, AccountLines> quantities;
            std::int64_t lines = 0;
            // Unlike posting, this takes back every posted line of the month, reviewed or not, and
            // clears its poster name.
            Statement st = db.prepare(
                "UPDATE account SET jzbz = 0, jz = '' WHERE kjnf = ?1 AND kjyf = ?2 AND jzbz = 1 "
                "RETURNING itembm, yl4, yl5");
            st.bindAll(year, month);
            tick(progress, 5);
            while (st.step()) {
                const double dq = st.real(1), cq = st.real(2);
                // Lines without a quantity add no entry, so only quantity accounts reach the
                // balance loop. Every line still counts toward `lines`.
                if (dq != 0 || cq != 0) quantities[st.text(0)].addQuantity(dq, cq);
                ++lines;
            }
            tick(progress, 60);
            // Nothing to unpost is a Refused result with a message, not the Nothing status that
            // posting uses.
            if (lines == 0)
                return finished(PostingStatus::Refused, kMsgNothingToUnpost, kCaptionInfo);
            if (!yearHasFigures(db, year))
                return finished(PostingStatus::Refused, noYearFiguresMessage(year), kCaptionError);

            // Quantities of accounts with a row; an account gone from the chart
            // has no direction to undo by and keeps its balance.
            const auto rows = loadYearRows(db, year, month);
            // dealCount gets false for the reversal, with the same credit-then-debit argument
            // order as posting.
            for (const auto& [code, a] : quantities) {
                auto row = rows.find(code);
                auto dir = directions.find(code);
                if (row == rows.end() || dir == directions.end()) continue;
                writeBalance(db, year, code,
                             dealCount(dir->second, false, row->second.balance, a.creditQuantity,
                                       a.debitQuantity));
            }
            tick(progress, 70);
            // Every row of the year is zeroed, not only the touched accounts and their ancestors,
            // because all of the month's posted lines were taken back above.
            db.execute(fmt::format("UPDATE accountcount SET jf{0} = 0, df{0} = 0, wbjf{0} = 0, "
                                   "wbdf{0} = 0 WHERE kjnf = ?",
                                   month),
                       year);
            return finished(PostingStatus::Done, kMsgUnposted, kCaptionInfo, lines);
        });
    if (r.done())
        appendOperationLog(db, ctx.operatorName,
                           fmt::format("反登帐成功:{}-{}反登帐数量:{}", year, month, r.lines));
    return r;
}

}  // namespace chenglan
