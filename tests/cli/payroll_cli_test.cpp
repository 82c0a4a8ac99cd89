// payroll on the command line, in-process: a month from the items to a saved
// wage voucher, on an account set started in March 2026.

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

using testing::contains;
using testing::csvFields;

// Fixture for the payroll commands. Each test starts from a fresh set created for March 2026 and
// opened as X001. It has three departments, and code 0101 sits under 01.
class PayrollCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        // The set has to exist before its database can be opened, so creating it must succeed
        // first.
        ASSERT_EQ(createSet("A", 2026, 3).code, 0);
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        // The departments go straight into bmbm. The department summary later relies on 0101
        // rolling up into 01 while 02 stays apart.
        opened.set->db.exec(
            "INSERT INTO bmbm(bmbm, bmmc) VALUES ('01', '管理部'), ('0101', '财务组'), "
            "('02', '生产部')");
    }
    // Runs one integer query on a newly opened set. A query that yields no value gives -1, so a
    // missing row fails any expected count or amount.
    std::int64_t count(const std::string& sql) {
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        return opened.set->db.queryInt(sql).value_or(-1);
    }
    // Stops the test at the first refused command and shows its second and third words with the
    // error text.
    void ok(std::vector<std::string> args) {
        const auto r = admin(args);
        ASSERT_EQ(r.code, 0) << args[1] << " " << args[2] << ": " << r.err;
    }
    // The csv line whose first field is `first`.
    std::vector<std::string> rowOf(const std::string& csv, const std::string& first) {
        std::istringstream in(csv);
        // Only the first matching line counts. A sheet's totals row is found by passing an empty
        // first field.
        for (std::string line; std::getline(in, line);)
            if (csvFields(line)[0] == first) return csvFields(line);
        // ADD_FAILURE records the miss without ending the test.
        ADD_FAILURE() << "no row " << first << " in\n" << csv;
        return {};
    }
};

