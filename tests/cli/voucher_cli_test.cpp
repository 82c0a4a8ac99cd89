// voucher and phrase commands of the command line, in-process, on a
// temporary program folder with an account set started in March 2026.

#include <fstream>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

// Each test starts from set A, created for March 2026.
class VoucherCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("A", 2026, 3).code, 0);
    }
    // Puts a date of 2026-03-05 first. A later --date in the extra arguments wins, as the refusal
    // case dated 2026-02-28 shows.
    testing::CliResult add(std::vector<std::string> extra) {
        std::vector<std::string> args{"voucher", "add", "--date", "2026-03-05"};
        args.insert(args.end(), extra.begin(), extra.end());
        return admin(args);
    }
    // Marks the month closed in the database itself, outside the command line, so that add can be
    // checked for its closed-month refusal.
    void closeMonth(int year, int month) {
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        ASSERT_TRUE(opened.outcome.ok) << opened.outcome.message;
        setMonthStatus(opened.set->db, year, month, true);
    }
    std::string file(const std::string& name) { return (home_ / name).string(); }
    // Binary mode keeps the exported "\r\n" line ends, so exports can be compared byte for byte.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(VoucherCli, AddShowListAndNumbers) {
    auto r = add(
        {"--attachments", "2", "--line", "1001,\"收款,现金\",100,", "--line", "5001,收款,,100"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2026-3-1\n");
    EXPECT_EQ(admin({"voucher", "next-number"}).out, "2\n");
    // A used number takes the next free one.
    r = add({"--number", "1", "--line", "1001,,5,0", "--line", "5001,,0,5", "--yes"});
    EXPECT_EQ(r.out, "2026-3-2\n") << r.err;

    r = admin({"voucher", "show", "2026", "3", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    // In this two-line voucher each line's counterpart column names the other line's account. The
    // quantity and code columns stay empty.
    EXPECT_EQ(r.out,
              "line,code,summary,debit,credit,counterpart,qty_debit,qty_credit,department,"
              "project,partner,statistics\n"
              "1,1001,\"收款,现金\",100.00,0.00,5001,,,,,,\n"
              "2,5001,收款,0.00,100.00,1001,,,,,,\n");
    r = admin({"voucher", "list", "--month", "3"});
    // A voucher's summary is its first line's summary, quoted again because of its comma. Voucher
    // 2 has empty summaries.
    EXPECT_EQ(r.out,
              "year,month,number,date,lines,debit,credit,maker,reviewer,poster,summary\n"
              "2026,3,1,2026-03-05,2,100.00,100.00,管理员,,,\"收款,现金\"\n"
              "2026,3,2,2026-03-05,2,5.00,5.00,管理员,,,\n");
    EXPECT_EQ(admin({"voucher", "show", "2026", "3", "9"}).err, "没找到此凭证编号的凭证!\n");
}

TEST_F(VoucherCli, RefusalsExitWithTheMessage) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // In order: 100 against 99.99 does not balance, 1002 is not a detail account, 1.005 has three
    // decimals, only three fields are given, --no declines, and February is before the set's March
    // start.
    const Case cases[] = {
        {{"--line", "1001,x,100,0", "--line", "5001,x,0,99.99"}, 1, "借方和贷方金额不平\n"},
        {{"--line", "1002,x,1,0", "--line", "5001,x,0,1"}, 1, "第1行 必须是明细科目\n"},
        {{"--line", "1001,x,1.005,0"}, 1, "--line 1: 借方 \"1.005\": 金额最多两位小数\n"},
        {{"--line", "1001,x,1"},
         1,
         "--line 1: 需要4到8项 CODE,SUMMARY,DEBIT,CREDIT[,DEPT,PROJECT,PARTNER,STAT]，实际3项\n"},
        {{"--line", "1001,,1,0", "--line", "5001,,0,1", "--no"}, 1, "已取消，什么也没有改。\n"},
        {{"--date", "2026-02-28", "--line", "1001,x,1,0"},
         1,
         "登陆时间不准小于开账时间!\n开账时间:2026-3\n"},
    };
    for (const auto& c : cases) {
        const auto r = add(c.args);
        EXPECT_EQ(r.code, c.code) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
    // Only the header is listed, so none of the refusals stored a voucher.
    EXPECT_EQ(admin({"voucher", "list"}).out,
              "year,month,number,date,lines,debit,credit,maker,reviewer,poster,summary\n");

    // Another operator without the voucher right; a closed month.
    ASSERT_EQ(admin({"operator", "add", "--name", "张三", "--rights", "2"}).code, 0);
    EXPECT_EQ(inSet({"voucher", "add", "--date", "2026-03-05", "--line", "1001,x,1,0"}, "张三").err,
              "您没有使用授权！\n");
    EXPECT_EQ(inSet({"voucher", "list"}, "张三").code, 0);
    // After the month is closed, a balanced voucher is refused for the period instead.
    closeMonth(2026, 3);
    EXPECT_EQ(add({"--line", "1001,x,1,0", "--line", "5001,x,0,1"}).err,
              "此期间已经月结,无法录入凭证!\n");
}

TEST_F(VoucherCli, UpdateCopyAndDelete) {
    ASSERT_EQ(add({"--line", "1001,a,10,0", "--line", "5001,a,0,10"}).code, 0);
    ASSERT_EQ(add({"--line", "1001,b,20,0", "--line", "5001,b,0,20"}).code, 0);
    // Renumbering voucher 2 to the used number 1 is refused rather than moved to a free number.
    auto r = admin({"voucher", "update", "2026", "3", "2", "--number", "1"});
    EXPECT_EQ(r.err, "凭证号已使用,请修改凭证号\n");
    // Number and lines change in one update, and the output names the new number 7.
    r = admin({"voucher", "update", "2026", "3", "2", "--number", "7", "--line", "1122,c,30,0",
               "--line", "5001,c,0,30"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2026-3-7\n");
    // Attachments default to 0 on add, so setting 0 changes nothing and is reported as an error.
    EXPECT_EQ(admin({"voucher", "update", "2026", "3", "7", "--attachments", "0"}).err,
              "凭证没有修改。\n");

    // April has no vouchers yet, so the copy asks first, and --no cancels it.
    r = admin({"voucher", "copy", "2026", "3", "7", "--to", "2026-04-01", "--no"});
    EXPECT_EQ(r.err, "已取消，什么也没有改。\n");  // an empty month asks
    // With --yes the copy becomes voucher 1 of April.
    r = admin({"voucher", "copy", "2026", "3", "7", "--to", "2026-04-01", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2026-4-1\n");

    // Delete asks too, and without --yes it cancels.
    EXPECT_EQ(admin({"voucher", "delete", "2026", "3", "7"}).err, "已取消，什么也没有改。\n");
    ASSERT_EQ(admin({"voucher", "delete", "2026", "3", "7", "--yes"}).code, 0);
    r = admin({"voucher", "list"});
    // The April copy keeps voucher 7's summary and amounts after 7 itself is deleted.
    EXPECT_EQ(r.out,
              "year,month,number,date,lines,debit,credit,maker,reviewer,poster,summary\n"
              "2026,3,1,2026-03-05,2,10.00,10.00,管理员,,,a\n"
              "2026,4,1,2026-04-01,2,30.00,30.00,管理员,,,c\n");
}

TEST_F(VoucherCli, ImportAndExportRoundTrip) {
    // Uses "\r\n" ends, a summary with doubled quotes and a comma, and % and _ in a summary.
    // Export must reproduce all of it, amounts with two decimals included, byte for byte.
    const std::string csv =
        "year,month,date,number,line,code,summary,debit,credit,attachments,rate,fx_amount,"
        "qty_debit,qty_credit,unit_price,department,project,partner,statistics\r\n"
        "2026,3,2026-03-05,1,1,1001,\"引号\"\"与,逗号\",1.50,0.00,1,0,0.00,2,0,0.75,,,,\r\n"
        "2026,3,2026-03-05,1,2,5001,%_,0.00,1.50,1,0,0.00,0,0,0,,,,\r\n"
        "2026,4,2026-04-30,3,1,1122,四月,8.00,0.00,0,0,0.00,0,0,0,,,,\r\n"
        "2026,4,2026-04-30,3,2,5001,四月,0.00,8.00,0,0,0.00,0,0,0,,,,\r\n";
    { std::ofstream(file("in.csv"), std::ios::binary) << csv; }
    // Quantities are taken only on a quantity account.
    ASSERT_EQ(admin({"chart", "update", "1001", "--quantity", "--unit", "元"}).code, 0);
    // 1001 was made a quantity account first, so row 1's quantity 2 and price 0.75 are kept. The
    // file holds two vouchers of four lines.
    auto r = admin({"voucher", "import", file("in.csv")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "导入凭证2张，共4行。\n");
    ASSERT_EQ(admin({"voucher", "export", "--out", file("out.csv")}).code, 0);
    EXPECT_EQ(read(file("out.csv")), csv);
    // The month filter leaves out every March row.
    ASSERT_EQ(admin({"voucher", "export", "--month", "4", "--out", file("april.csv")}).code, 0);
    EXPECT_EQ(read(file("april.csv")).find("2026,3,"), std::string::npos);

    // Importing the same file again: the numbers are used.
    r = admin({"voucher", "import", file("in.csv")});
    // CSV row 2 is the first data row. March number 1 already exists from the first import.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "CSV第2行: 凭证号已使用,请修改凭证号\n");
    r = admin({"voucher", "import", file("in.csv"), "--renumber"});
    ASSERT_EQ(r.code, 0) << r.err;
    // With --renumber the copies take free numbers. April's next number is then 5, past its 3 and
    // the renumbered copy.
    EXPECT_EQ(admin({"voucher", "next-number", "--date", "2026-04-02"}).out, "5\n");

    // A bad line refuses the whole file.
    {
        std::ofstream(file("bad.csv"), std::ios::binary)
            << "year,month,date,number,line,code,summary,debit,credit\n"
               "2026,5,2026-05-01,1,1,1001,x,1,0\n2026,5,2026-05-01,1,2,5001,x,0,1\n"
               "2026,5,2026-05-02,2,1,1001,x,1,0\n2026,5,2026-05-02,2,2,1002,x,0,1\n";
    }
    r = admin({"voucher", "import", file("bad.csv")});
    EXPECT_EQ(r.err, "CSV第5行: 第2行 必须是明细科目\n");
    // May is empty although voucher 1 of the file was valid: one bad line refuses the whole file.
    r = admin({"voucher", "list", "--month", "5"});
    EXPECT_EQ(r.out, "year,month,number,date,lines,debit,credit,maker,reviewer,poster,summary\n");
    EXPECT_EQ(admin({"voucher", "import", file("missing.csv")}).err,
              "无法读取文件: " + file("missing.csv") + "\n");
}

TEST_F(VoucherCli, Phrases) {
    auto r = admin({"phrase", "add", "--text", "现金"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The output is the new id and a newline, so dropping the last character leaves the id to use
    // as parent.
    const std::string category = r.out.substr(0, r.out.size() - 1);
    ASSERT_EQ(admin({"phrase", "add", "--text", "提现金", "--parent", category}).code, 0);
    // The same text under the same parent is refused.
    r = admin({"phrase", "add", "--text", "提现金", "--parent", category});
    EXPECT_EQ(r.err, "摘要已经存在，你请输入新的摘要。\n");
    r = admin({"phrase", "add", "--text", "存现金", "--parent", category, "--code", "CUN"});
    const std::string child = r.out.substr(0, r.out.size() - 1);
    // A child cannot take children of its own: phrases have two levels at most.
    EXPECT_EQ(admin({"phrase", "add", "--text", "x", "--parent", child}).err, "摘要最多2级。\n");
    ASSERT_EQ(admin({"phrase", "update", child, "--text", "存入现金"}).code, 0);
    // After the starter phrases of the new set.
    const std::string list = admin({"phrase", "list"}).out;
    // The new set's starter phrases come first, starting with ids 1 and 2.
    EXPECT_TRUE(list.starts_with("id,parent,text,code\n1,-1,现金银行,XJYH\n2,1,提现,TX\n")) << list;
    // A missing mnemonic is filled in (XJ, TXJ) while the given CUN is kept. The second phrase got
    // the id after the category's.
    EXPECT_TRUE(list.ends_with(category + ",-1,现金,XJ\n" +
                               std::to_string(std::stoi(category) + 1) + "," + category +
                               ",提现金,TXJ\n" + child + "," + category + ",存入现金,CUN\n"))
        << list;
    // A category that still has children is refused even with --yes.
    EXPECT_EQ(admin({"phrase", "delete", category, "--yes"}).err,
              "此节点是分类不能删除，请先删除分类里的数据。\n");
    // Delete asks, so without --yes it cancels.
    EXPECT_EQ(admin({"phrase", "delete", child}).err, "已取消，什么也没有改。\n");
    EXPECT_EQ(admin({"phrase", "delete", child, "--yes"}).code, 0);
    EXPECT_EQ(admin({"phrase", "--help"}).code, 0);
    EXPECT_EQ(admin({"voucher", "--help"}).code, 0);
}

}  // namespace
}  // namespace chenglan::cli
