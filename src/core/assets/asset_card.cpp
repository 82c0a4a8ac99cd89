/*
 * Reads, checks and stores fixed-asset cards in gdzc_kp, together with their equipment rows in
 * gdzc_kpfj. saveCard is the write path. It trims the card, then checks its texts, that its number
 * is unique, its codes against the dictionaries, the locked fields of a card that has gdzc_zjjl
 * rows, and finally its figures. It returns the first refusal together with the field it concerns.
 * It then derives the monthly rate and amount, skips the write when nothing differs from the
 * stored card, and writes in one transaction. deleteCard refuses cards that are referenced
 * elsewhere and asks before removing one.
 */
#include "core/assets/asset_card.h"

#include <fmt/format.h>

#include "core/assets/asset_dictionaries.h"
#include "core/assets/depreciation_method.h"
#include "core/ledgerdb/amount_limits.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/lookups.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/account_set_info.h"
#include "core/shell/login.h"
#include "core/vouchers/voucher.h"

namespace chenglan {
namespace {

// This column order fixes the indexes cardOf reads and the order of writeCard's values; all three
// must change together.
constexpr const char* kCardColumns =
    "gzbh, gzmc, lbbm, ggxh, bmbm, zjbm, zkbm, gzyz, ljzj, cfwz, rq, rzyf, zjff, yjczl, yjyf, "
    "ytyf, yzjl, yzje, dykm, zxyf, yl2";

AssetCard cardOf(Statement& st) {
    AssetCard c;
    c.number = st.text(0);
    c.name = st.text(1);
    c.category = st.text(2);
    c.model = st.text(3);
    c.department = st.text(4);
    c.increaseWay = st.text(5);
    c.condition = st.text(6);
    c.original = st.money(7);
    c.accumulated = st.money(8);
    c.location = st.text(9);
    // Only the first ten characters, the YYYY-MM-DD part, are kept, which drops any time stored
    // after the date.
    c.date = st.text(10).substr(0, 10);
    c.bookedPeriod = st.integer(11);
    c.method = st.text(12);
    c.residualRate = st.real(13);
    c.expected = st.integer(14);
    c.used = st.integer(15);
    c.monthlyRate = st.real(16);
    c.monthlyAmount = st.money(17);
    c.expenseAccount = st.text(18);
    c.decreasePeriod = st.integer(19);
    c.quantity = st.text(20);
    return c;
}

std::vector<AssetCard> readCards(Statement& st) {
    std::vector<AssetCard> out;
    while (st.step()) out.push_back(cardOf(st));
    return out;
}

// The flag false tells the caller that nothing was written.
CardSaveResult refuse(std::string message, CardField field) {
    return {Outcome::failure(std::move(message)), field, false};
}

// A text field: valid UTF-8 without control characters, within its width.
std::optional<std::string> textRefusal(const char* field, const std::string& text,
                                       std::size_t width) {
    if (auto bad = checkText(field, text)) return bad;
    // Width is counted in characters, not bytes, so a CJK character counts as one.
    if (characterCount(text) > width) return fmt::format("{}最多{}个字符", field, width);
    return std::nullopt;
}

struct TextField {
    const char* label;
    const std::string* value;
    std::size_t width;
    CardField field;
};

// The card's texts are checked first, then each equipment row. Rows are numbered from 1 over the
// list that saveCard has already stripped of unnamed rows.
std::optional<CardSaveResult> textsRefusal(const AssetCard& c) {
    const TextField fields[] = {
        {"固资编号", &c.number, 10, CardField::Number},
        {"固资名称", &c.name, 30, CardField::Name},
        {"规格型号", &c.model, 30, CardField::Model},
        {"存放地点", &c.location, 30, CardField::Location},
        {"数量", &c.quantity, 20, CardField::Quantity},
    };
    for (const TextField& f : fields)
        if (auto bad = textRefusal(f.label, *f.value, f.width)) return refuse(*bad, f.field);
    int row = 0;
    for (const Equipment& e : c.equipment) {
        ++row;
        const std::pair<const char*, const std::string*> texts[] = {{"设备名称", &e.name},
                                                                    {"规格型号", &e.model},
                                                                    {"计量单位", &e.unit},
                                                                    {"备注", &e.remark}};
        const std::size_t widths[] = {30, 30, 10, 60};
        for (std::size_t i = 0; i < 4; ++i)
            if (auto bad = textRefusal(texts[i].first, *texts[i].second, widths[i]))
                return refuse(fmt::format("附属设备第{}行：{}", row, *bad), CardField::Equipment);
        // A row's date is checked only when the row has both a name and a date, so an empty date
        // is accepted.
        if (!e.name.empty() && !e.date.empty() && !parseIsoDate(e.date))
            return refuse(fmt::format("附属设备第{}行：使用日期无效", row), CardField::Equipment);
    }
    return std::nullopt;
}

// The fields a depreciated card keeps as they are.
bool lockedFieldsChanged(const AssetCard& a, const AssetCard& b) {
    return a.original != b.original || a.accumulated != b.accumulated || a.date != b.date ||
           a.residualRate != b.residualRate || a.method != b.method || a.expected != b.expected ||
           a.used != b.used;
}

std::optional<CardSaveResult> codesRefusal(Database& db, const AssetCard& c) {
    if (c.category.empty()) return refuse("请输入固定资产类别所属部门。   ", CardField::Category);
    if (!findDictionaryEntry(db, AssetDictionary::Category, c.category))
        return refuse("没有编码为" + c.category + "的固定资产类别。", CardField::Category);
    if (c.department.empty()) return refuse("请输入固定资产所属部门。   ", CardField::Department);
    if (!lookupCode(db, CodeTable::Department, c.department).result)
        return refuse("所属部门" + c.department + "不存在或不是末级部门。", CardField::Department);
    if (c.increaseWay.empty()) return refuse("请输入固定资产增减方式。   ", CardField::IncreaseWay);
    const auto way = findDictionaryEntry(db, AssetDictionary::Way, c.increaseWay);
    // The way must exist and be of kind kWayIncrease; a way of any other kind is refused for a
    // card.
    if (!way || way->kind != kWayIncrease)
        return refuse("增加方式" + c.increaseWay + "不存在或不是增加方式。",
                      CardField::IncreaseWay);
    if (c.condition.empty()) return refuse("请输入固定资产使用状况。   ", CardField::Condition);
    if (!findDictionaryEntry(db, AssetDictionary::Condition, c.condition))
        return refuse("没有编码为" + c.condition + "的使用状况。", CardField::Condition);
    return std::nullopt;
}

// Takes the card by reference because it sets bookedPeriod from the date.
std::optional<CardSaveResult> figuresRefusal(Database& db, AssetCard& c) {
    if (c.original.cents() <= 0) return refuse("请输入固定资产入帐原值。   ", CardField::Original);
    if (!amountWithinLimit(c.original))
        return refuse(fmt::format("原值的整数部分最多{}位。", kMaxAmountIntegerDigits),
                      CardField::Original);
    if (c.accumulated.isNegative()) return refuse("累计折旧不能小于0。", CardField::Accumulated);
    // Net value falls below zero when accumulated depreciation exceeds the original value.
    if (c.netValue().isNegative())
        return refuse("固定资产净值不能小于0。   ", CardField::Accumulated);
    // Written as a negation so that a NaN rate is refused too.
    if (!(c.residualRate >= 0 && c.residualRate <= 100))
        return refuse("预计净残值率应在0到100之间。   ", CardField::ResidualRate);
    if (c.date.empty()) return refuse("请输入固定资产入帐日期。   ", CardField::Date);
    const auto date = parseIsoDate(c.date);
    if (!date) return refuse("入帐日期无效，请按YYYY-MM-DD输入。", CardField::Date);
    // A card may be booked ahead of the current month, but not past the next year.
    const int lastYear = readAccountSetInfo(db).currentYear + 1;
    if (static_cast<int>(date->year()) > lastYear)
        return refuse(fmt::format("入帐日期不能晚于{}年12月31日。", lastYear), CardField::Date);
    // Year Y and month M give Y*12+M, so each month steps by one, including December to the next
    // January.
    c.bookedPeriod =
        static_cast<int>(date->year()) * 12 + static_cast<int>(unsigned(date->month()));
    if (c.method.empty()) return refuse("请输入折旧方法。   ", CardField::Method);
    if (methodOf(c.method) == DepreciationMethod::Unknown)
        return refuse("折旧方法应为年平均折旧法、年数总和法、双倍余额递减法或工作量法。",
                      CardField::Method);
    if (c.expected <= 0) return refuse("请输入固定资产预计使用月份。   ", CardField::Expected);
    // Under the workload method, expected is a total amount of work with its own cap; every other
    // method counts months up to kMaxExpectedMonths.
    if (methodOf(c.method) == DepreciationMethod::Workload) {
        if (c.expected > kMaxExpectedWorkload)
            return refuse(fmt::format("预计工作总量最多{}。", kMaxExpectedWorkload),
                          CardField::Expected);
    } else if (c.expected > kMaxExpectedMonths) {
        return refuse(fmt::format("预计使用月份最多{}个月。", kMaxExpectedMonths),
                      CardField::Expected);
    }
    if (c.used < 0) return refuse("已计提月份不能小于0。   ", CardField::Used);
    if (c.used > c.expected) return refuse("已计提月份不能大于预计使用月份。   ", CardField::Used);
    if (c.expenseAccount.empty())
        return refuse("请输入对应折旧科目。   ", CardField::ExpenseAccount);
    // The depreciation voucher debits this account: it must take lines.
    if (!lookupAccount(db, c.expenseAccount).isLeaf())
        return refuse("对应折旧科目" + c.expenseAccount + "不存在或不是明细科目。",
                      CardField::ExpenseAccount);
    // A card whose months are all used must stand exactly at its residual value, derived from the
    // original value and the rate.
    if (c.used == c.expected && c.netValue() != residualValue(c.original, c.residualRate))
        return refuse("已达到计提使用月份,但净值不等于预计净残值。   ", CardField::Used);
    return std::nullopt;
}

// An empty oldNumber means a new card, which is only inserted. When renaming, the rows of the four
// linked tables are renumbered first, so they stay with the card before its old row is replaced.
void writeCard(Database& db, const AssetCard& c, const std::string& oldNumber) {
    if (!oldNumber.empty()) {
        if (oldNumber != c.number)
            for (const char* table : {"gdzc_zjjl", "gdzc_gzl", "gdzc_jc", "gdzc_kpfj"})
                db.execute(fmt::format("UPDATE {} SET gzbh = ?1 WHERE gzbh = ?2", table), c.number,
                           oldNumber);
        db.execute("DELETE FROM gdzc_kp WHERE gzbh = ?", oldNumber);
    }
    db.execute(fmt::format("INSERT INTO gdzc_kp ({}) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           kCardColumns),
               c.number, c.name, c.category, c.model, c.department, c.increaseWay, c.condition,
               c.original, c.accumulated, c.location, c.date, c.bookedPeriod, c.method,
               c.residualRate, c.expected, c.used, c.monthlyRate, c.monthlyAmount, c.expenseAccount,
               c.decreasePeriod, c.quantity);
    // Equipment rows are replaced as a whole and given ids 1, 2, … in list order, which is the
    // order loadCard reads them back in.
    db.execute("DELETE FROM gdzc_kpfj WHERE gzbh = ?", c.number);
    int id = 0;
    for (const Equipment& e : c.equipment)
        db.execute(
            "INSERT INTO gdzc_kpfj (id, gzbh, sbmc, fjggxh, jldw, sl, je, syrq, bz) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            ++id, c.number, e.name, e.model, e.unit, e.quantity, e.amount, e.date, e.remark);
}

}  // namespace

// A card is listed when its zxyf is 0 or null, or not before the period, so a card still shows in
// the period of zxyf itself.
std::vector<AssetCard> listCards(Database& db, int period) {
    Statement st = db.prepare(fmt::format(
        "SELECT {} FROM gdzc_kp WHERE zxyf = 0 OR zxyf IS NULL OR zxyf >= ? ORDER BY gzbh",
        kCardColumns));
    st.bind(1, period);
    return readCards(st);
}

std::vector<AssetCard> listAllCards(Database& db) {
    Statement st = db.prepare(fmt::format("SELECT {} FROM gdzc_kp ORDER BY gzbh", kCardColumns));
    return readCards(st);
}

std::optional<AssetCard> loadCard(Database& db, const std::string& number) {
    Statement st = db.prepare(fmt::format("SELECT {} FROM gdzc_kp WHERE gzbh = ?", kCardColumns));
    st.bind(1, number);
    if (!st.step()) return std::nullopt;
    AssetCard c = cardOf(st);
    Statement eq = db.prepare(
        "SELECT sbmc, fjggxh, jldw, sl, je, syrq, bz FROM gdzc_kpfj WHERE gzbh = ? ORDER BY id");
    eq.bind(1, number);
    while (eq.step())
        c.equipment.push_back({eq.text(0), eq.text(1), eq.text(2), eq.real(3), eq.money(4),
                               eq.text(5).substr(0, 10), eq.text(6)});
    return c;
}

bool cardDepreciated(Database& db, const std::string& number) {
    return db.queryInt("SELECT 1 FROM gdzc_zjjl WHERE gzbh = ? LIMIT 1", number).has_value();
}

// Proposes the card count plus one, padded to four digits, so 12 cards give "0013". If that number
// is already taken, it returns empty instead of searching further.
std::string proposeCardNumber(Database& db) {
    const std::int64_t next = db.queryInt("SELECT COUNT(*) FROM gdzc_kp").value_or(0) + 1;
    const std::string number = fmt::format("{:04}", next);
    if (db.queryInt("SELECT 1 FROM gdzc_kp WHERE gzbh = ?", number)) return {};
    return number;
}

CardSaveResult saveCard(Database& db, AssetCard c, const std::string& oldNumber) {
    c.number = trimBlanks(c.number);
    c.name = trimBlanks(c.name);
    // Equipment rows with a blank name are dropped before any check, so they are neither validated
    // nor stored.
    std::erase_if(c.equipment, [](const Equipment& e) { return trimBlanks(e.name).empty(); });

    std::optional<AssetCard> stored;
    if (!oldNumber.empty()) {
        stored = loadCard(db, oldNumber);
        if (!stored) return refuse("没有编号为" + oldNumber + "的固定资产。", CardField::Number);
        // decreasePeriod always comes from the stored card, so saving cannot change it.
        c.decreasePeriod = stored->decreasePeriod;
    }
    if (c.number.empty()) return refuse("请输入固定资产编号。    ", CardField::Number);
    if (auto bad = textsRefusal(c)) return *bad;
    // The card's own old number is excluded, so keeping a number is not a duplicate; for a new
    // card oldNumber is empty.
    if (db.queryInt("SELECT 1 FROM gdzc_kp WHERE gzbh = ?1 AND gzbh <> ?2 LIMIT 1", c.number,
                    oldNumber))
        return refuse("固定资产编号重复,请重新输入。  ", CardField::Number);
    if (c.name.empty()) return refuse("请输入固定资产名称。   ", CardField::Name);
    if (auto bad = codesRefusal(db, c)) return *bad;

    // Checked under oldNumber, because linked rows still carry the old number until writeCard
    // renumbers them.
    const bool depreciated = stored && cardDepreciated(db, oldNumber);
    if (depreciated && lockedFieldsChanged(c, *stored))
        return refuse(kMsgCardDepreciatedLimited, CardField::None);
    if (auto bad = figuresRefusal(db, c)) return *bad;
    // A card with gdzc_zjjl rows keeps its stored rate and amount.
    if (!depreciated) {
        // The run keeps rate and amount up to date once it has started.
        const MonthlyDepreciation m = computeMonthlyDepreciation(
            {c.method, c.original, c.accumulated, c.residualRate, c.expected, c.used});
        c.monthlyRate = m.ratePercent;
        c.monthlyAmount = m.amount;
    } else {
        c.monthlyRate = stored->monthlyRate;
        c.monthlyAmount = stored->monthlyAmount;
    }
    // Nothing is written when the card equals the stored one, and the flag false reports it.
    if (stored && c == *stored) return {Outcome::success(), CardField::None, false};

    // Renumbering, delete and inserts are committed together.
    Transaction tx(db);
    writeCard(db, c, oldNumber);
    tx.commit();
    return {Outcome::success(), CardField::None, true};
}

Outcome deleteCard(Database& db, const std::string& number, const Asker& ask) {
    if (!db.queryInt("SELECT 1 FROM gdzc_kp WHERE gzbh = ?", number))
        return Outcome::failure("没有编号为" + number + "的固定资产。");
    if (cardDepreciated(db, number)) return Outcome::failure(kMsgCardUsedNoDelete);
    // A card with gdzc_jc rows must lose them first.
    if (db.queryInt("SELECT 1 FROM gdzc_jc WHERE gzbh = ?", number))
        return Outcome::failure("该资产已录入减少，请先删除减少记录。");
    // A missing asker or a No gives a failure with an empty message, which is a quiet cancel.
    if (!ask || !ask({kMsgAskDeleteCard, "确认信息", false})) return Outcome::failure({});
    // Rows left behind would pass to a later card of the same number.
    Transaction tx(db);
    db.execute("DELETE FROM gdzc_kpfj WHERE gzbh = ?", number);
    db.execute("DELETE FROM gdzc_gzl WHERE gzbh = ?", number);
    db.execute("DELETE FROM gdzc_kp WHERE gzbh = ?", number);
    tx.commit();
    return Outcome::success();
}

}  // namespace chenglan
