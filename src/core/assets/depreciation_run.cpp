/*
 * Runs the month-end depreciation over the asset cards, reverses it, and keeps the month's
 * workload rows for workload-method assets. runDepreciation first checks runRefusal, then reads
 * the period's workloads and which usage states depreciate, computes each card's step with
 * depreciateMonth in memory, and only then writes every record and card update inside one
 * transaction. Each record keeps the card's values from before the run; reverseDepreciation writes
 * them back and then deletes the period's records. The refusals over gdzc_zjjl keep runs and
 * reversals in period order, and saveWorkload only updates rows that prepareWorkload has created.
 */
#include "core/assets/depreciation_run.h"

#include <fmt/format.h>

#include <map>

#include "core/assets/asset_card.h"
#include "core/assets/asset_dictionaries.h"
#include "core/assets/depreciation_method.h"
#include "core/assets/depreciation_voucher.h"
#include "core/ledgerdb/database.h"

namespace chenglan {
namespace {

// The condition is a comparison operator put into the SQL text; callers pass only the literals
// "=", ">" and ">=". The query yields a value only when a matching row exists, so has_value()
// means some record stands in that relation to the period.
bool recordExists(Database& db, const char* condition, int period) {
    return db
        .queryInt(fmt::format("SELECT 1 FROM gdzc_zjjl WHERE yue {} ? LIMIT 1", condition), period)
        .has_value();
}

// Maps asset number to the period's workload; a card without a row here runs with 0.
std::map<std::string, std::int64_t> monthWorkloads(Database& db, int period) {
    std::map<std::string, std::int64_t> out;
    Statement st = db.prepare("SELECT gzbh, gzl FROM gdzc_gzl WHERE yue = ?");
    st.bind(1, period);
    while (st.step()) out[st.text(0)] = st.int64(1);
    return out;
}

// Each usage-state code maps to false only when its kind is kConditionNoDepreciation.
std::map<std::string, bool> conditionsDepreciating(Database& db) {
    std::map<std::string, bool> out;
    for (const DictionaryEntry& e : listDictionary(db, AssetDictionary::Condition))
        out[e.code] = e.kind != kConditionNoDepreciation;
    return out;
}

// The placeholder order follows the DepreciationRecord fields, the same order depreciationRecords
// reads them back in.
void insertRecord(Database& db, const DepreciationRecord& r) {
    db.execute(
        "INSERT INTO gdzc_zjjl (gzbh, yue, yzjl, yzje, ljzj, ytyf, y_ljzj, y_ytyf, y_yzjl, "
        "y_yzje, dykm, lbbm, bmbm) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        r.number, r.period, r.ratePercent, r.amount, r.accumulated, r.used, r.previousAccumulated,
        r.previousUsed, r.previousRate, r.previousAmount, r.expenseAccount, r.category,
        r.department);
}

}  // namespace

std::vector<DepreciationRecord> depreciationRecords(Database& db, int period) {
    Statement st = db.prepare(
        "SELECT gzbh, yue, yzjl, yzje, ljzj, ytyf, y_ljzj, y_ytyf, y_yzjl, y_yzje, dykm, lbbm, "
        "bmbm FROM gdzc_zjjl WHERE yue = ? ORDER BY gzbh");
    st.bind(1, period);
    std::vector<DepreciationRecord> out;
    while (st.step())
        out.push_back({st.text(0), st.integer(1), st.real(2), st.money(3), st.money(4), st.int64(5),
                       st.money(6), st.int64(7), st.real(8), st.money(9), st.text(10), st.text(11),
                       st.text(12)});
    return out;
}

// A period already run is refused, and so is any period before the latest run, so runs only move
// forward.
std::optional<std::string> runRefusal(Database& db, int period) {
    if (recordExists(db, "=", period)) return kMsgRunAlready;
    if (recordExists(db, ">", period)) return kMsgRunLater;
    return std::nullopt;
}

// Workloads lock once the period or any later period has been run.
std::optional<std::string> workloadRefusal(Database& db, int period) {
    if (recordExists(db, ">=", period)) return kMsgWorkloadLocked;
    return std::nullopt;
}

// Reversal goes latest first: a later period's records refuse it first, then a period without
// records, then a saved voucher of the period, named by its year, month and number.
std::optional<std::string> reverseRefusal(Database& db, int period) {
    if (recordExists(db, ">", period)) return kMsgReverseLaterFirst;
    if (!recordExists(db, "=", period)) return kMsgReverseNothing;
    if (auto key = savedDepreciationVoucher(db, period))
        return fmt::format("本月折旧凭证（{}年{}月{}号）已保存，请先删除该凭证再反计提折旧。",
                           key->year, key->month, key->number);
    return std::nullopt;
}

Outcome runDepreciation(Database& db, int period, const ErrorSink& onError) {
    try {
        if (auto refusal = runRefusal(db, period)) return Outcome::failure(*refusal);
        const auto workloads = monthWorkloads(db, period);
        const auto depreciating = conditionsDepreciating(db);
        std::vector<std::pair<AssetCard, DepreciationRecord>> changes;
        for (const AssetCard& c : listCards(db, period)) {
            // Cards booked after the period get no record at all; a card booked in this very
            // period still gets one, and depreciateMonth decides its amount.
            if (c.bookedPeriod > period) continue;
            MonthStepInput in;
            in.card = {c.method, c.original, c.accumulated, c.residualRate, c.expected, c.used};
            in.cardRate = c.monthlyRate;
            in.cardAmount = c.monthlyAmount;
            in.bookedPeriod = c.bookedPeriod;
            const auto state = depreciating.find(c.condition);
            // A usage state missing from the dictionary counts as depreciating.
            in.stateDepreciates = state == depreciating.end() || state->second;
            // Only workload-method cards read the map; one without a workload row for the period
            // runs with 0.
            if (methodOf(c.method) == DepreciationMethod::Workload) {
                const auto w = workloads.find(c.number);
                in.workload = w == workloads.end() ? 0 : w->second;
            }
            const MonthStep s = depreciateMonth(in, period);
            // The record holds the new values followed by the card's values before the run, which
            // reverseDepreciation restores.
            DepreciationRecord r{c.number,      period,          s.ratePercent,    s.amount,
                                 s.accumulated, s.used,          c.accumulated,    c.used,
                                 c.monthlyRate, c.monthlyAmount, c.expenseAccount, c.category,
                                 c.department};
            AssetCard after = c;
            after.accumulated = s.accumulated;
            after.used = static_cast<int>(s.used);
            after.monthlyRate = s.cardRate;
            after.monthlyAmount = s.cardAmount;
            changes.emplace_back(std::move(after), std::move(r));
        }
        // Every card is computed before the first write, so an exception during the computation
        // leaves the tables as they were and comes back as the failure message.
        Transaction tx(db);
        for (const auto& [card, record] : changes) {
            insertRecord(db, record);
            db.execute("UPDATE gdzc_kp SET ljzj = ?, ytyf = ?, yzjl = ?, yzje = ? WHERE gzbh = ?",
                       card.accumulated, card.used, card.monthlyRate, card.monthlyAmount,
                       card.number);
        }
        tx.commit();
        return Outcome::success(kMsgRunDone);
    } catch (const std::exception& e) {
        report(onError, std::string("Tgdzc_jtzj.BitBtn1Click--") + e.what());
        return Outcome::failure(kMsgRunFailed);
    }
}

// Only cards with a record of the period are restored; the delete comes after the updates in the
// same transaction because the records carry the values to restore.
Outcome reverseDepreciation(Database& db, int period, const ErrorSink& onError) {
    try {
        if (auto refusal = reverseRefusal(db, period)) return Outcome::failure(*refusal);
        const auto records = depreciationRecords(db, period);
        Transaction tx(db);
        for (const DepreciationRecord& r : records)
            db.execute("UPDATE gdzc_kp SET ljzj = ?, ytyf = ?, yzjl = ?, yzje = ? WHERE gzbh = ?",
                       r.previousAccumulated, r.previousUsed, r.previousRate, r.previousAmount,
                       r.number);
        db.execute("DELETE FROM gdzc_zjjl WHERE yue = ?", period);
        tx.commit();
        return Outcome::success(kMsgReverseDone);
    } catch (const std::exception& e) {
        report(onError, std::string("Tgdzc_fjtzj.BitBtn1Click--") + e.what());
        return Outcome::failure(kMsgReverseFailed);
    }
}

std::vector<WorkloadRow> prepareWorkload(Database& db, int period) {
    Transaction tx(db);
    // Rows of assets that no longer qualify go; the qualifying ones without a row get one.
    constexpr const char* kQualifying =
        "SELECT gzbh FROM gdzc_kp WHERE zjff = '工作量法' AND yjyf > ytyf "
        "AND (zxyf = 0 OR zxyf IS NULL OR zxyf >= ?1) AND rzyf < ?1";
    // Qualifying means workload method, fewer used than expected (yjyf > ytyf), zxyf 0, null or
    // not before the period, and rzyf strictly before it, so an asset booked this period gets no
    // row. The numbered ?1 lets one bound period fill every use.
    db.execute(fmt::format("DELETE FROM gdzc_gzl WHERE yue = ?1 AND gzbh NOT IN ({})", kQualifying),
               period);
    // A new row starts with gzl 0 and qcgzl copied from the card's ytyf, the workload used before
    // the period; existing rows keep their entered gzl.
    db.execute(fmt::format("INSERT INTO gdzc_gzl (gzbh, yue, gzl, qcgzl) "
                           "SELECT k.gzbh, ?1, 0, k.ytyf FROM gdzc_kp k WHERE k.gzbh IN ({}) "
                           "AND NOT EXISTS (SELECT 1 FROM gdzc_gzl g WHERE g.gzbh = k.gzbh "
                           "AND g.yue = ?1)",
                           kQualifying),
               period);
    tx.commit();
    Statement st = db.prepare(
        "SELECT g.gzbh, k.gzmc, k.yjyf, g.qcgzl, g.gzl FROM gdzc_gzl g JOIN gdzc_kp k "
        "ON k.gzbh = g.gzbh WHERE g.yue = ? ORDER BY g.gzbh");
    st.bind(1, period);
    std::vector<WorkloadRow> out;
    while (st.step())
        out.push_back({st.text(0), st.text(1), st.int64(2), st.int64(3), st.int64(4)});
    return out;
}

// Every row is checked before anything is written, so one bad row writes none; n counts rows from
// 1 for the messages.
Outcome saveWorkload(Database& db, int period, const std::vector<WorkloadRow>& rows) {
    if (auto refusal = workloadRefusal(db, period)) return Outcome::failure(*refusal);
    int n = 0;
    for (const WorkloadRow& r : rows) {
        ++n;
        if (r.amount < 0) return Outcome::failure(fmt::format("第{}行本月工作量不能为负数。", n));
        // Example: qcgzl 800 and gzl 300 against an expected 1000 give 1100 and are refused. The
        // INT32_MAX test comes first, so the sum is only formed for bounded amounts.
        if (r.amount > INT32_MAX || r.before + r.amount > r.expected)
            return Outcome::failure(fmt::format("第{}行期初加本期工作量不应大于预计工作量。", n));
    }
    Transaction tx(db);
    // An UPDATE that matches no gdzc_gzl row of the period has no effect.
    for (const WorkloadRow& r : rows)
        db.execute("UPDATE gdzc_gzl SET gzl = ? WHERE gzbh = ? AND yue = ?", r.amount, r.number,
                   period);
    tx.commit();
    return Outcome::success();
}

}  // namespace chenglan
