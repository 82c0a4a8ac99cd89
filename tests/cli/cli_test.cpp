// The command line end to end, in-process, on a temporary program folder.

#include <filesystem>

#include "cli/cli_fixture.h"

namespace chenglan::cli {
namespace {

using testing::CliTest;

// Sets are numbered X001 and X002 in creation order.
TEST_F(CliTest, CreateTwiceThenListShowsBothInEveryFormat) {
    auto a = createSet("甲公司", 2026, 4);
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, "X001\n");
    EXPECT_NE(a.err.find("建立账套成功!"), std::string::npos);
    // A name with quotes, a percent sign and "--" must pass through as plain data.
    auto b = run({"set", "create", "--name", "O'Brien \"%\" -- Ltd", "--year", "2026", "--month",
                  "1", "--lengths", "4,3,2,3,3,3"});
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(b.out, "X002\n");

    auto csv = run({"--format", "csv", "set", "list"});
    ASSERT_EQ(csv.code, 0);
    // csv doubles the inner quotes; json escapes them with backslashes. current is empty because
    // no set is logged in.
    EXPECT_EQ(csv.out, "code,name,current\nX001,甲公司,\nX002,\"O'Brien \"\"%\"\" -- Ltd\",\n");
    auto json = run({"--format", "json", "set", "list"});
    EXPECT_NE(json.out.find(R"({"code": "X002", "name": "O'Brien \"%\" -- Ltd", "current": ""})"),
              std::string::npos)
        << json.out;
}

TEST_F(CliTest, LoginShowsSessionAndIsLogged) {
    ASSERT_EQ(createSet("A", 2026, 3).code, 0);
    // The set starts in March, and a login dated 2026-05-20 reports period 2026-05.
    auto login = run(
        {"--format", "csv", "--set", "X001", "--user", "管理员", "--date", "2026-05-20", "login"});
    ASSERT_EQ(login.code, 0) << login.err;
    EXPECT_NE(login.out.find("period,2026-05"), std::string::npos) << login.out;
    EXPECT_NE(login.out.find("operator,管理员"), std::string::npos);

    auto log = run({"--format", "csv", "--set", "X001", "--user", "管理员", "--date", "2026-05-20",
                    "log", "list"});
    ASSERT_EQ(log.code, 0) << log.err;
    // The login is recorded with its date and shows up in `log list`.
    EXPECT_NE(log.out.find("系统登录:2026-05-20;软件版本:67"), std::string::npos) << log.out;
}

TEST_F(CliTest, RefusalsGoToStderrWithNonZeroExit) {
    ASSERT_EQ(createSet("A", 2026, 3).code, 0);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // Code 1 is a refusal by the books and code 2 is bad usage. "a" is refused against the
    // existing "A", so set names are compared without letter case. A name of only spaces counts as
    // no name. The login dated 2026-02-28 comes before the March opening.
    const Case cases[] = {
        {{"set", "create", "--name", "a", "--year", "2026"}, 1, "帐套名称已经存在,请更改!"},
        {{"set", "create", "--name", "  ", "--year", "2026"}, 1, "请输入帐套名称。"},
        {{"set", "create", "--name", "B", "--year", "20x6"}, 2, "--year needs a whole number"},
        {{"--set", "X001", "--user", "管理员", "--date", "2026-02-28", "login"},
         1,
         "登陆时间不准小于开账时间!\n开账时间:2026-3"},
        {{"--set", "X001", "--user", "管理员", "--password", "x", "login"}, 1, "请重新输入密码！"},
        {{"--set", "X009", "--user", "管理员", "login"}, 1, "数据库连接失败！"},
        {{"--format", "xml", "set", "list"}, 2, "unknown format"},
        {{"frobnicate"}, 2, "unknown command"},
    };
    for (const auto& c : cases) {
        auto r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.err;
        // find against npos, so each expected message may sit anywhere in stderr.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

TEST_F(CliTest, ChartListFiltersByLevel) {
    ASSERT_EQ(createSet("A", 2026, 1).code, 0);
    auto r = run({"--format", "csv", "--set", "X001", "--user", "管理员", "--date", "2026-01-05",
                  "chart", "list", "--level", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("1001,库存现金,1,借,1,KCXJ"), std::string::npos);
    EXPECT_NE(r.out.find("1602,累计折旧,1,贷,1"), std::string::npos);
    // --level 1 keeps 1001 and 1602 but drops the level-2 account 1002001.
    EXPECT_EQ(r.out.find("1002001"), std::string::npos);
}

TEST_F(CliTest, DeleteNeedsConfirmationAndAdministratorPassword) {
    ASSERT_EQ(createSet("A", 2026, 1).code, 0);
    // Without a terminal the confirmation takes its default answer, No, so the set's database file
    // stays.
    EXPECT_EQ(run({"set", "delete", "X001"}).code, 1);  // no terminal: the default answer is No
    EXPECT_TRUE(std::filesystem::exists(home_ / "data/X001.db"));
    auto ok = run({"set", "delete", "X001", "--yes"});
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_FALSE(std::filesystem::exists(home_ / "data/X001.db"));
    EXPECT_EQ(run({"--format", "csv", "set", "list"}).out, "code,name,current\n");
    // After X001 is deleted the next set still gets X002, so a deleted code is not reused.
    EXPECT_EQ(run({"set", "create", "--name", "B", "--year", "2026"}).out, "X002\n");
}

}  // namespace
}  // namespace chenglan::cli
