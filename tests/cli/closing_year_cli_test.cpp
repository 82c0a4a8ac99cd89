// A small year kept on the command line alone: each month's vouchers
// imported, reviewed and posted, the profit carried forward and posted, the
// month closed; December's closing opens the next year. The next year's
// openings are checked against balances worked out here from the vouchers;
// reverse closing and closing again give the same rows; the shipped balance
// sheet and income statement fill for the year and agree with those sums.

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/shell/shipped_statements.h"

namespace chenglan::cli {
namespace {

using testing::centsOf;
using testing::CliResult;
using testing::contains;
using testing::csvFields;

struct Line {
    std::string code;
    std::int64_t debit = 0, credit = 0;
};

std::string money(std::int64_t cents) {
    return std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) +
           std::to_string(cents % 10);
}

class ClosingYearCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(run({"set", "create", "--name", "甲公司", "--year", "2026", "--month", "1",
                       "--same-reviewer", "yes"})
                      .code,
                  0);
    }

    // The month's business: capital in January, then purchases, sales for
    // cash and on credit, their cost, expenses, collections and cash drawn.
    std::string writeMonth(int month) {
        std::mt19937 random(static_cast<unsigned>(month));
        const auto amount = [&] { return 1000 + static_cast<std::int64_t>(random() % 500000); };
        std::vector<std::vector<Line>> vouchers;
        if (month == 1) vouchers.push_back({{"1002001", 50000000, 0}, {"3001", 0, 50000000}});
        for (int i = 0; i < 3; ++i) {
            const std::int64_t bought = amount(), sold = amount(), onCredit = amount(),
                               cost = amount() / 2, spent = amount() / 3, collected = amount() / 2;
            vouchers.push_back({{"1405", bought, 0}, {"2202", 0, bought}});
            vouchers.push_back(
                {{"1002001", sold, 0}, {"1122", onCredit, 0}, {"5001", 0, sold + onCredit}});
            vouchers.push_back({{"5401", cost, 0}, {"1405", 0, cost}});
            vouchers.push_back({{"5602001", spent, 0}, {"1001", 0, spent}});
            vouchers.push_back({{"1002001", collected, 0}, {"1122", 0, collected}});
            vouchers.push_back({{"1001", spent, 0}, {"1002001", 0, spent}});
            vouchers.push_back({{"2202", bought / 2, 0}, {"1002001", 0, bought / 2}});
        }
        const auto path = (home_ / ("month" + std::to_string(month) + ".csv")).string();
        std::ofstream out(path, std::ios::binary);
        out << "year,month,date,number,line,code,summary,debit,credit\n";
        int number = 0;
        for (const auto& v : vouchers) {
            ++number;
            int lineNo = 0;
            for (const Line& l : v) {
                lines_.push_back(l);
                out << "2026," << month << ",2026-" << (month < 10 ? "0" : "") << month << "-15,"
                    << number << "," << ++lineNo << "," << l.code << ",业务," << money(l.debit)
                    << "," << money(l.credit) << "\n";
            }
        }
        return path;
    }

    // Debits less credits of every line in the code's subtree.
    std::int64_t net(const std::string& code) const {
        std::int64_t sum = 0;
        for (const Line& l : lines_)
            if (l.code.starts_with(code)) sum += l.debit - l.credit;
        return sum;
    }
    std::int64_t sumOf(const std::string& code, bool debits) const {
        std::int64_t sum = 0;
        for (const Line& l : lines_)
            if (l.code.starts_with(code)) sum += debits ? l.debit : l.credit;
        return sum;
    }

    void expectOk(const CliResult& r, const std::string& what) {
        ASSERT_EQ(r.code, 0) << what << "\n" << r.out << r.err;
    }

    // The value of a statement cell as `statement show` works it out.
    std::int64_t shown(const std::string& statement, const std::string& keyName,
                       const std::string& period) {
        std::string cell;
        for (const auto& k : shippedKeyCells())
            if (k.statement == statement && k.name == keyName) cell = k.cell;
        EXPECT_FALSE(cell.empty()) << keyName;
        const auto r =
            admin({"statement", "show", statement, "--year", "2026", "--period", period});
        EXPECT_EQ(r.code, 0) << r.err;
        std::istringstream in(r.out);
        std::string line;
        while (std::getline(in, line)) {
            const auto f = csvFields(line);
            if (f.size() == 3 && f[1] + f[0] == cell) return centsOf(f[2]);
        }
        ADD_FAILURE() << keyName << " (" << cell << ") not shown:\n" << r.out;
        return 0;
    }

    std::vector<Line> lines_;
};

