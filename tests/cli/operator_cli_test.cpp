// operator and log commands of the command line, in-process, on a temporary
// program folder.

#include "cli/cli_fixture.h"

namespace chenglan::cli {
namespace {

using testing::contains;

// Every test starts from set "A", opening in January 2026, with the administrator as operator 1.
class OperatorCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("A", 2026, 1).code, 0);
    }
};

TEST_F(OperatorCli, AddListAndRightsAtTheNextLogin) {
    auto added =
        admin({"operator", "add", "--name", "张三", "--new-password", "123", "--rights", "1,2,5"});
    ASSERT_EQ(added.code, 0) << added.err;
    // The command prints the new operator's id; the administrator already holds 1.
    EXPECT_EQ(added.out, "2\n");

    auto list = admin({"operator", "list"});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_TRUE(contains(list.out, "id,name,has_password,rights\n1,管理员,no,会计凭证录入、修改;"));
    EXPECT_TRUE(
        contains(list.out,
                 "\n2,张三,yes,会计凭证录入、修改;会计凭证、帐本查询;科目汇总、试算平衡、丁字帐\n"))
        << list.out;

    // 张三 lacks 操作员授权 until it is granted, and the grant asks first.
    auto refused = inSet({"operator", "list"}, "张三", "123");
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(contains(refused.err, "您没有使用授权！")) << refused.err;
    // With --no the grant is answered No, exits with 1 and leaves the rights as they were.
    EXPECT_EQ(admin({"operator", "set-rights", "张三", "--rights", "15", "--no"}).code, 1);
    EXPECT_EQ(inSet({"operator", "list"}, "张三", "123").code, 1);
    auto granted = admin({"operator", "set-rights", "张三", "--rights", "15", "--yes"});
    ASSERT_EQ(granted.code, 0) << granted.err;
    auto now = inSet({"operator", "list"}, "张三", "123");
    EXPECT_EQ(now.code, 0) << now.err;
    // Right 15 replaces the earlier 1,2,5 rather than adding to them.
    EXPECT_TRUE(contains(now.out, "\n2,张三,yes,操作员授权\n")) << now.out;

    auto log = admin({"log", "filter", "--keyword", "权限"});
    // The change is logged under the operator who made it.
    EXPECT_TRUE(contains(log.out, ",管理员,用户权限更改:张三,")) << log.out;
}

TEST_F(OperatorCli, OwnPasswordChange) {
    ASSERT_EQ(admin({"operator", "add", "--name", "张三", "--new-password", "123"}).code, 0);
    // A wrong old password is refused with 1, and the password stays 123, as the next call logs in
    // with it.
    auto wrong = inSet({"operator", "passwd", "--old", "12", "--new", "456"}, "张三", "123");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_EQ(wrong.err, "原密码不对！\n");
    auto ok = inSet({"operator", "passwd", "--old", "123", "--new", "456"}, "张三", "123");
    ASSERT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(ok.out, "修该成功！\n");
    // After the change only the new password logs in.
    EXPECT_EQ(inSet({"login"}, "张三", "123").code, 1);
    EXPECT_EQ(inSet({"login"}, "张三", "456").code, 0);
}

TEST_F(OperatorCli, ClearPasswordAndDeleteNeedYesAndSpareTheAdministrator) {
    ASSERT_EQ(admin({"operator", "add", "--name", "张三", "--new-password", "123"}).code, 0);
    EXPECT_EQ(admin({"operator", "clear-password", "张三"}).code, 1);  // default No
    // The refused clearing left the password in place, so an empty one still fails to log in.
    EXPECT_EQ(inSet({"login"}, "张三", "").code, 1);
    ASSERT_EQ(admin({"operator", "clear-password", "张三", "--yes"}).code, 0);
    EXPECT_EQ(inSet({"login"}, "张三", "").code, 0);

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Each refusal exits with 1 and names its reason. The administrator can be neither deleted,
    // stripped of a password, nor given new rights, and a delete without --yes is cancelled.
    const Case refusals[] = {
        {{"operator", "delete", "管理员", "--yes"}, "管理员不能删除。"},
        {{"operator", "clear-password", "管理员", "--yes"}, "管理员密码不能取消。"},
        {{"operator", "set-rights", "管理员", "--rights", "none", "--yes"}, "管理员不能修改。"},
        {{"operator", "delete", "王五", "--yes"}, "操作员不存在: 王五"},
        {{"operator", "delete", "张三"}, "已取消"},
    };
    for (const auto& c : refusals) {
        auto r = admin(c.args);
        EXPECT_EQ(r.code, 1) << c.err;
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
    }
    // 张三 survived the cancelled delete, so only this call removes him.
    ASSERT_EQ(admin({"operator", "delete", "张三", "--yes"}).code, 0);
    EXPECT_FALSE(contains(admin({"operator", "list"}).out, "张三"));
}

