// voucher query of the command line: the conditions as flags, the listing,
// and bad flags refused with the flag named.

#include <algorithm>

#include "cli/cli_fixture.h"

namespace chenglan::cli {
namespace {

// Vouchers 1 and 2 fall in March and one falls on April 1st. Each is added with --yes. An empty
// debit or credit stands for zero.
class VoucherQueryCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("A", 2026, 3).code, 0);
        for (const auto& [date, lines] :
             std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"2026-03-01", {"1001,提现 100%,100,", "1002001,,,100"}},
                 {"2026-03-31", {"5001,收款,500,", "1001,付款,,500"}},
                 {"2026-04-01", {"1001,下月,7,", "5001,下月,,7"}}}) {
            std::vector<std::string> args{"voucher", "add", "--date", date, "--yes"};
            for (const auto& l : lines) args.insert(args.end(), {"--line", l});
            const auto r = admin(args);
            ASSERT_EQ(r.code, 0) << r.err;
        }
    }
    testing::CliResult query(std::vector<std::string> flags) {
        std::vector<std::string> args{"voucher", "query"};
        args.insert(args.end(), flags.begin(), flags.end());
        return admin(args);
    }
};

TEST_F(VoucherQueryCli, ConditionsAsFlags) {
    // The session's month by default: nothing of April 1st.
    auto r = query({});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "year,month,date,number,reviewed,posted,code,name,summary,debit,credit,qty_debit,"
              "qty_credit\n"
              "2026,3,2026-03-01,1,no,no,1001,库存现金,提现 100%,100.00,0.00,,\n"
              "2026,3,2026-03-01,1,no,no,1002001,银行存款/基本存款账户,,0.00,100.00,,\n"
              "2026,3,2026-03-31,2,no,no,5001,主营业务收入,收款,500.00,0.00,,\n"
              "2026,3,2026-03-31,2,no,no,1001,库存现金,付款,0.00,500.00,,\n");
    // Counts data rows as newlines minus the header row.
    auto lines = [](const testing::CliResult& res) {
        return static_cast<int>(std::count(res.out.begin(), res.out.end(), '\n')) - 1;
    };
    // A mnemonic for an account, a credit found by debit + credit, % taken literally.
    EXPECT_EQ(lines(query({"--from-account", "KCXJ", "--to-account", "1001"})), 2);
    // Only voucher 2's lines fall in the range. Its credit line matches because debit plus credit
    // is 500.
    EXPECT_EQ(lines(query({"--from-amount", "100.01", "--to-amount", "500"})), 2);
    // % matches only the summary that contains it, not every row.
    EXPECT_EQ(lines(query({"--summary", "%"})), 1);
    // With April included, number 1 matches March's voucher 1 and April's voucher 1, two lines
    // each.
    EXPECT_EQ(lines(query({"--to-date", "2026-04-01", "--from-number", "1", "--to-number", "1"})),
              4);
    ;
    EXPECT_EQ(lines(query({"--reviewed", "yes"})), 0);
    // All six lines are unposted once the range reaches April 30.
    EXPECT_EQ(lines(query({"--posted", "no", "--to-date", "2026-04-30"})), 6);
    // JSON prints the amount as a bare number with two decimals.
    r = query({"--format", "json", "--summary", "收款"});
    EXPECT_TRUE(testing::contains(r.out, "\"debit\": 500.00")) << r.out;
}

TEST_F(VoucherQueryCli, BadFlagsAreRefusedByName) {
    // February 30 is not a date. A from-date after the to-date is blamed on --from-date. --color
    // is not a flag of voucher query.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--from-date", "2026-02-30"}, "--from-date"},
        {{"--to-date", "tomorrow"}, "--to-date"},
        {{"--from-date", "2026-03-10", "--to-date", "2026-03-09"}, "--from-date"},
        {{"--from-amount", "1.005"}, "--from-amount"},
        {{"--to-amount", "abc"}, "--to-amount"},
        {{"--reviewed", "maybe"}, "--reviewed"},
        {{"--posted", "1"}, "--posted"},
        {{"--from-number", "x"}, "--from-number"},
        {{"--to-number", "-1"}, "--to-number"},
        {{"--color", "red"}, "--color"},
    };
    // Each bad flag must exit nonzero, name the flag on stderr and print nothing on stdout.
    for (const auto& [flags, named] : cases) {
        const auto r = query(flags);
        EXPECT_NE(r.code, 0) << named;
        EXPECT_TRUE(testing::contains(r.err, named)) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_F(VoucherQueryCli, NeedsTheQueryRight) {
    // An operator with no rights at all is refused the query. Help still lists the query's flags.
    ASSERT_EQ(admin({"operator", "add", "--name", "无权", "--rights", "none"}).code, 0);
    const auto r = inSet({"voucher", "query"}, "无权");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(testing::contains(r.err, "您没有使用授权")) << r.err;
    EXPECT_TRUE(testing::contains(admin({"voucher", "--help"}).out, "--from-account"));
}

}  // namespace
}  // namespace chenglan::cli