TEST_F(ClosingYearCli, TwelveMonthsClosedOpenTheNextYearWithTheirBalances) {
    for (int month = 1; month <= 12; ++month) {
        const std::string m = std::to_string(month);
        date_ = "2026-" + std::string(month < 10 ? "0" : "") + m + "-28";
        expectOk(admin({"voucher", "import", writeMonth(month)}), "import " + m);
        expectOk(admin({"voucher", "review", "--all"}), "review " + m);
        expectOk(admin({"voucher", "post", "--yes"}), "post " + m);
        // The profit of the month to 本年利润, by the automatic mode.
        const std::int64_t revenue = sumOf("5001", false) - sumOf("5001", true);
        const std::int64_t costs = net("5401") + net("5602");
        expectOk(admin({"carry-forward", "--mode", "auto", "--save", "--yes"}), "carry " + m);
        lines_.push_back({"5001", revenue, 0});
        lines_.push_back({"5401", 0, net("5401")});
        lines_.push_back({"5602001", 0, net("5602")});
        lines_.push_back({"3103", 0, revenue - costs});
        expectOk(admin({"voucher", "review", "--all"}), "review carry " + m);
        expectOk(admin({"voucher", "post", "--yes"}), "post carry " + m);
        expectOk(admin({"period", "close", "--yes"}), "close " + m);
    }
    EXPECT_EQ(net("5"), 0);

    // The statements of the year, filled before the next year's books open.
    date_ = "2027-01-05";
    EXPECT_EQ(shown("xq01", "资产总计/期末余额", "12月"),
              shown("xq01", "负债和所有者权益总计/期末余额", "12月"));
    EXPECT_EQ(shown("xq01", "资产总计/期末余额", "12月"), net("1"));
    EXPECT_EQ(shown("xq02", "净利润/本年累计金额", "全年"), -net("3103"));
    expectOk(admin({"statement", "fill", "xq01", "--year", "2026", "--period", "全年"}), "fill");
    expectOk(admin({"statement", "fill", "xq02", "--year", "2026", "--period", "全年"}), "fill");

    // The next year opens with every account's closing balance.
    const auto openings = [&] {
        return admin({"book", "balance", "--year", "2027", "--from", "1", "--to", "1"});
    };
    const CliResult first = openings();
    ASSERT_EQ(first.code, 0) << first.err;
    std::istringstream in(first.out);
    std::string line;
    std::getline(in, line);
    ASSERT_EQ(line, "code,name,level,qcjf,qcdf,bqjf,bqdf,bnjf,bndf,qmjf,qmdf");
    int accounts = 0;
    while (std::getline(in, line)) {
        const auto f = csvFields(line);
        if (f[2].empty()) continue;  // the grand total
        ++accounts;
        EXPECT_EQ(centsOf(f[3]) - centsOf(f[4]), net(f[0])) << line;
        EXPECT_EQ(centsOf(f[7]) + centsOf(f[8]), 0) << line;  // nothing moved yet
    }
    EXPECT_GT(accounts, 8);

    // Reopening December takes the next year back; closing again gives the same rows.
    expectOk(admin({"period", "reopen", "--yes"}), "reopen");
    date_ = "2026-12-28";
    const auto period = admin({"period", "list"});
    EXPECT_TRUE(contains(period.out, "2026-12,未结账")) << period.out;
    expectOk(admin({"period", "close", "--yes"}), "close again");
    date_ = "2027-01-05";
    EXPECT_EQ(openings().out, first.out);
}

}  // namespace
}  // namespace chenglan::cli
