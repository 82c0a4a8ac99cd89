// Every command inside an account set asks for the right of the window it
// stands for: an operator without rights is refused all but the few commands
// no right controls.

#include <filesystem>
#include <fstream>

#include "cli/args.h"
#include "cli/cli_context.h"
#include "cli/cli_fixture.h"
#include "core/ledgerdb/print_sources.h"
#include "core/shell/error_log.h"
#include "core/shell/rights.h"

namespace chenglan::cli {
namespace {

using testing::contains;

// Fixture on a set started January 2026, with an operator 无权 holding no rights. A small csv under
// files/ is the input for the import commands.
class RightsCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("A", 2026, 1).code, 0);
        ASSERT_EQ(admin({"operator", "add", "--name", "无权", "--rights", "none"}).code, 0);
        std::filesystem::create_directories(home_ / "files");
        // The import commands get a file that exists to read.
        std::ofstream(file("in.csv")) << "code,amount\n1001,1.00\n";
    }
    std::string file(const std::string& name) const { return (home_ / "files" / name).string(); }
    // Runs the command inside the set, logged in as 无权.
    testing::CliResult asNoRights(std::vector<std::string> args) {
        return inSet(std::move(args), "无权");
    }
};

TEST_F(RightsCli, AnOperatorWithoutRightsIsRefusedEveryControlledCommand) {
    // Lists commands that read, change, export, import, back up, restore and delete across the
    // controlled groups. Every one is expected to meet the same refusal.
    const std::vector<std::vector<std::string>> refused = {
        {"chart", "list"},
        {"chart", "add", "--parent", "1001", "--name", "零用金"},
        {"chart", "update", "1001", "--name", "现金"},
        {"chart", "delete", "1001", "--yes"},
        {"chart", "split", "1001", "--yes"},
        {"chart", "export", "--out", file("chart.txt")},
        {"chart", "import", file("in.csv"), "--yes"},
        {"log", "list"},
        {"log", "filter"},
        {"log", "delete", "--keyword", "登录"},
        {"opening", "list"},
        {"opening", "set", "1001", "--ncye", "1.00"},
        {"opening", "import", file("in.csv")},
        {"opening", "start"},
        {"opening", "unstart"},
        {"currency", "list"},
        {"currency", "add", "--name", "美元"},
        {"currency", "update", "美元", "--rate", "7"},
        {"currency", "delete", "美元", "--yes"},
        {"operator", "list"},
        {"operator", "add", "--name", "李四"},
        {"operator", "set-rights", "无权", "--rights", "all", "--yes"},
        {"operator", "clear-password", "管理员", "--yes"},
        {"operator", "delete", "管理员", "--yes"},
        {"backup", file("a.bak")},
        {"restore", file("a.bak"), "--yes"},
        {"layout", "list", "--source", "sjlog"},
        {"layout", "export", "--source", "sjlog", "--name", "系统提供模板", "--out", file("s.rep")},
        {"layout", "import", "--source", "kmzddy", file("s.rep")},
        {"layout", "delete", "--source", "kmzddy", "--name", "系统提供模板", "--yes"},
        {"voucher", "add", "--line", "1001,提现,1.00,0", "--line", "1002,提现,0,1.00"},
        {"voucher", "list"},
        {"voucher", "show", "2026", "1", "1"},
        {"voucher", "next-number"},
        {"voucher", "export", "--out", file("v.csv")},
        {"voucher", "import", file("in.csv")},
        {"voucher", "renumber", "--yes"},
        {"verify", "--year", "2026"},
        {"phrase", "list"},
        {"phrase", "add", "--text", "提现"},
    };
    const std::string logBefore = admin({"log", "filter", "--keyword", "登录"}).out;
    // A refusal exits with code 1, prints the rights message and writes nothing to standard
    // output.
    for (const auto& args : refused) {
        const auto r = asNoRights(args);
        EXPECT_EQ(r.code, 1) << args[0] << " " << args[1];
        EXPECT_TRUE(contains(r.err, "您没有使用授权！"))
            << args[0] << " " << args[1] << ": " << r.err;
        EXPECT_EQ(r.out, "") << args[0] << " " << args[1];
    }
    // Nothing was changed or written on the way.
    EXPECT_FALSE(std::filesystem::exists(file("chart.txt")));
    EXPECT_FALSE(std::filesystem::exists(file("a.bak")));
    // The kmzddy layouts still hold only the system template, so the refused layout import and
    // delete changed nothing.
    EXPECT_EQ(admin({"layout", "list", "--source", "kmzddy"}).out,
              "id,name,has_content\n1,系统提供模板,yes\n");
    // 1001 is still named 库存现金, so the refused chart update to 现金 and the refused delete were not
    // applied.
    const std::string chart = admin({"chart", "list", "--level", "1"}).out;
    EXPECT_TRUE(contains(chart, "\n1001,库存现金,")) << chart;
}

