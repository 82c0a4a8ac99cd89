#pragma once
// An account set (March 2026) with departments 01 管理部 (0101 财务组,
// 0102 人事组) and 02 生产部, and helpers to define wage items, hire staff
// and enter amounts.

#include <gtest/gtest.h>

#include "core/payroll/employees.h"
#include "core/payroll/wage_data.h"
#include "core/payroll/wage_items.h"
#include "core/vouchers/voucher_fixture.h"

namespace chenglan::testing {

class PayrollTest : public VoucherTest {
  protected:
    void SetUp() override {
        VoucherTest::SetUp();
        db().exec(
            "INSERT INTO bmbm(bmbm, bmmc) VALUES ('01', '管理部'), ('0101', '财务组'), "
            "('0102', '人事组'), ('02', '生产部')");
    }

    static constexpr WageMonth kMarch{2026, 3};

    int item(const std::string& name, const std::string& category,
             const std::string& formula = {}) {
        const WageItemSaved r = saveWageItem(db(), {std::nullopt, name, category, true, formula});
        EXPECT_TRUE(r.outcome.ok) << name << ": " << r.outcome.message;
        return r.id;
    }
    // 基本工资, 奖金 (additions), 扣款 and 个税 = 基本工资*0.1 (deductions).
    void workedItems() {
        item("基本工资", kAddition);
        item("奖金", kAddition);
        item("扣款", kDeduction);
        item("个税", kDeduction, "基本工资*0.1");
    }
    // The worked items and one employee in each of 0101, 0102 and 02 with a
    // basic wage of 1000, 2000 and 4000.
    void threeDepartments() {
        workedItems();
        hire("0001", "0101");
        hire("0002", "0102");
        hire("0003", "02");
        pay("0001", "基本工资", "1000");
        pay("0002", "基本工资", "2000");
        pay("0003", "基本工资", "4000");
    }
    void hire(const std::string& number, const std::string& department, bool employed = true) {
        Employee e;
        e.number = number;
        e.name = "员工" + number;
        e.department = department;
        e.employed = employed;
        const Outcome r = saveEmployee(db(), e, std::nullopt, "张三");
        EXPECT_TRUE(r.ok) << r.message;
    }
    void pay(const std::string& number, const std::string& item, const char* amount,
             WageMonth month = kMarch) {
        const Outcome r = setWageAmount(db(), month, number, item, Money::parseOrThrow(amount));
        EXPECT_TRUE(r.ok) << r.message;
    }
    RecalcResult calc(WageMonth month = kMarch) {
        return recalculateMonth(db(), month, kMarch, "张三");
    }
    // The amount of an item in an employee's row.
    Money amount(const std::string& number, const std::string& itemName, WageMonth month = kMarch) {
        int field = 0;
        for (const WageItem& i : loadWageItems(db()))
            if (i.name == itemName) field = i.fieldId;
        for (const WageRow& r : loadWageRows(db(), month))
            if (r.number == number) return r.amounts[field];
        ADD_FAILURE() << "no row for " << number;
        return {};
    }
};

}  // namespace chenglan::testing