TEST_F(OperatorCli, BadInputIsAUsageError) {
    ASSERT_EQ(admin({"operator", "add", "--name", "张三"}).code, 0);
    const std::vector<std::vector<std::string>> cases = {
        {"operator", "add", "--name", "x", "--rights", "18"},
        {"operator", "add", "--name", "x", "--rights", "1,,2"},
        {"operator", "add", "--name", "x", "--rights", "some"},
        {"operator", "add", "--name", "x", "--new-password", "1234567"},
        {"operator", "add"},
        {"operator", "set-rights", "--rights", "1"},
        {"operator", "set-rights", "张三"},
        {"operator", "passwd", "--old", "x"},
        {"operator", "list", "--bogus"},
        {"operator", "frobnicate"},
        {"operator"},
        {"log", "filter", "--from", "2026-13-01"},
        {"log", "filter", "--to", "yesterday"},
        {"log", "delete"},
        {"log", "purge"},
    };
    for (const auto& c : cases) {
        auto r = admin(c);
        // Each bad input exits with 2 and a message prefixed with the program's name.
        EXPECT_EQ(r.code, 2) << c.back() << ": " << r.err;
        EXPECT_TRUE(contains(r.err, "chenglan-cli: ")) << r.err;
    }
    // A name made only of blanks is refused with its own message.
    EXPECT_EQ(admin({"operator", "add", "--name", "  "}).err, "请输入姓名。\n");
    // Blanks alone are refused, never reported as a password that is not there.
    auto blank = admin({"operator", "add", "--name", "李四", "--new-password", "   "});
    EXPECT_EQ(blank.code, 1);
    EXPECT_EQ(blank.err, "密码不能只由空格组成。\n");
    // The refused add left no operator behind.
    EXPECT_FALSE(contains(admin({"operator", "list"}).out, "李四"));

    // Help needs no login, so run is used rather than admin.
    auto help = run({"operator", "help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(contains(help.out, "operator set-rights NAME")) << help.out;
    EXPECT_TRUE(contains(run({"log", "help"}).out, "log delete [same options]"));
}

TEST_F(OperatorCli, LogFilterAndDeleteWithQuotesAndPercent) {
    ASSERT_EQ(admin({"operator", "add", "--name", "O'Brien"}).code, 0);
    ASSERT_EQ(admin({"operator", "add", "--name", "100%"}).code, 0);

    // Keywords are matched literally: the quote in O'B finds only O'Brien's grant.
    auto quote = admin({"log", "filter", "--keyword", "O'B"});
    ASSERT_EQ(quote.code, 0) << quote.err;
    EXPECT_TRUE(contains(quote.out, "用户权限更改:O'Brien")) << quote.out;
    EXPECT_FALSE(contains(quote.out, "100%"));

    // % matches only the literal character, not every entry, so O'Brien's grant stays out.
    auto json = run({"--format", "json", "--set", "X001", "--user", "管理员", "--date",
                     "2026-03-02", "log", "filter", "--operator", "管理员", "--keyword", "%"});
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_TRUE(contains(json.out, R"("title": "用户权限更改:100%")")) << json.out;
    EXPECT_FALSE(contains(json.out, "O'Brien"));

    auto nobody = admin({"log", "filter", "--operator", "张三"});
    // No match prints only the csv header.
    EXPECT_EQ(nobody.out, "id,operator,title,time\n");

    auto del = admin({"log", "delete", "--keyword", "'"});
    ASSERT_EQ(del.code, 0) << del.err;
    // The output is the number of entries deleted, here only the one containing a quote.
    EXPECT_EQ(del.out, "1\n");
    EXPECT_FALSE(contains(admin({"log", "list"}).out, "O'Brien"));
    EXPECT_TRUE(contains(admin({"log", "list"}).out, "100%"));

    // Only the holder of 管理上机日志 may filter or delete.
    ASSERT_EQ(admin({"operator", "add", "--name", "李四", "--rights", "2"}).code, 0);
    // 李四 holds only right 2 and logs in with an empty password.
    auto refused = inSet({"log", "delete", "--keyword", "x"}, "李四", "");
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(contains(refused.err, "您没有使用授权！"));
}

}  // namespace
}  // namespace chenglan::cli
