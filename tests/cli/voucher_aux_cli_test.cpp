// Auxiliary codes through the command line: the four code fields of a
// voucher --line, the import's code columns, and [Set] RequireAuxCodes.

#include <fstream>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_sets.h"
#include "core/shell/ini_file.h"
#include "core/shell/program_home.h"

namespace chenglan::cli {
namespace {

class VoucherAuxCli : public testing::CliTest {
  protected:
    // Opens set X001 directly and writes to its tables, so the commands below see account 1122
    // flagged in the bmhs and khhs columns, one department 01 in bmbm and one partner K1 in khbm.
    // The expectations below show 1122 keeping a line's department and partner codes.
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("A", 2026, 3).code, 0);
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        ASSERT_TRUE(opened.outcome.ok) << opened.outcome.message;
        opened.set->db.exec(
            "UPDATE iteminfo SET bmhs = 1, khhs = 1 WHERE itembm = '1122';"
            "INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('01', '销售部', 1, -1);"
            "INSERT INTO khbm (khbm, khmc, id, parent) VALUES ('K1', '甲商行', 1, -1);");
    }
    // Every voucher is dated 2026-03-05. Each entry becomes its own --line flag. The vector is
    // taken by value so each string can be moved into the argument list.
    testing::CliResult add(std::vector<std::string> lines) {
        std::vector<std::string> args{"voucher", "add", "--date", "2026-03-05"};
        for (auto& l : lines) {
            args.push_back("--line");
            args.push_back(std::move(l));
        }
        return admin(args);
    }
    // department,project,partner,statistics of each line of a voucher.
    std::vector<std::string> codes(const std::string& number) {
        const auto r = admin({"voucher", "show", "2026", "3", number});
        std::vector<std::string> out;
        std::istringstream in(r.out);
        std::string row;
        std::getline(in, row);  // header
        while (std::getline(in, row)) {
            const auto f = testing::csvFields(row);
            // Fields 8 to 11 of voucher show are department, project, partner and statistics, so
            // each voucher line becomes four codes joined by "|". A line with no codes gives
            // "|||".
            out.push_back(f[8] + "|" + f[9] + "|" + f[10] + "|" + f[11]);
        }
        return out;
    }
    // Rewrites the program's config file with RequireAuxCodes = 1 in [Set]. It must run before the
    // commands that are expected to see the setting.
    void requireCodes() {
        const auto config = ProgramHome(home_).configFile();
        IniFile ini = IniFile::load(config);
        ini.set("Set", "RequireAuxCodes", "1");
        ini.save(config);
    }
};

TEST_F(VoucherAuxCli, LinesCarryTheCodesTheirAccountKeeps) {
    // The fifth to eighth fields; codes of dimensions 5001 does not carry are dropped.
    auto r = add({"1122,赊销,100,0,01,P9,K1,T9", "5001,赊销,0,100,01"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(codes("1"), (std::vector<std::string>{"01||K1|", "|||"}));

    // update replaces the lines, codes included.
    r = admin({"voucher", "update", "2026", "3", "1", "--line", "1122,赊销,100,0,,,K1", "--line",
               "5001,赊销,0,100"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The new first line leaves the department empty and the result loses 01, so update replaces
    // the old codes rather than merging with them.
    EXPECT_EQ(codes("1"), (std::vector<std::string>{"||K1|", "|||"}));

    struct Case {
        std::vector<std::string> lines;
        std::string err;
    };
    // Department 02 is not in bmbm, so the second line is refused. Nine fields pass the limit of
    // eight. Neither add stores a voucher, which the next-number check of 2 confirms.
    const Case refused[] = {
        {{"5001,x,0,100", "1122,x,100,0,02,,K1"}, "第2行 部门编码02不存在\n"},
        {{"1122,x,100,0,01,,K1,,9"}, "--line 1: 需要4到8项"},
    };
    for (const auto& c : refused) {
        r = add(c.lines);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(testing::contains(r.err, c.err)) << r.err;
    }
    EXPECT_EQ(admin({"voucher", "next-number"}).out, "2\n");
}

TEST_F(VoucherAuxCli, TheSettingRequiresCodesForAddAndImport) {
    requireCodes();
    // Only the partner is missing: the department 01 is present, yet the line on 1122 is still
    // refused under the setting.
    auto r = add({"1122,x,100,0,01", "5001,x,0,100"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "第1行 科目1122核算往来单位,请输入往来单位编码\n");

    const std::string csv = (home_ / "v.csv").string();
    std::ofstream(csv) << "year,month,date,number,line,code,summary,debit,credit,department,"
                          "project,partner,statistics\n"
                          "2026,3,2026-03-05,1,1,1122,x,100,0,01,,,\n"
                          "2026,3,2026-03-05,1,2,5001,x,0,100,,,,\n";
    r = admin({"voucher", "import", csv});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(testing::contains(r.err, "CSV第2行: 第1行 科目1122核算往来单位,请输入往来单位编码"))
        << r.err;

    // With K1 given, the same voucher is accepted and still numbered 1, so neither the refused add
    // nor the refused import stored anything.
    r = add({"1122,x,100,0,01,,K1", "5001,x,0,100"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(codes("1"), (std::vector<std::string>{"01||K1|", "|||"}));
}

}  // namespace
}  // namespace chenglan::cli
