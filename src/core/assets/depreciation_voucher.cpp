/*
 * Builds the month's depreciation voucher as an unsaved draft from the period's gdzc_zjjl records.
 * buildDepreciationVoucher refuses when the period has no records or savedDepreciationVoucher
 * finds a voucher of source kDepreciationSource, groups the nonzero amounts into debit lines by
 * expense account and department, and credits their total to the account depreciationCreditAccount
 * picks.
 */
#include "core/assets/depreciation_voucher.h"

#include <algorithm>
#include <chrono>

#include "core/assets/depreciation_run.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/lookups.h"

namespace chenglan {
namespace {

// Periods are year x 12 + month, so period - 1 splits into year and zero-based month: December
// 2024 is 24300, and 24299 gives year 2024 and month 24299 % 12 + 1 = 12.
int yearOf(int period) {
    return (period - 1) / 12;
}
int monthOf(int period) {
    return (period - 1) % 12 + 1;
}

}  // namespace

// Any account line with the depreciation source in the period's year and month counts; the lowest
// voucher number is returned.
std::optional<VoucherKey> savedDepreciationVoucher(Database& db, int period) {
    Statement st = db.prepare(
        "SELECT pzbh FROM account WHERE pzly = ? AND kjnf = ? AND kjyf = ? ORDER BY pzbh LIMIT 1");
    st.bindAll(kDepreciationSource, yearOf(period), monthOf(period));
    if (!st.step()) return std::nullopt;
    return VoucherKey{yearOf(period), monthOf(period), st.integer(0)};
}

std::optional<std::string> depreciationCreditAccount(Database& db) {
    // A detail account is one no other code begins with.
    Statement st = db.prepare(
        "SELECT d.itembm FROM iteminfo d WHERE NOT EXISTS (SELECT 1 FROM iteminfo c "
        "WHERE c.itembm <> d.itembm AND substr(c.itembm, 1, length(d.itembm)) = d.itembm) "
        "AND EXISTS (SELECT 1 FROM iteminfo f WHERE (f.ljzj = 1 OR f.itemmc = '累计折旧') "
        "AND substr(d.itembm, 1, length(f.itembm)) = f.itembm) "
        "ORDER BY d.itembm DESC LIMIT 1");
    // Among the detail accounts whose code starts with the code of a flagged or named account,
    // that account included, the descending order takes the greatest.
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

DepreciationVoucherResult buildDepreciationVoucher(EntryContext& ctx) {
    auto fail = [](std::string m) {
        return DepreciationVoucherResult{Outcome::failure(std::move(m)), std::nullopt,
                                         std::nullopt};
    };
    try {
        const int period = ctx.currentYear * 12 + ctx.currentMonth;
        Database& db = ctx.db;
        if (!db.queryInt("SELECT 1 FROM gdzc_zjjl WHERE yue = ? LIMIT 1", period))
            return fail(kMsgVoucherNoRun);
        // The saved voucher's key comes back so the caller can open it instead.
        if (auto key = savedDepreciationVoucher(db, period))
            return {Outcome::failure(kMsgVoucherDone), key, std::nullopt};
        const auto records = depreciationRecords(db, period);
        std::vector<VoucherLine> debits;
        Money total;
        for (const DepreciationRecord& r : records) {
            if (r.amount.isZero()) continue;
            // An account kept by department takes the asset's department on its line.
            const std::string department =
                lookupAccount(db, r.expenseAccount).department ? r.department : std::string();
            // A linear search over the lines so far keeps one line per pair of expense account and
            // department, the department empty where the account keeps none.
            auto same = std::ranges::find_if(debits, [&](const VoucherLine& l) {
                return l.code == r.expenseAccount && l.department == department;
            });
            if (same == debits.end()) {
                VoucherLine l;
                l.code = r.expenseAccount;
                l.department = department;
                l.summary = kDebitSummary;
                debits.push_back(l);
                same = debits.end() - 1;
            }
            same->debit += r.amount;
            total += r.amount;
        }
        // With every amount zero the result is success with no draft, before a credit account is
        // even needed.
        if (debits.empty()) return {Outcome::success(), std::nullopt, std::nullopt};
        // The sort is stable, so lines of one account keep the order in which their departments
        // first appeared.
        std::ranges::stable_sort(debits, {}, &VoucherLine::code);
        const auto credit = depreciationCreditAccount(db);
        if (!credit) return fail(kMsgVoucherNoCreditAccount);

        using namespace std::chrono;
        const year_month_day last{year_month_day_last{
            year{ctx.currentYear} / month{static_cast<unsigned>(ctx.currentMonth)} /
            std::chrono::last}};
        VoucherDraft d = newVoucherOn(ctx, last);
        d.source = kDepreciationSource;
        // Lines from newVoucherOn are dropped; the credit line comes first and equals the sum of
        // the debits, so the voucher balances.
        d.lines.clear();
        VoucherLine c;
        c.code = *credit;
        c.summary = kCreditSummary;
        c.credit = total;
        d.lines.push_back(c);
        d.lines.insert(d.lines.end(), debits.begin(), debits.end());
        return {Outcome::success(), std::nullopt, std::move(d)};
    } catch (const std::exception& e) {
        report(ctx.onError, std::string("Tgdzc_zzpz.BitBtn1Click--") + e.what());
        // The failure carries the exception's own text.
        return fail(e.what());
    }
}

}  // namespace chenglan
