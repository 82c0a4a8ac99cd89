// The month's recalculation: staff brought in line, then every formula and
// total computed in memory for every row and written back in one transaction.

#include <fmt/format.h>

#include <map>
#include <set>

#include "core/ledgerdb/database.h"
#include "core/payroll/wage_columns.h"
#include "core/payroll/wage_data.h"
#include "core/payroll/wage_formula.h"
#include "core/shell/operation_log.h"
#include "core/vouchers/bulk_write.h"

namespace chenglan {
namespace {

// One computed column: by formula, or the plain sum of the additions or
// deductions, or gross minus deductions.
struct Step {
    // The kind defaults to Formula.
    enum class Kind { Formula, SumAdditions, SumDeductions, Net } kind = Kind::Formula;
    const WageItem* item = nullptr;
    WageFormula formula;
};

struct Plan {
    std::vector<const WageItem*> inUse;  // positions of the formulas' names
    std::vector<Step> steps;
    // The field ids that the steps write, in step order. They become the SET columns of the UPDATE
    // and its bind order.
    std::vector<int> computedFields;
};

// Steps run in this order: addition formulas, gross, deduction formulas, total deductions, then
// net. Each total therefore sees the formula results before it. A formula on a total item replaces
// its sum. A total item not found among the items gets no step.
Plan planOf(const std::vector<WageItem>& items) {
    Plan p;
    for (const WageItem& i : items)
        if (i.inUse) p.inUse.push_back(&i);
    const std::vector<std::string> names = namesInUse(items);
    const auto find = [&](int field) -> const WageItem* {
        for (const WageItem& i : items)
            if (i.fieldId == field) return &i;
        return nullptr;
    };
    // A formula on the item wins over the fallback kind. Either way, the item's field joins
    // computedFields.
    const auto add = [&](const WageItem* item, Step::Kind fallback) {
        if (!item) return;
        if (!item->formula.empty())
            p.steps.push_back(
                {Step::Kind::Formula, item, WageFormula::compile(item->formula, names)});
        else
            p.steps.push_back({fallback, item, {}});
        p.computedFields.push_back(item->fieldId);
    };
    for (const WageItem* i : p.inUse)
        if (i->addition() && !i->formula.empty()) add(i, Step::Kind::Formula);
    add(find(kGrossField), Step::Kind::SumAdditions);
    for (const WageItem* i : p.inUse)
        if (i->deduction() && !i->formula.empty()) add(i, Step::Kind::Formula);
    add(find(kDeductionsField), Step::Kind::SumDeductions);
    add(find(kNetField), Step::Kind::Net);
    return p;
}

struct RowFailure {
    std::string message;
};

// Computes every step for one row, in place.
void computeRow(const Plan& plan, const std::string& employee, std::array<Money, kLastField + 1>& a,
                std::vector<Decimal>& values) {
    // Loads the row's current amounts into the formula inputs before any step runs.
    for (std::size_t k = 0; k < plan.inUse.size(); ++k)
        values[k] = Decimal::fromMoney(a[plan.inUse[k]->fieldId]);
    for (const Step& s : plan.steps) {
        std::optional<Money> result;
        std::string reason;
        switch (s.kind) {
            case Step::Kind::Formula: {
                const WageFormula::Result r = s.formula.evaluate(values);
                if (r.value) result = r.value->roundedToCents();
                // If evaluation gave a value, a missing result can only come from rounding, so the
                // reason is out of range. Otherwise it is the evaluator's own error.
                reason = r.value ? std::string("数值超出范围") : r.error;
                break;
            }
            case Step::Kind::SumAdditions:
            case Step::Kind::SumDeductions: {
                Money sum;
                for (const WageItem* i : plan.inUse)
                    if (s.kind == Step::Kind::SumAdditions ? i->addition() : i->deduction())
                        sum += a[i->fieldId];
                result = sum;
                break;
            }
            case Step::Kind::Net:
                result = a[kGrossField] - a[kDeductionsField];
                break;
        }
        // Only a formula step can leave the result empty; sums and net always produce one. The
        // throw aborts the whole recalculation, and its message names the formula, item, employee
        // and reason.
        if (!result)
            throw RowFailure{fmt::format("公式定义错'{}'\r项目：{}  员工：{}  {}", s.formula.text(),
                                         s.item->name, employee, reason)};
        // The result goes both into the row and into the formula inputs, so later steps see the
        // computed value.
        a[s.item->fieldId] = *result;
        for (std::size_t k = 0; k < plan.inUse.size(); ++k)
            if (plan.inUse[k] == s.item) values[k] = Decimal::fromMoney(*result);
    }
}

// Compared in memory: the register has no index on the employee number, and
// a few thousand rows are read faster than looked up one by one.
void synchroniseStaff(Database& db, WageMonth m) {
    // Only employed staff (zz = 1) are kept here.
    std::map<std::string, std::string> employed;  // number -> department
    Statement staff = db.prepare("SELECT ygbh, COALESCE(bmbm, '') FROM gz_ygzd WHERE zz = 1");
    while (staff.step()) employed.emplace(staff.text(0), staff.text(1));

    Statement rows = db.prepare(
        "SELECT rowid, ygbh, COALESCE(bmbm, '') FROM gz_data WHERE nian = ? AND yue = ?");
    rows.bindAll(m.year, m.month);
    std::vector<std::int64_t> leavers;
    std::vector<std::pair<std::int64_t, std::string>> moved;
    std::set<std::string> present;
    // A row is a leaver when its employee is not employed, or moved when its department differs.
    // Every row's number is recorded as present.
    while (rows.step()) {
        const std::string number = rows.text(1);
        auto e = employed.find(number);
        if (e == employed.end())
            leavers.push_back(rows.int64(0));
        else if (e->second != rows.textView(2))
            moved.emplace_back(rows.int64(0), e->second);
        present.insert(number);
    }
    // The changes are made only after the read has run to its end.
    Statement remove = db.prepare("DELETE FROM gz_data WHERE rowid = ?");
    for (std::int64_t id : leavers) {
        remove.bind(1, id).run();
        // reset lets the same prepared statement be bound and run for the next row.
        remove.reset();
    }
    Statement move = db.prepare("UPDATE gz_data SET bmbm = ? WHERE rowid = ?");
    for (const auto& [id, department] : moved) {
        move.bindAll(department, id).run();
        move.reset();
    }
    Statement add = db.prepare("INSERT INTO gz_data (nian, yue, ygbh, bmbm) VALUES (?, ?, ?, ?)");
    // Employed staff without a row get one carrying only their department; the amounts are left to
    // the column defaults.
    for (const auto& [number, department] : employed) {
        if (present.contains(number)) continue;
        add.bindAll(m.year, m.month, number, department).run();
        add.reset();
    }
}

}  // namespace

RecalcResult recalculateMonth(Database& db, WageMonth m, WageMonth current,
                              const std::string& operatorName, const ErrorSink& onError) {
    try {
        if (Outcome month = checkWageMonth(db, m); !month.ok) return {month, 0};
        const std::vector<WageItem> items = loadWageItems(db);
        const Plan plan = planOf(items);
        BulkWriteCache cache(db);
        Transaction tx(db);
        // A past month keeps the staff it was paid to.
        if (m.number() >= current.number()) synchroniseStaff(db, m);

        // The columns are rowid, then ygbh, then je1..je90, so field f sits at index 1 + f.
        Statement read = db.prepare(fmt::format(
            "SELECT rowid, ygbh, {} FROM gz_data WHERE nian = ? AND yue = ?", wageAmountColumns()));
        read.bindAll(m.year, m.month);
        // For example, computedFields {7, 20} gives "je7 = ?1, je20 = ?2", and the row id binds to
        // ?3.
        std::string set;
        for (std::size_t k = 0; k < plan.computedFields.size(); ++k)
            set +=
                fmt::format("{}{} = ?{}", k ? ", " : "", wageColumn(plan.computedFields[k]), k + 1);
        Statement write = db.prepare(fmt::format("UPDATE gz_data SET {} WHERE rowid = ?{}", set,
                                                 plan.computedFields.size() + 1));
        // Read whole before writing: the month's rows are a few thousand at most.
        struct Row {
            std::int64_t rowId;
            std::string employee;
            std::array<Money, kLastField + 1> a{};
        };
        std::vector<Row> rows;
        while (read.step()) {
            Row r{read.int64(0), read.text(1), {}};
            for (int f = 1; f <= kLastField; ++f) r.a[f] = read.money(1 + f);
            rows.push_back(std::move(r));
        }
        // The buffer is shared across rows. computeRow overwrites every entry at its start.
        std::vector<Decimal> values(plan.inUse.size());
        for (Row& r : rows) {
            const auto before = r.a;
            computeRow(plan, r.employee, r.a, values);
            // A row whose amounts are unchanged is not written.
            if (r.a == before) continue;  // nothing to write
            int index = 0;
            // Values are bound in computedFields order, matching ?1..?N, and the row id binds
            // last.
            for (int f : plan.computedFields) write.bind(++index, r.a[f]);
            write.bind(++index, r.rowId);
            write.run();
            write.reset();
        }
        tx.commit();
        appendOperationLog(db, operatorName, kLogRecalculated);
        // The count includes rows that were left unchanged.
        return {Outcome::success(), static_cast<int>(rows.size())};
    } catch (const RowFailure& f) {
        return {Outcome::failure(f.message), 0};
    } catch (const DbError& e) {
        report(onError, std::string("Tgz_gzlr.Button3Click--") + e.what());
        return {Outcome::failure(e.what()), 0};
    }
}

}  // namespace chenglan