TEST_F(RightsCli, CommandsNoRightControlsStayOpen) {
    const std::vector<std::vector<std::string>> open = {
        {"login"},
        {"operator", "passwd", "--old", "", "--new", "12"},
        {"compact"},
        {"layout", "list", "--source", "自定义窗口"},
    };
    // These commands may still fail for other reasons. Only the absence of the rights message is
    // asserted.
    for (const auto& args : open) {
        const auto r = asNoRights(args);
        EXPECT_FALSE(contains(r.err, "您没有使用授权")) << args[0] << ": " << r.err;
    }
}

TEST_F(RightsCli, TheRightOfTheWindowOpensItsCommands) {
    // 管理上机日志 (16) opens the log and its layouts, nothing else.
    ASSERT_EQ(admin({"operator", "set-rights", "无权", "--rights", "16", "--yes"}).code, 0);
    // With right 16, the log list and the sjlog layouts run for 无权.
    EXPECT_EQ(asNoRights({"log", "list"}).code, 0);
    EXPECT_EQ(asNoRights({"layout", "list", "--source", "sjlog"}).code, 0);
    // The same right does not reach the kmzddy layouts or the chart.
    EXPECT_EQ(asNoRights({"layout", "list", "--source", "kmzddy"}).code, 1);
    EXPECT_EQ(asNoRights({"chart", "list"}).code, 1);
}

TEST_F(RightsCli, EveryAuxiliaryLedgerNeedsTheAuxiliaryRight) {
    // All 4 × 2 × 2 = 16 combinations of dimension, grouping and kind are refused without rights.
    for (const char* dim : {"dept", "project", "partner", "stat"})
        for (const char* by : {"code", "account"})
            for (const char* kind : {"general", "detail"}) {
                const auto r = asNoRights(
                    {"aux", "ledger", "--dim", dim, "--by", by, "--kind", kind, "--year", "2026"});
                EXPECT_EQ(r.code, 1) << dim << " " << by << " " << kind << ": " << r.out;
                EXPECT_TRUE(contains(r.err, "您没有使用授权！"))
                    << dim << " " << by << ": " << r.err;
            }
    // With right 6 granted, the partner and stat ledgers run, using the default --by and --kind.
    ASSERT_EQ(admin({"operator", "set-rights", "无权", "--rights", "6", "--yes"}).code, 0);
    for (const char* dim : {"partner", "stat"})
        EXPECT_EQ(asNoRights({"aux", "ledger", "--dim", dim, "--year", "2026"}).code, 0) << dim;
}

