/*
 * Tests saveEmployee, deleteEmployee, proposeEmployeeNumber and educationCounts on the account set
 * and helpers of PayrollTest. A save or delete returns an Outcome; its message is the text a
 * dialog would show and is empty on success.
 */
#include <gtest/gtest.h>

#include "core/payroll/employees.h"
#include "core/payroll/payroll_fixture.h"
#include "core/shell/operation_log.h"

namespace chenglan::testing {
namespace {

using EmployeesTest = PayrollTest;

TEST_F(EmployeesTest, SavingGivesTheDialogsMessages) {
    // proposeEmployeeNumber gives "0001" with no staff and "0002" once 0001 is hired.
    EXPECT_EQ(proposeEmployeeNumber(db()), "0001");
    hire("0001", "0101");
    EXPECT_EQ(proposeEmployeeNumber(db()), "0002");
    // Passing std::nullopt as the old number saves a new employee; the lambda returns only the
    // message, empty when the save succeeds.
    const auto refusal = [this](Employee e) {
        return saveEmployee(db(), e, std::nullopt, "张三").message;
    };
    // The dialog's order: number empty, number in use, name empty, department empty.
    struct Case {
        const char *number, *name, *department, *message;
    } cases[] = {
        {"", "", "", kMsgEmployeeNumberEmpty},    {"", "李四", "0102", kMsgEmployeeNumberEmpty},
        {"0001", "", "", kMsgEmployeeNumberUsed}, {"0001", "李四", "0102", kMsgEmployeeNumberUsed},
        {"0002", "", "", kMsgEmployeeNameEmpty},  {"0002", "李四", "", kMsgEmployeeDepartmentEmpty},
    };
    // One Employee is reused, so fields a case does not set keep their earlier values.
    Employee e;
    for (const Case& c : cases) {
        e.number = c.number;
        e.name = c.name;
        e.department = c.department;
        // The streamed fields name the failing case.
        EXPECT_EQ(refusal(e), c.message) << c.number << "/" << c.name << "/" << c.department;
    }
    e.name = "李四";
    // The fixture's 01 has the children 0101 and 0102, so it is not a leaf and is refused.
    e.department = "01";  // not a leaf
    EXPECT_NE(refusal(e), "");
    e.department = "0102";
    e.education = "小学";
    EXPECT_NE(refusal(e), "");
    e.education = "本科";
    e.joined = "2026-13-01";
    EXPECT_NE(refusal(e), "");
    e.joined = "2026-02-01";
    e.born = "2099-01-01";
    // A birth date after today is refused with this exact message.
    EXPECT_EQ(refusal(e), "出生日期不能晚于今天。");
    e.born = "1990-05-04";
    // This 13-character name is refused.
    e.name = "名字超过十个字的一位新员工";
    EXPECT_NE(refusal(e), "");
    e.name = "李四";
    // With every field valid the save goes through, and 0002 is stored with its joined date.
    EXPECT_EQ(refusal(e), "");
    EXPECT_EQ(findEmployee(db(), "0002")->joined, "2026-02-01");
}

TEST_F(EmployeesTest, RenumberingCarriesTheWageRowsAndAnEmployeeWithRowsStays) {
    workedItems();
    hire("0001", "0101");
    pay("0001", "基本工资", "5000");
    pay("0001", "基本工资", "4000", {2026, 2});
    // An employee referenced by wage rows cannot be deleted.
    EXPECT_EQ(deleteEmployee(db(), "0001", yes_).message, kMsgEmployeeHasWages);
    Employee e = *findEmployee(db(), "0001");
    e.number = "A001";
    // Passing the old number "0001" turns the save into a renumbering.
    ASSERT_TRUE(saveEmployee(db(), e, std::string("0001"), "张三").ok);
    EXPECT_FALSE(findEmployee(db(), "0001"));
    // Both wage rows, for March and February, moved to A001 and none stayed under 0001.
    EXPECT_EQ(count("SELECT count(*) FROM gz_data WHERE ygbh = 'A001'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM gz_data WHERE ygbh = '0001'"), 0);
    // The newest log entry comes first, and it records the renumbering.
    EXPECT_EQ(listOperationLog(db()).front().title, kLogEmployeeRenumbered);
    // Onto a number in use: refused, nothing moved.
    hire("0002", "02");
    e.number = "0002";
    // Renumbering onto a number in use is refused and leaves the wage rows under A001.
    EXPECT_EQ(saveEmployee(db(), e, std::string("A001"), "张三").message, kMsgEmployeeNumberUsed);
    EXPECT_EQ(count("SELECT count(*) FROM gz_data WHERE ygbh = 'A001'"), 2);
    hire("0003", "02");
    // An employee without wage rows can be deleted.
    EXPECT_TRUE(deleteEmployee(db(), "0003", yes_).ok);
}

TEST_F(EmployeesTest, EducationCountsShareAllStaff) {
    for (const auto& [number, education] : std::vector<std::pair<std::string, std::string>>{
             {"1", "本科"}, {"2", "本科"}, {"3", "大专"}}) {
        Employee e;
        e.number = number;
        e.name = "某";
        e.department = "02";
        e.education = education;
        ASSERT_TRUE(saveEmployee(db(), e, std::nullopt, "张三").ok);
    }
    const auto rows = educationCounts(db());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].education, "大专");
    // Shares are the count over all staff, rounded to two decimals: 大专 has 1 of 3, giving "0.33",
    // and 本科 has 2 of 3, giving "0.67".
    EXPECT_EQ(rows[0].share, "0.33");
    EXPECT_EQ(rows[1].share, "0.67");
    // The list ends with a 合计 row whose count is the whole staff of 3.
    EXPECT_EQ(rows[2].education, "合计");
    EXPECT_EQ(rows[2].count, 3);
}

}  // namespace
}  // namespace chenglan::testing
