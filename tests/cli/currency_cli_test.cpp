// currency commands of the command line, in-process, on a temporary program
// folder.

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

// Every test starts from one set, X001, created for January 2026, with no currencies at first.
class CurrencyCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("A", 2026, 1).code, 0);
    }

    // Points an account of the chart at `currency`, as the account editor does.
    void useInAccount(const std::string& currency) {
        // Opens the set's database directly, bypassing the command line, so a currency can be in
        // use without any currency command.
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        ASSERT_TRUE(opened.outcome.ok) << opened.outcome.message;
        // Marks the account with the smallest code as foreign-currency (wbhs = 1) and names the
        // currency in wbmc through the ?1 parameter.
        opened.set->db.execute(
            "UPDATE iteminfo SET wbhs = 1, wbmc = ?1 WHERE itembm = (SELECT min(itembm) FROM "
            "iteminfo)",
            currency);
    }
};

TEST_F(CurrencyCli, AddUpdateAndList) {
    const auto empty = admin({"currency", "list"});
    ASSERT_EQ(empty.code, 0) << empty.err;
    EXPECT_EQ(empty.out, "name,rate\n");

    // A rate of -6.5 is listed as 6.500000, so the sign is dropped and rates print with six
    // decimals. O'Hare, added without a rate, lists as 0.000000.
    ASSERT_EQ(admin({"currency", "add", "--name", "USD", "--rate", "-6.5"}).code, 0);
    ASSERT_EQ(admin({"currency", "add", "--name", "O'Hare"}).code, 0);
    const auto dup = admin({"currency", "add", "--name", "USD", "--rate", "1"});
    EXPECT_EQ(dup.code, 1);
    // The duplicate is refused with exit 1 and exactly this line on stderr.
    EXPECT_EQ(dup.err, "币种名称重复,请重新输入。\n");
    EXPECT_EQ(admin({"currency", "list"}).out, "name,rate\nUSD,6.500000\nO'Hare,0.000000\n");

    // Only what is given changes; a rename keeps the rate.
    ASSERT_EQ(admin({"currency", "update", "USD", "--rate", "7.123457"}).code, 0);
    ASSERT_EQ(admin({"currency", "update", "USD", "--name", "美元"}).code, 0);
    ASSERT_EQ(admin({"currency", "update", "O'Hare", "--rate", "0.5"}).code, 0);
    // inSet already puts --format csv in front, so this later --format json decides the output.
    const auto json = admin({"--format", "json", "currency", "list"});  // the later --format wins
    EXPECT_NE(json.out.find(R"({"name": "美元", "rate": 7.123457})"), std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(R"({"name": "O'Hare", "rate": 0.500000})"), std::string::npos)
        << json.out;

    // Renaming onto a name that already exists is refused with the same duplicate message as add.
    const auto taken = admin({"currency", "update", "美元", "--name", "O'Hare"});
    EXPECT_EQ(taken.code, 1);
    EXPECT_EQ(taken.err, "币种名称重复,请重新输入。\n");
    EXPECT_EQ(admin({"currency", "update", "GBP", "--rate", "9"}).err, "币种不存在: GBP\n");
    // Nine characters against an eight-character limit.
    EXPECT_EQ(admin({"currency", "add", "--name", "ABCDEFGHI"}).err, "币种名称最多8个字符。\n");
}

TEST_F(CurrencyCli, DeleteAsksAndSparesUsedCurrencies) {
    ASSERT_EQ(admin({"currency", "add", "--name", "USD", "--rate", "7"}).code, 0);
    ASSERT_EQ(admin({"currency", "add", "--name", "HKD", "--rate", "0.9"}).code, 0);
    // USD is now in use by an account; HKD is not.
    useInAccount("USD");

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case refusals[] = {
        {{"currency", "delete", "USD", "--yes"}, "已使用不能删除。\n"},
        {{"currency", "delete", "HKD"}, "已取消，什么也没有改。\n"},  // the default is No
        {{"currency", "delete", "GBP", "--yes"}, "币种不存在: GBP\n"},
    };
    for (const auto& c : refusals) {
        const auto r = admin(c.args);
        EXPECT_EQ(r.code, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
    ASSERT_EQ(admin({"currency", "delete", "HKD", "--yes"}).code, 0);

    // The account follows a rename, so the currency stays in use under its new name.
    ASSERT_EQ(admin({"currency", "update", "USD", "--name", "美元"}).code, 0);
    // The rename changed the account's currency name too, so 美元 is still in use and cannot be
    // deleted.
    EXPECT_EQ(admin({"currency", "delete", "美元", "--yes"}).err, "已使用不能删除。\n");
    EXPECT_EQ(admin({"currency", "list"}).out, "name,rate\n美元,7.000000\n");
}

TEST_F(CurrencyCli, NeedsTheRightForBasicData) {
    // Operator 张三 with rights "1" lacks the right these commands check, so both list and add are
    // refused.
    ASSERT_EQ(admin({"operator", "add", "--name", "张三", "--rights", "1"}).code, 0);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"currency", "list"}, {"currency", "add", "--name", "USD"}}) {
        const auto r = inSet(args, "张三");
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "您没有使用授权！\n");
    }
    // The refused add by 张三 left the list empty.
    EXPECT_EQ(admin({"currency", "list"}).out, "name,rate\n");
}

TEST_F(CurrencyCli, BadInputIsAUsageError) {
    // Each case must exit 2 with the "chenglan-cli: " prefix. A rate with seven decimals is
    // rejected rather than rounded, and a ten-digit rate is refused.
    const std::vector<std::vector<std::string>> cases = {
        {"currency", "add"},
        {"currency", "add", "--name", "USD", "--rate", "abc"},
        {"currency", "add", "--name", "USD", "--rate", "1234567890"},
        {"currency", "add", "--name", "USD", "--rate", "7.1234567"},  // never rounded
        {"currency", "add", "--name", "USD", "extra"},
        {"currency", "update", "--rate", "1"},
        {"currency", "update", "USD"},
        {"currency", "update", "USD", "HKD", "--rate", "1"},
        {"currency", "delete"},
        {"currency", "list", "--bogus"},
        {"currency", "list", "extra"},
        {"currency", "frobnicate"},
        {"currency"},
    };
    for (const auto& c : cases) {
        const auto r = admin(c);
        EXPECT_EQ(r.code, 2) << c.back() << ": " << r.err;
        EXPECT_NE(r.err.find("chenglan-cli: "), std::string::npos) << r.err;
    }
    // None of the usage errors added a currency.
    EXPECT_EQ(admin({"currency", "list"}).out, "name,rate\n");

    // run() without --set: help needs no set or login.
    const auto help = run({"currency", "help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("currency update NAME [--name NEW] [--rate R]"), std::string::npos)
        << help.out;
}

}  // namespace
}  // namespace chenglan::cli
