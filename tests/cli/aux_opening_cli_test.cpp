// aux opening list | set on the command line, in-process: a partner split of
// a receivable's opening and the account's opening it becomes.

#include <map>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

using testing::CliResult;
using testing::contains;
using testing::csvFields;

// A partner-accounted child of 1122 is added through the chart; the tests read it as 1122001. The
// partners are a two-level tree: 01 with leaves 0101 and 0102, and 02 on its own.
class AuxOpeningCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("A", 2026, 1).code, 0);
        const auto added =
            admin({"chart", "add", "--parent", "1122", "--name", "甲客户", "--partner"});
        ASSERT_EQ(added.code, 0) << added.err;
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        opened.set->db.exec(
            "INSERT INTO khbm(khbm, khmc, id, parent) VALUES ('01', '华东', 1, -1), "
            "('0101', '甲厂', 2, 1), ('0102', '乙厂', 3, 1), ('02', '丙厂', 4, -1);"
            "UPDATE iteminfo SET khhs = 1 WHERE itembm = '1122'");
    }
    CliResult aux(std::vector<std::string> args) {
        // Prefixes "aux opening", so tests pass only the subcommand and options.
        args.insert(args.begin(), {"aux", "opening"});
        return admin(std::move(args));
    }
    // code -> balance of the split as listed.
    std::map<std::string, std::string> split() {
        // Maps each listed code to its third field, qcye, after checking the header.
        const auto r = aux({"list", "--dim", "partner", "--account", "1122001"});
        EXPECT_EQ(r.code, 0) << r.err;
        std::map<std::string, std::string> out;
        std::istringstream in(r.out);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "code,name,qcye,offered");
        while (std::getline(in, line)) out[csvFields(line)[0]] = csvFields(line)[2];
        return out;
    }
    // Returns the fourth field of the "opening list" row for the account. The trailing comma keeps
    // 1122 from matching 1122001. Returns "missing" when there is no such row.
    std::string opening(const std::string& code) {
        const auto r = admin({"opening", "list"});
        std::istringstream in(r.out);
        std::string line;
        while (std::getline(in, line))
            if (line.starts_with(code + ",")) return csvFields(line)[3];
        return "missing";
    }
    std::int64_t count(const std::string& sql) {
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        return opened.set->db.queryInt(sql).value_or(-1);
    }
};

TEST_F(AuxOpeningCli, SetsTheSplitAndTheAccountsOpening) {
    // Only leaf codes are listed, so 01 does not appear.
    EXPECT_EQ(split(), (std::map<std::string, std::string>{
                           {"0101", "0.00"}, {"0102", "0.00"}, {"02", "0.00"}}));

    // "1,200.50" is read with its thousands separator. The account's opening becomes 1200.50 +
    // (−200) = 1000.50.
    auto r = aux({"set", "--dim", "partner", "--account", "1122001", "--code", "0101", "--amount",
                  "1,200.50", "--code", "02", "--amount", "-200"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1122001 2026 年初余额 1000.50\n");
    EXPECT_EQ(split(), (std::map<std::string, std::string>{
                           {"0101", "1200.50"}, {"0102", "0.00"}, {"02", "-200.00"}}));
    EXPECT_EQ(opening("1122001"), "1000.50");
    // The parent account 1122 takes the same amount.
    EXPECT_EQ(opening("1122"), "1000.50");

    // Clearing a balance removes its row; the others stay as they were.
    r = aux({"set", "--dim", "partner", "--account", "1122001", "--code", "0101", "--amount", "0"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(count("SELECT COUNT(*) FROM khqc"), 1);
    EXPECT_EQ(opening("1122"), "-200.00");

    // --year 2026, the opening year, is accepted.
    EXPECT_EQ(aux({"list", "--dim", "partner", "--account", "1122001", "--year", "2026"}).code, 0);
    format_ = "json";
    const auto json = aux({"list", "--dim", "partner", "--account", "1122001"});
    ASSERT_EQ(json.code, 0) << json.err;
    // Either JSON spacing is accepted; the amount itself must be −200.00.
    EXPECT_TRUE(contains(json.out, "\"qcye\": -200.00") || contains(json.out, "\"qcye\":-200.00"))
        << json.out;
}

TEST_F(AuxOpeningCli, BadInputIsRefusedAndChangesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The pair with code 01 fails because 01 is not a leaf. Since every pair is checked first,
    // 0101's 5 is not written either.
    const std::vector<Case> cases = {
        {{"set", "--dim", "dept2", "--account", "1122001", "--code", "01", "--amount", "1"},
         "--dim takes dept, project, partner or stat"},
        {{"set", "--dim", "partner", "--code", "0101", "--amount", "1"}, "--account"},
        {{"set", "--dim", "partner", "--account", "11a", "--code", "0101", "--amount", "1"},
         "account codes are digits"},
        {{"set", "--dim", "partner", "--account", "1122001", "--code", "0101", "--amount", "1.005"},
         "期初余额最多两位小数。"},
        {{"set", "--dim", "partner", "--account", "1122001", "--code", "0101", "--amount", "x"},
         "期初余额不是有效的金额。"},
        {{"set", "--dim", "partner", "--account", "1122001", "--code", "0101"},
         "give one --amount after each --code"},
        {{"set", "--dim", "partner", "--account", "1122001"}, "needs --code X --amount A"},
        // Every pair is checked before anything is written.
        {{"set", "--dim", "partner", "--account", "1122001", "--code", "0101", "--amount", "5",
          "--code", "01", "--amount", "1"},
         "编码不存在或不是末级编码! 01"},
        {{"set", "--dim", "partner", "--account", "1001", "--code", "0101", "--amount", "1"},
         "该科目不核算往来单位! 1001"},
        {{"list", "--dim", "dept", "--account", "1122001"}, "该科目不核算部门! 1122001"},
        {{"list", "--dim", "partner", "--account", "1122"}, "该科目有下级科目"},
        {{"list", "--dim", "partner", "--account", "1122001", "--year", "2025"},
         "年份不能小于开帐年份"},
        {{"list", "--dim", "partner", "--account", "1122001", "stray"}, "unexpected argument"},
    };
    for (const Case& c : cases) {
        const auto r = aux(c.args);
        EXPECT_NE(r.code, 0) << c.err;
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
    }
    // None of the refused cases wrote a row, and the account's opening stays 0.00.
    EXPECT_EQ(count("SELECT COUNT(*) FROM khqc"), 0);
    EXPECT_EQ(opening("1122001"), "0.00");

    // Once the opening is started, the split is locked and a valid set exits with 1.
    ASSERT_EQ(admin({"opening", "start"}).code, 0);
    const auto r =
        aux({"set", "--dim", "partner", "--account", "1122001", "--code", "0101", "--amount", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "本年度期初数据已经启用,请先反启用!\n");
    EXPECT_EQ(count("SELECT COUNT(*) FROM khqc"), 0);

    const auto help = aux({"--help"});
    EXPECT_EQ(help.code, 0);
    // The help text shows the set usage.
    EXPECT_TRUE(contains(help.out, "aux opening set --dim D --account C")) << help.out;
}

}  // namespace
}  // namespace chenglan::cli
