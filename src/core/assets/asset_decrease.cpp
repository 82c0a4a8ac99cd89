/*
 * Keeps asset decreases in gdzc_jc and the card's zxyf in step with them. listDecreases reads each
 * decrease with its card name and way name; saveDecrease runs its checks in a fixed order, then
 * sets zxyf and writes the row in one transaction; deleteDecrease resets zxyf to 0 and removes the
 * row. The period numbers (year x 12 + month) from periodOf and the test of depreciatedFrom guard
 * every change, so that a month already depreciated is not altered afterwards.
 */
#include "core/assets/asset_decrease.h"

#include <fmt/format.h>

#include <optional>

#include "core/assets/asset_dictionaries.h"
#include "core/ledgerdb/amount_limits.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/login.h"

namespace chenglan {
namespace {

// Fills only id, number and date; the date is cut to ten characters so a stored time part is
// dropped.
std::optional<AssetDecrease> findDecrease(Database& db, std::int64_t id) {
    Statement st = db.prepare("SELECT gzbh, rq FROM gdzc_jc WHERE rowid = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    AssetDecrease d;
    d.id = id;
    d.number = st.text(0);
    d.date = st.text(1).substr(0, 10);
    return d;
}

// A date such as 2024-03-15 gives 2024 x 12 + 3 = 24291; an empty or unparseable date gives
// nullopt.
std::optional<int> periodOf(const std::string& date) {
    const auto d = parseIsoDate(date.substr(0, std::min<std::size_t>(10, date.size())));
    if (!d) return std::nullopt;
    return static_cast<int>(d->year()) * 12 + static_cast<int>(unsigned(d->month()));
}

// Nullopt both when no card has the number and when its rq does not parse, in which case the
// caller skips the date check.
std::optional<std::chrono::year_month_day> bookingDate(Database& db, const std::string& number) {
    Statement st = db.prepare("SELECT rq FROM gdzc_kp WHERE gzbh = ?");
    st.bind(1, number);
    if (!st.step()) return std::nullopt;
    return parseIsoDate(st.text(0).substr(0, 10));
}

// True for a record in `period` or any later month, not only that month.
bool depreciatedFrom(Database& db, int period) {
    return db.queryInt("SELECT 1 FROM gdzc_zjjl WHERE yue >= ? LIMIT 1", period).has_value();
}

}  // namespace

std::vector<AssetDecrease> listDecreases(Database& db) {
    Statement st = db.prepare(
        "SELECT j.rowid, j.gzbh, COALESCE(k.gzmc, ''), j.rq, j.zjbm, COALESCE(f.zjmc, ''), "
        "j.qlsr, j.qlfy, j.bz FROM gdzc_jc j LEFT JOIN gdzc_kp k ON k.gzbh = j.gzbh "
        "LEFT JOIN gdzc_zjfs f ON f.zjbm = j.zjbm ORDER BY j.rq, j.gzbh");
    std::vector<AssetDecrease> out;
    while (st.step())
        out.push_back({st.int64(0), st.text(1), st.text(2), st.text(3).substr(0, 10), st.text(4),
                       st.text(5), st.money(6), st.money(7), st.text(8)});
    return out;
}

DecreaseSaveResult saveDecrease(Database& db, AssetDecrease d) {
    // A refusal always carries id 0.
    auto fail = [](std::string m) { return DecreaseSaveResult{Outcome::failure(std::move(m)), 0}; };
    std::optional<AssetDecrease> stored;
    // A nonzero id means a change, and the stored row must still exist; its old number and date
    // are needed below.
    if (d.id != 0) {
        stored = findDecrease(db, d.id);
        if (!stored) return fail("没有这条减少记录。");
    }
    if (d.number.empty()) return fail("请输入固定资产编号。    ");
    if (!db.queryInt("SELECT 1 FROM gdzc_kp WHERE gzbh = ?", d.number))
        return fail("没有编号为" + d.number + "的固定资产。");
    // Keeps at most one decrease per asset; the rowid test lets a changed decrease keep its own
    // number.
    if (db.queryInt("SELECT 1 FROM gdzc_jc WHERE gzbh = ?1 AND rowid <> ?2 LIMIT 1", d.number,
                    d.id))
        return fail(stored ? "该资产减少变动单已经录入过。。  " : "该资产减少变动单已经录入过。  ");
    if (d.date.empty()) return fail("请输入固定资产减少日期。   ");
    const auto period = periodOf(d.date);
    if (!period) return fail("减少日期无效，请按YYYY-MM-DD输入。");
    // periodOf has already parsed the same first ten characters, so the dereference of the
    // decrease date holds here.
    if (const auto booked = bookingDate(db, d.number);
        booked && *parseIsoDate(d.date.substr(0, 10)) < *booked)
        return fail("减少日期不能早于入帐日期" + isoDate(*booked) + "。");
    if (d.income.isNegative()) return fail("清理收入不能小于0。");
    if (d.cost.isNegative()) return fail("清理费用不能小于0。");
    if (!amountWithinLimit(d.income) || !amountWithinLimit(d.cost))
        return fail(fmt::format("金额的整数部分最多{}位。", kMaxAmountIntegerDigits));
    if (!d.way.empty()) {
        const auto way = findDictionaryEntry(db, AssetDictionary::Way, d.way);
        if (!way || way->kind != kWayDecrease)
            return fail("减少方式" + d.way + "不存在或不是减少方式。");
    }
    if (auto bad = checkText("备注", d.remark)) return fail(*bad);
    if (characterCount(d.remark) > 60) return fail("备注最多60个字符");
    // On a change both dates are checked: moving a decrease from 2024-03 to 2024-05 is refused if
    // any depreciation exists for 2024-03 or later.
    if (stored) {
        const auto before = periodOf(stored->date);
        if (before && depreciatedFrom(db, *before)) return fail(kMsgDecreaseDepreciatedChange);
        if (depreciatedFrom(db, *period)) return fail(kMsgDecreaseDepreciatedChange);
    } else if (depreciatedFrom(db, *period)) {
        // The run of that month took the asset as in service or not.
        return fail(kMsgDecreaseDepreciatedAdd);
    }

    // Clearing the old card comes before setting the new one, so a decrease moved between assets
    // leaves only the new card out of service.
    Transaction tx(db);
    if (stored && stored->number != d.number)
        db.execute("UPDATE gdzc_kp SET zxyf = 0 WHERE gzbh = ?", stored->number);
    db.execute("UPDATE gdzc_kp SET zxyf = ? WHERE gzbh = ?", *period, d.number);
    if (stored) {
        db.execute(
            "UPDATE gdzc_jc SET gzbh = ?, rq = ?, zjbm = ?, qlsr = ?, qlfy = ?, bz = ? "
            "WHERE rowid = ?",
            d.number, d.date, d.way, d.income, d.cost, d.remark, d.id);
    } else {
        db.execute("INSERT INTO gdzc_jc (gzbh, rq, zjbm, qlsr, qlfy, bz) VALUES (?, ?, ?, ?, ?, ?)",
                   d.number, d.date, d.way, d.income, d.cost, d.remark);
        // A new decrease returns its fresh rowid as the result id.
        d.id = db.lastInsertRowId();
    }
    tx.commit();
    return {Outcome::success(), d.id};
}

Outcome deleteDecrease(Database& db, std::int64_t id, const Asker& ask) {
    const auto stored = findDecrease(db, id);
    if (!stored) return Outcome::failure("没有这条减少记录。");
    const auto period = periodOf(stored->date);
    // An unparseable stored date skips this check.
    if (period && depreciatedFrom(db, *period))
        return Outcome::failure(kMsgDecreaseDepreciatedDelete);
    // A missing asker or a "no" answer both give a failure with an empty message.
    if (!ask || !ask({"确实要删除吗?", "确认信息", false})) return Outcome::failure({});
    Transaction tx(db);
    // zxyf 0 marks the card as in service again.
    db.execute("UPDATE gdzc_kp SET zxyf = 0 WHERE gzbh = ?", stored->number);
    db.execute("DELETE FROM gdzc_jc WHERE rowid = ?", id);
    tx.commit();
    return Outcome::success();
}

}  // namespace chenglan