TEST_F(PayrollCli, AMonthFromItemsToASavedWageVoucher) {
    ok({"payroll", "item", "add", "--name", "基本工资", "--category", "增项"});
    ok({"payroll", "item", "add", "--name", "奖金", "--category", "增项"});
    ok({"payroll", "item", "add", "--name", "扣款", "--category", "减项"});
    // 个税 is worked out rather than entered. For 0001 it is 5000 × 0.1 = 500.00, and for 0002 it is
    // 3000.50 × 0.1 = 300.05.
    ok({"payroll", "item", "add", "--name", "个税", "--category", "减项", "--formula",
        "基本工资*0.1"});
    ok({"payroll", "employee", "add", "--number", "0001", "--name", "王五", "--dept", "0101"});
    ok({"payroll", "employee", "add", "--number", "0002", "--name", "赵六", "--dept", "02"});
    // Amounts are set per employee and item. 0002 gets only 基本工资, so its 奖金 and 扣款 stay at zero.
    for (const auto& [number, item, amount] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"0001", "基本工资", "5000"},
             {"0001", "奖金", "800"},
             {"0001", "扣款", "100"},
             {"0002", "基本工资", "3000.50"}})
        ok({"payroll", "data", "set", "--year", "2026", "--month", "3", "--number", number,
            "--item", item, "--amount", amount});
    // calc prints how many employees it worked out: both here.
    auto r = admin({"payroll", "calc", "--year", "2026", "--month", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");

    // The row for 0001 is worked as follows: 应发合计 = 5000 + 800 = 5800; 应扣合计 = 100 + 500 = 600;
    // 实发合计 = 5800 − 600 = 5200.
    r = admin({"payroll", "data", "list", "--year", "2026", "--month", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    // 编号,姓名,部门,基本工资,奖金,应发合计,扣款,个税,应扣合计,实发合计
    EXPECT_EQ(rowOf(r.out, "0001"),
              (std::vector<std::string>{"0001", "王五", "财务组", "5000.00", "800.00", "5800.00",
                                        "100.00", "500.00", "600.00", "5200.00"}));
    r = admin({"payroll", "sheet", "--kind", "pay", "--year", "2026", "--month", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The totals row has an empty first field and 合计 in the second. Its tenth field sums 实发合计 over
    // both employees.
    EXPECT_EQ(rowOf(r.out, "")[1], "合计");
    EXPECT_EQ(rowOf(r.out, "")[9], "7900.45");  // 5200 + 2700.45
    // Filtered to 01, the summary takes in 0001 from 0101, so its 应发合计 is 5800.00. 生产部 (02) does
    // not appear at all.
    r = admin({"payroll", "sheet", "--kind", "summary", "--year", "2026", "--month", "3", "--dept",
               "01"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(rowOf(r.out, "01")[4], "5800.00");
    EXPECT_FALSE(contains(r.out, "生产部"));

    // Each department's allocation debits its own account with its 应发合计 and credits 2211001. The
    // two credits, 5800.00 and 3000.50, are what --merge joins below.
    ok({"payroll", "allocation", "add", "--dept", "01", "--formula", "应发合计", "--debit",
        "5602002", "--credit", "2211001"});
    ok({"payroll", "allocation", "add", "--dept", "02", "--formula", "应发合计", "--debit",
        "4001001", "--credit", "2211001"});
    // The voucher is saved as the month's first and printed as year-month-number.
    r = admin({"payroll", "voucher", "--merge", "--save"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2026-3-1\n");
    // The saved lines are the allocation's amounts, the credit merged.
    r = admin({"payroll", "allocation", "list"});
    EXPECT_EQ(rowOf(r.out, "1")[5], "5800.00");
    EXPECT_EQ(rowOf(r.out, "2")[5], "3000.50");
    // Three lines carry the payroll source mark: two debits and one merged credit.
    EXPECT_EQ(count("SELECT count(*) FROM account WHERE pzly = 'sys_jzgz'"), 3);
    // Amounts are stored in cents, so 5800.00 is 580000. The merged credit is 580000 + 300050 =
    // 880050.
    EXPECT_EQ(count("SELECT jfje FROM account WHERE itembm = '5602002'"), 580000);
    EXPECT_EQ(count("SELECT jfje FROM account WHERE itembm = '4001001'"), 300050);
    EXPECT_EQ(count("SELECT dfje FROM account WHERE itembm = '2211001'"), 880050);
    // A second save for the same month is refused with exit code 1, here without --merge.
    r = admin({"payroll", "voucher", "--save"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "工资结转凭证已生成过")) << r.err;
}

// The checks run in a fixed order. A duplicate number is reported before a missing name, and a
// missing name before a missing department.
TEST_F(PayrollCli, EmployeeChecksComeInTheDialogsOrder) {
    ok({"payroll", "employee", "add", "--number", "0001", "--name", "王五", "--dept", "0101"});
    struct Case {
        std::vector<std::string> fields;
        std::string message;
    } cases[] = {
        // The terminal drops the messages' trailing blanks.
        {{"--number", "0001"}, "员工编号重复,请重新输入。"},
        {{"--number", "0001", "--name", "李四"}, "员工编号重复,请重新输入。"},
        {{"--number", "0002"}, "请输入员工姓名。"},
        {{"--number", "0002", "--name", "李四"}, "请输入员工所属部门。"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"payroll", "employee", "add"};
        args.insert(args.end(), c.fields.begin(), c.fields.end());
        const auto r = admin(args);
        // Streaming the field count tells apart which case failed.
        EXPECT_EQ(r.code, 1) << c.fields.size();
        EXPECT_EQ(r.err, c.message + "\n") << c.fields.size();
    }
    // None of the refused adds wrote a row, so only the first 0001 remains.
    EXPECT_EQ(count("SELECT count(*) FROM gz_ygzd"), 1);
}

TEST_F(PayrollCli, RefusalsAndPrintedSlips) {
    auto r = admin({"payroll", "item", "check", "--formula", "基本工资*.1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "含有非法字符")) << r.err;  // no such item yet
    ok({"payroll", "item", "add", "--name", "基本工资", "--category", "增项"});
    // Once the item exists, the formula fails on the ".1" written straight after "*". Writing 0.1
    // instead passes.
    r = admin({"payroll", "item", "check", "--formula", "基本工资*.1"});
    EXPECT_TRUE(contains(r.err, "两个运算符相邻出错")) << r.err;
    r = admin({"payroll", "item", "check", "--formula", "基本工资*0.1"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "公式正确。"));
    // 1号补贴 is refused as an item name with exit code 1.
    r = admin({"payroll", "item", "add", "--name", "1号补贴", "--category", "增项"});
    EXPECT_EQ(r.code, 1);
    ok({"payroll", "employee", "add", "--number", "0001", "--name", "王五", "--dept", "0101"});
    // 1.005 has three decimal places and is refused as a bad argument with exit code 2.
    r = admin({"payroll", "data", "set", "--year", "2026", "--month", "3", "--number", "0001",
               "--item", "基本工资", "--amount", "1.005"});
    EXPECT_EQ(r.code, 2);
    // February lies before the set's March start, so even a list of it is refused.
    r = admin({"payroll", "data", "list", "--year", "2026", "--month", "2"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "不能小于开帐日期"));
    ok({"payroll", "data", "set", "--year", "2026", "--month", "3", "--number", "0001", "--item",
        "基本工资", "--amount", "4200"});
    ok({"payroll", "employee", "add", "--number", "0002", "--name", "赵六", "--dept", "02"});
    ok({"payroll", "data", "set", "--year", "2026", "--month", "3", "--number", "0002", "--item",
        "基本工资", "--amount", "3650.50"});
    ok({"payroll", "calc", "--year", "2026", "--month", "3"});
    // After calc, the 合计 row of the staff statistics counts both employees.
    r = admin({"payroll", "employee", "stats"});
    EXPECT_EQ(rowOf(r.out, "合计")[1], "2");
    // 0001 has payroll data, so deletion is refused even with --yes. Renumbering instead carries
    // its data row over to A001.
    r = admin({"payroll", "employee", "delete", "0001", "--yes"});
    EXPECT_TRUE(contains(r.err, "已使用不能删除。"));
    ok({"payroll", "employee", "renumber", "0001", "--new", "A001"});
    EXPECT_EQ(count("SELECT count(*) FROM gz_data WHERE ygbh = 'A001'"), 1);

    const auto pdf = home_ / "slips.pdf";
    // With format_ set to pdf, the slip sheet goes to the --out file. The file is checked only for
    // a size over 1000 bytes.
    format_ = "pdf";
    ok({"payroll", "sheet", "--kind", "slip", "--year", "2026", "--month", "3", "--out",
        pdf.string()});
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    // For the documentation: the slips' PDF kept when screenshots are asked for.
    if (const char* folder = std::getenv("CHENGLAN_SCREENSHOTS"))
        std::filesystem::copy_file(pdf, std::filesystem::path(folder) / "payroll-payslips.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace chenglan::cli
