/*
 * Checks and changes one month's wage rows in gz_data. copyPreviousMonth and setWageAmount call
 * checkWageMonth first and make their changes in a transaction. loadWageRows adds the employee's
 * name and the department's name. Database errors go to the error sink under a fixed tag and come
 * back as a failed Outcome.
 */
#include "core/payroll/wage_data.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/ledgerdb/amount_limits.h"
#include "core/ledgerdb/database.h"
#include "core/payroll/employees.h"
#include "core/payroll/wage_columns.h"
#include "core/shell/account_set_info.h"

namespace chenglan {
namespace {

bool rowExists(Database& db, WageMonth m, const std::string& number) {
    return db
        .queryInt("SELECT 1 FROM gz_data WHERE nian = ? AND yue = ? AND ygbh = ? LIMIT 1", m.year,
                  m.month, number)
        .has_value();
}

}  // namespace

Outcome checkWageMonth(Database& db, WageMonth month) {
    if (month.month < 1 || month.month > 12) return Outcome::failure("月份应为1到12。");
    const AccountSetInfo info = readAccountSetInfo(db);
    // Months are compared as year * 12 + month. With a start at month 3 of some year, month 2 of
    // that year falls below it and is refused.
    if (month.number() < info.startYear * 12 + info.startMonth)
        return Outcome::failure(kMsgBeforeStart);
    // Wages can be prepared ahead, but not past the next year.
    if (month.year > info.currentYear + 1)
        return Outcome::failure("工资月份不能晚于" + std::to_string(info.currentYear + 1) +
                                "年12月。");
    return Outcome::success();
}

bool monthHasWageRows(Database& db, WageMonth m) {
    return db.queryInt("SELECT 1 FROM gz_data WHERE nian = ? AND yue = ? LIMIT 1", m.year, m.month)
        .has_value();
}

std::vector<WageRow> loadWageRows(Database& db, WageMonth m, const std::string& prefix,
                                  bool byDepartment) {
    // The LEFT JOINs keep rows whose employee or department is gone, with an empty name. Year,
    // month and prefix bind to ?1, ?2 and ?3, and field f is read from index 3 + f.
    const std::string sql = fmt::format(
        "SELECT d.ygbh, COALESCE(e.name, ''), COALESCE(d.bmbm, ''), COALESCE(b.bmmc, ''), {} "
        "FROM gz_data d LEFT JOIN gz_ygzd e ON e.ygbh = d.ygbh "
        "LEFT JOIN bmbm b ON b.bmbm = d.bmbm "
        "WHERE d.nian = ?1 AND d.yue = ?2 AND {} ORDER BY {}",
        wageAmountColumns("d."), departmentPrefixCondition("d.bmbm", 3),
        byDepartment ? "d.bmbm, d.ygbh" : "d.ygbh");
    Statement st = db.prepare(sql);
    st.bindAll(m.year, m.month, prefix);
    std::vector<WageRow> rows;
    while (st.step()) {
        WageRow r{st.text(0), st.text(1), st.text(2), st.text(3), {}};
        for (int f = 1; f <= kLastField; ++f) r.amounts[f] = st.money(3 + f);
        rows.push_back(std::move(r));
    }
    return rows;
}

Outcome copyPreviousMonth(Database& db, WageMonth m, const ErrorSink& onError) {
    try {
        if (Outcome month = checkWageMonth(db, m); !month.ok) return month;
        // Refusing a month that already has rows keeps a copy from ever doubling them.
        if (monthHasWageRows(db, m)) return Outcome::failure("本月已有工资数据,不能复制上月工资。");
        // January's previous month is December of the year before.
        const WageMonth p = m.previous();
        if (!monthHasWageRows(db, p)) return Outcome::failure("上月没有工资数据。");
        Transaction tx(db);
        // Every row is copied as it stood, whether or not the employee is still employed. Only
        // recalculation brings the staff in line.
        db.execute(
            fmt::format("INSERT INTO gz_data (nian, yue, ygbh, bmbm, {0}) "
                        "SELECT ?, ?, ygbh, bmbm, {0} FROM gz_data WHERE nian = ? AND yue = ?",
                        wageAmountColumns()),
            m.year, m.month, p.year, p.month);
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        report(onError, std::string("Tgz_gzlr1.BitBtn1Click--") + e.what());
        return Outcome::failure(e.what());
    }
}

Outcome setWageAmount(Database& db, WageMonth m, const std::string& number,
                      const std::string& itemName, Money amount, const ErrorSink& onError) {
    try {
        if (Outcome month = checkWageMonth(db, m); !month.ok) return month;
        if (!amountWithinLimit(amount))
            return Outcome::failure("金额的整数部分最多" + std::to_string(kMaxAmountIntegerDigits) +
                                    "位。");
        const std::vector<WageItem> items = loadWageItems(db);
        // The item is looked up by name, and the first match is taken.
        auto item = std::ranges::find(items, itemName, &WageItem::name);
        if (item == items.end() || !item->inUse)
            return Outcome::failure("没有正在使用的工资项目\"" + itemName + "\"。");
        // Reserved items and items with a formula are computed by recalculation and cannot be
        // entered by hand.
        if (item->reserved() || !item->formula.empty()) return Outcome::failure(kMsgComputedItem);
        Transaction tx(db);
        // A missing row is created with the employee's current department, and only for an
        // employed employee.
        if (!rowExists(db, m, number)) {
            const auto employee = findEmployee(db, number);
            if (!employee || !employee->employed)
                return Outcome::failure("员工" + number + "不存在或已不在职。");
            db.execute("INSERT INTO gz_data (nian, yue, ygbh, bmbm) VALUES (?, ?, ?, ?)", m.year,
                       m.month, number, employee->department);
        }
        // The column name comes from the item's field id, never from the entered name.
        db.execute(fmt::format("UPDATE gz_data SET {} = ? WHERE nian = ? AND yue = ? AND ygbh = ?",
                               wageColumn(item->fieldId)),
                   amount, m.year, m.month, number);
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        report(onError, std::string("Tgz_gzlr.DBGrid1Exit--") + e.what());
        return Outcome::failure(e.what());
    }
}

Outcome deleteWageRow(Database& db, WageMonth m, const std::string& number, const Asker& ask,
                      const ErrorSink& onError) {
    try {
        if (!rowExists(db, m, number)) return Outcome::failure("该员工本月没有工资数据。");
        // A declined question returns a failure with an empty message.
        if (!ask({kMsgAskDeleteRow, "操作确认", false})) return Outcome::failure({});
        db.execute("DELETE FROM gz_data WHERE nian = ? AND yue = ? AND ygbh = ?", m.year, m.month,
                   number);
        return Outcome::success();
    } catch (const DbError& e) {
        report(onError, std::string("Tgz_gzlr.Button1Click--") + e.what());
        return Outcome::failure(e.what());
    }
}

}  // namespace chenglan
