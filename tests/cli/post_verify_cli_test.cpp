// The whole chain on the command line: a month of generated vouchers
// imported, reviewed and posted, the books verified clean against the
// vouchers; then a damaged figure is reported and repaired.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

using testing::centsOf;
using testing::contains;
using testing::csvFields;

class PostVerifyCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(run({"set", "create", "--name", "甲公司", "--year", "2026", "--month", "3",
                       "--same-reviewer", "yes"})
                      .code,
                  0);
    }
    // 120 vouchers of 2 to 4 lines over six detail accounts of several levels.
    std::string generateMonth() {
        const char* accounts[] = {"1001", "1002001", "1403", "5001", "5401", "222100101"};
        std::mt19937 random(3);
        const auto path = (home_ / "march.csv").string();
        std::ofstream out(path, std::ios::binary);
        out << "year,month,date,number,line,code,summary,debit,credit\n";
        for (int n = 1; n <= 120; ++n) {
            const int lines = 2 + static_cast<int>(random() % 3);
            const std::string date = "2026-03-" + std::to_string(10 + n % 18);
            std::int64_t total = 0;
            for (int l = 1; l < lines; ++l) {
                const std::int64_t cents = 1 + static_cast<std::int64_t>(random() % 900000);
                total += cents;
                const char* code = accounts[random() % 6];
                generated_.push_back({code, cents, 0});
                out << "2026,3," << date << "," << n << "," << l << "," << code << ",摘要,"
                    << cents / 100 << "." << cents % 100 / 10 << cents % 10 << ",0\n";
            }
            const char* code = accounts[random() % 6];
            generated_.push_back({code, 0, total});
            out << "2026,3," << date << "," << n << "," << lines << "," << code << ",摘要,0,"
                << total / 100 << "." << total % 100 / 10 << total % 10 << "\n";
        }
        return path;
    }
    // The generated lines, for figures worked out here from the input alone.
    struct Line {
        std::string code;
        std::int64_t debit, credit;
    };
    std::vector<Line> generated_;
    std::int64_t subtree(const std::string& code, bool debits) const {
        std::int64_t sum = 0;
        for (const Line& l : generated_)
            if (l.code.starts_with(code)) sum += debits ? l.debit : l.credit;
        return sum;
    }
    void sql(const std::string& statement) {
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        ASSERT_TRUE(opened.outcome.ok) << opened.outcome.message;
        opened.set->db.exec(statement);
    }
};

// The journal export read back by `ledger`: every account's balance, rolled
// up along its code path, agrees with the balance table.
TEST_F(PostVerifyCli, TheJournalExportBalancesAsTheBooksDo) {
    ASSERT_EQ(admin({"voucher", "import", generateMonth()}).code, 0);
    ASSERT_EQ(admin({"voucher", "review", "--all"}).code, 0);
    ASSERT_EQ(admin({"voucher", "post", "--yes"}).code, 0);
    const std::string journal = (home_ / "books.journal").string();
    auto r = admin({"voucher", "export", "--format", "ledger", "--out", journal});
    ASSERT_EQ(r.code, 0) << r.err;
    if (std::system("command -v ledger >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ledger is not installed";
    FILE* pipe = ::popen(("ledger -f '" + journal + "' bal --flat --no-total").c_str(), "r");
    ASSERT_TRUE(pipe);
    std::map<std::string, std::int64_t> ledgerTotals;  // every code on an account's path
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::istringstream in(buffer);
        std::string figure, commodity, account;
        in >> figure >> commodity >> account;
        std::erase(figure, ',');
        const std::int64_t total = centsOf(figure);
        std::replace(account.begin(), account.end(), ':', ',');
        for (const auto& code : csvFields(account)) ledgerTotals[code] += total;
    }
    ASSERT_EQ(::pclose(pipe), 0);
    ASSERT_FALSE(ledgerTotals.empty());
    std::istringstream balance(admin({"book", "balance"}).out);
    std::string line;
    std::getline(balance, line);
    while (std::getline(balance, line)) {
        const auto f = csvFields(line);
        if (f[2].empty()) continue;  // the grand total
        EXPECT_EQ(centsOf(f[9]) - centsOf(f[10]), ledgerTotals[f[0]]) << line;
    }
}

TEST_F(PostVerifyCli, APostedMonthVerifiesCleanAndADamagedFigureIsRepaired) {
    auto r = admin({"voucher", "import", generateMonth()});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(admin({"voucher", "review", "--all"}).code, 0);
    r = admin({"voucher", "post", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "2026-3 登帐")) << r.out;
    format_ = "";
    r = admin({"verify"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;

    // Every account of every level in the balance table and the trial
    // balance agrees with the sums of the generated lines of its subtree.
    format_ = "csv";
    std::istringstream balance(admin({"book", "balance"}).out);
    std::string line;
    std::getline(balance, line);
    ASSERT_EQ(line, "code,name,level,qcjf,qcdf,bqjf,bqdf,bnjf,bndf,qmjf,qmdf");
    int accounts = 0;
    while (std::getline(balance, line)) {
        const auto f = csvFields(line);
        if (f[2].empty()) continue;  // the grand total
        ++accounts;
        EXPECT_EQ(centsOf(f[5]), subtree(f[0], true)) << line;
        EXPECT_EQ(centsOf(f[6]), subtree(f[0], false)) << line;
        EXPECT_EQ(centsOf(f[9]) - centsOf(f[10]), subtree(f[0], true) - subtree(f[0], false))
            << line;
    }
    EXPECT_GT(accounts, 10);
    std::istringstream trial(admin({"book", "trial", "--level", "6"}).out);
    std::getline(trial, line);
    while (std::getline(trial, line)) {
        const auto f = csvFields(line);
        if (f[0] == "合计") {
            EXPECT_EQ(centsOf(f[4]), centsOf(f[5])) << line;  // the month's debits and credits
            continue;
        }
        EXPECT_EQ(centsOf(f[4]), subtree(f[0], true)) << line;
        EXPECT_EQ(centsOf(f[5]), subtree(f[0], false)) << line;
    }

    // One figure of a level-1 account goes wrong by a cent.
    sql("UPDATE accountcount SET df3 = df3 + 1 WHERE kjnf = 2026 AND itembm = '2221'");
    format_ = "csv";
    r = admin({"verify"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.out, "2026,3,2221,df3,")) << r.out;
    r = admin({"verify", "--repair", "--yes"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(admin({"verify"}).code, 0);

    // Reverse posting leaves every month figure at zero, and the books still agree.
    ASSERT_EQ(admin({"voucher", "unpost", "--yes"}).code, 0);
    EXPECT_EQ(admin({"verify"}).code, 0);
}

}  // namespace
}  // namespace chenglan::cli