// Every command inside a set names a window the rights table knows, or none
// when no right controls it; a name the table does not know would be refused.
TEST(CliRights, EveryCommandMapsToAKnownRight) {
    // Some commands appear with the option values that choose their window, such as asset
    // depreciation by category or by department, or each payroll sheet kind.
    std::vector<std::vector<std::string>> commands = {
        {"login"},
        {"compact"},
        {"verify"},
        {"backup", "f"},
        {"restore", "f"},
        {"carry-forward"},
        {"carry-forward", "pairs", "list"},
        {"cashflow", "code", "list"},
        {"cashflow", "pending"},
        {"cashflow", "split"},
        {"cashflow", "show"},
        {"cashflow", "value"},
        {"statement", "list"},
        {"statement", "fill"},
        {"formula", "check"},
        {"settings", "show"},
        {"set", "info"},
        {"set", "options"},
        {"set", "relength"},
        {"asset", "query", "depreciation", "--by", "category"},
        {"asset", "query", "depreciation", "--by", "department"},
        {"asset", "query", "by-department"},
        {"asset", "query", "by-category"},
        {"asset", "query", "workload"},
        {"payroll", "sheet", "--kind", "slip"},
        {"payroll", "sheet", "--kind", "pay"},
        {"payroll", "sheet", "--kind", "summary"},
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> subcommands = {
        {"voucher",
         {"add", "update", "delete", "copy", "show", "list", "next-number", "import", "export",
          "print", "review", "unreview", "post", "unpost", "query", "renumber"}},
        {"chart", {"list", "add", "update", "delete", "split", "export", "import"}},
        {"log", {"list", "filter", "delete"}},
        {"opening", {"list", "set", "import", "start", "unstart"}},
        {"currency", {"list", "add", "update", "delete"}},
        {"operator", {"list", "add", "set-rights", "passwd", "clear-password", "delete"}},
        {"phrase", {"list", "add", "update", "delete"}},
        {"asset",
         {"category", "method", "condition", "card", "decrease", "workload", "depreciate",
          "undepreciate", "voucher"}},
        {"book",
         {"journal", "detail", "general", "balance", "multicolumn", "summary", "trial", "taccount",
          "quantity"}},
        {"period", {"list", "close", "reopen"}},
        {"payroll", {"employee", "item", "data", "calc", "allocation", "voucher"}},
    };
    // Each group is expanded into one two-word command per subcommand.
    for (const auto& [command, subs] : subcommands)
        for (const auto& sub : subs) commands.push_back({command, sub});
    for (const char* dim : {"dept", "project", "partner", "stat"}) {
        for (const char* sub : {"list", "add", "update", "delete", "export", "import", "opening"})
            commands.push_back({"aux", sub, "--dim", dim});
        for (const char* by : {"code", "account"})
            for (const char* kind : {"general", "detail"})
                commands.push_back({"aux", "ledger", "--dim", dim, "--by", by, "--kind", kind});
    }
    // One layout list is added per print source, so every source name has to map to a window.
    for (const auto& source : printSources())
        commands.push_back({"layout", "list", "--source", source.name});

    // Args takes the word after dim, by, kind and source as that option's value.
    const std::set<std::string> valueOptions = {"dim", "by", "kind", "source"};
    for (const auto& words : commands) {
        std::string shown;
        for (const auto& w : words) shown += w + " ";
        // Every command must yield a value. An empty one means no right controls the command, and
        // it is skipped. Any other value must be a name isKnownCommand accepts.
        const auto menuCommand = menuCommandOf(Args(words, valueOptions));
        ASSERT_TRUE(menuCommand.has_value()) << shown;
        if (menuCommand->empty()) continue;  // no right controls it
        EXPECT_TRUE(isKnownCommand(*menuCommand)) << shown << *menuCommand;
    }
}

// requireCommand is called directly with every right set to true.
TEST_F(RightsCli, ARefusalOfAnUnknownWindowIsLogged) {
    // The check itself, as every command reaches it after login.
    ErrorLog log(home_);
    Rights all;
    all.fill(true);
    Session session;
    session.rights = all;
    // A window name the rights table lacks is still refused: CommandFailed is thrown and the text
    // goes once to the logging callback.
    EXPECT_THROW(requireCommand(session, "往来单位总帐本",
                                [&](const std::string& t) { log.append("A", t); }),
                 CommandFailed);
    ASSERT_EQ(log.entries().size(), 1u);
    // The single logged entry names the unknown window.
    EXPECT_TRUE(contains(log.entries()[0].second, "往来单位总帐本"));
}

}  // namespace
}  // namespace chenglan::cli
