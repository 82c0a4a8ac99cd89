/*
 * Checks the auxiliary ledgers of the department, project, partner and statistics dimensions
 * against figures worked by hand from rows the fixture writes into the tables. Rows become
 * space-joined text, so a failing comparison shows whole rows. Beyond the general and detail
 * ledgers it covers the tables and print sources built from their rows, an empty ledger's reasons,
 * the month checks on a query, SQL errors, and the code indexes. It ends with a generated year,
 * posted as the program does and checked against the balance table.
 */
#include "core/auxiliary/aux_ledger.h"

#include <fmt/format.h>

#include <map>
#include <optional>
#include <random>

#include "aux_ledger_fixture.h"
#include "core/auxiliary/aux_figures.h"
#include "core/books/balance_table.h"
#include "core/ledgerdb/print_sources.h"
#include "core/shell/account_set_info.h"
#include "core/vouchers/posting.h"

namespace chenglan::testing {
namespace {

constexpr Dimension kDept = Dimension::Department;

// Formats an amount through cellText, as the ledger tables show it; 100000 cents reads 1000.00.
std::string money(Money m) {
    return cellText(Cell{m});
}

// One line per row: code, account, block, month, opening, debit, credit, closing and side.
std::vector<std::string> text(const std::vector<AuxGeneralRow>& rows) {
    std::vector<std::string> out;
    for (const AuxGeneralRow& r : rows)
        out.push_back(fmt::format("{} {} {} {} {} {} {} {} {}", r.code, r.account, r.block, r.month,
                                  money(r.opening), money(r.debit), money(r.credit),
                                  money(r.closing), r.side));
    return out;
}

// Detail rows become code, account, date, voucher number, summary, debit, credit, running balance
// and side.
std::vector<std::string> text(const std::vector<AuxDetailRow>& rows) {
    std::vector<std::string> out;
    for (const AuxDetailRow& r : rows)
        out.push_back(fmt::format("{} {} {} {} {} {} {} {} {}", r.code, r.account, r.date,
                                  r.voucherNumber, r.summary, money(r.debit), money(r.credit),
                                  money(r.balance), r.side));
    return out;
}

// Departments 01 (with 0101 and 0102 below it) and 02; 管理费用 5602 with
// 办公费 5602001 and 差旅费 5602002, all three carrying departments.
// Openings: 0101 on 办公费 1000.00, 0102 on 差旅费 500.00.
// January: #1 办公费 0101 debit 200.00, #2 办公费 0101 credit 50.00.
// February: #3 差旅费 0102 debit 300.00, #4 办公费 0102 debit 80.00.
class DepartmentExample : public AuxLedgerTest {
  protected:
    void SetUp() override {
        AuxLedgerTest::SetUp();
        account("5602", "管理费用", kDept);
        account("5602001", "办公费", kDept);
        account("5602002", "差旅费", kDept);
        code(kDept, "01", "行政部");
        code(kDept, "0101", "行政一组");
        code(kDept, "0102", "行政二组");
        code(kDept, "02", "销售部");
        opening(kDept, "0101", "5602001", 100000);
        opening(kDept, "0102", "5602002", 50000);
        // Lines are {month, day, number, account, debit, credit, code}, with amounts in cents.
        put(kDept, {1, 5, 1, "5602001", 20000, 0, "0101"});
        put(kDept, {1, 20, 2, "5602001", 0, 5000, "0101"});
        put(kDept, {2, 10, 3, "5602002", 30000, 0, "0102"});
        put(kDept, {2, 15, 4, "5602001", 8000, 0, "0102"});
    }
    // Narrows the query to one code and one account.
    AuxLedgerQuery pair(int first, int last, const char* c, const char* a) {
        AuxLedgerQuery q = query(kDept, first, last);
        q.code = c;
        q.account = a;
        return q;
    }
};

TEST_F(DepartmentExample, GeneralLedgerSumsSubCodesAndSubAccountsBlockByBlock) {
    // 01 opens January on 1000.00 + 500.00 = 1500.00 from its two sub-codes, then moves 200.00 and
    // 50.00 to reach 1650.00; February adds 300.00 + 80.00 for 2030.00. Block 0 is the parent
    // account and 1, 2 its sub-accounts in order. A pair with nothing before February still has a
    // January row of zeros, marked 平.
    EXPECT_EQ(text(auxGeneralLedger(db(), query(kDept, 1, 2))),
              (std::vector<std::string>{
                  // 01 sums 0101 and 0102; 5602 sums its two sub-accounts.
                  "01 5602 0 1 1500.00 200.00 50.00 1650.00 借",
                  "01 5602 0 2 1650.00 380.00 0.00 2030.00 借",
                  "01 5602001 1 1 1000.00 200.00 50.00 1150.00 借",
                  "01 5602001 1 2 1150.00 80.00 0.00 1230.00 借",
                  "01 5602002 2 1 500.00 0.00 0.00 500.00 借",
                  "01 5602002 2 2 500.00 300.00 0.00 800.00 借",
                  "0101 5602 0 1 1000.00 200.00 50.00 1150.00 借",
                  "0101 5602 0 2 1150.00 0.00 0.00 1150.00 借",
                  "0101 5602001 1 1 1000.00 200.00 50.00 1150.00 借",
                  "0101 5602001 1 2 1150.00 0.00 0.00 1150.00 借",
                  // 0101 has nothing on 差旅费; 02 has nothing at all.
                  "0102 5602 0 1 500.00 0.00 0.00 500.00 借",
                  "0102 5602 0 2 500.00 380.00 0.00 880.00 借",
                  "0102 5602001 1 1 0.00 0.00 0.00 0.00 平",
                  "0102 5602001 1 2 0.00 80.00 0.00 80.00 借",
                  "0102 5602002 2 1 500.00 0.00 0.00 500.00 借",
                  "0102 5602002 2 2 500.00 300.00 0.00 800.00 借",
              }));
}

TEST_F(DepartmentExample, OneMonthOpensWithTheMonthsBeforeAndLaterLinesDoNotShowAPair) {
    // S = E = 2: one row per pair, opening = year opening + January.
    const auto february = text(auxGeneralLedger(db(), pair(2, 2, "01", "5602")));
    EXPECT_EQ(february, std::vector<std::string>{"01 5602 0 2 1650.00 380.00 0.00 2030.00 借"});
    // Up to January, 0102 on 办公费 (nothing before February) is absent;
    // 0102 on 5602 stays for its opening.
    AuxLedgerQuery january = query(kDept, 1, 1);
    january.code = "0102";
    // Blocks count the accounts a code shows, so without 办公费, 差旅费 becomes block 1.
    EXPECT_EQ(text(auxGeneralLedger(db(), january)),
              (std::vector<std::string>{"0102 5602 0 1 500.00 0.00 0.00 500.00 借",
                                        "0102 5602002 1 1 500.00 0.00 0.00 500.00 借"}));
}

TEST_F(DepartmentExample, DetailLedgerRunsParentBalancesOverTheLinesItsSumsCount) {
    // The detail opens on the first day of the start month and ends each month with a total on its
    // last day: 1500 + 200 = 1700, − 50 = 1650, + 300 = 1950, + 80 = 2030. The February-to-March
    // case opens on 1000 + 200 − 50 = 1150.
    EXPECT_EQ(text(auxDetailLedger(db(), pair(1, 2, "01", "5602"))),
              (std::vector<std::string>{
                  "01 5602 2026-01-01 0 期初余额 0.00 0.00 1500.00 借",
                  "01 5602 2026-01-05 1 凭证1 200.00 0.00 1700.00 借",
                  "01 5602 2026-01-20 2 凭证2 0.00 50.00 1650.00 借",
                  "01 5602 2026-01-31 0 本月合计 200.00 50.00 1650.00 借",
                  "01 5602 2026-02-10 3 凭证3 300.00 0.00 1950.00 借",
                  "01 5602 2026-02-15 4 凭证4 80.00 0.00 2030.00 借",
                  "01 5602 2026-02-28 0 本月合计 380.00 0.00 2030.00 借",
              }));
    // The first line after the start month: a zero total for the start month.
    EXPECT_EQ(text(auxDetailLedger(db(), pair(1, 2, "0102", "5602001"))),
              (std::vector<std::string>{
                  "0102 5602001 2026-01-01 0 期初余额 0.00 0.00 0.00 平",
                  "0102 5602001 2026-01-31 0 本月合计 0.00 0.00 0.00 平",
                  "0102 5602001 2026-02-15 4 凭证4 80.00 0.00 80.00 借",
                  "0102 5602001 2026-02-28 0 本月合计 80.00 0.00 80.00 借",
              }));
    // From February the opening carries January; a month without lines
    // still ends with its total, and nothing sums the year.
    EXPECT_EQ(text(auxDetailLedger(db(), pair(2, 3, "0101", "5602001"))),
              (std::vector<std::string>{
                  "0101 5602001 2026-02-01 0 期初余额 0.00 0.00 1150.00 借",
                  "0101 5602001 2026-02-28 0 本月合计 0.00 0.00 1150.00 借",
              }));
}

TEST_F(DepartmentExample, CancellingKeepsTheRowsOfThePairsDone) {
    std::vector<std::size_t> reported;
    // The callback gets the pairs done and the total, 4 codes × 3 accounts = 12. Returning false
    // cancels: of its two calls, the second, with one pair done, stops the run after 01 on 5602.
    const auto rows =
        auxGeneralLedger(db(), query(kDept, 1, 2), [&](std::size_t done, std::size_t total) {
            reported.push_back(total);
            return done < 1;  // after the first of 4 codes x 3 accounts
        });
    // Only the rows of the finished pair remain, both of its months.
    EXPECT_EQ(text(rows), (std::vector<std::string>{"01 5602 0 1 1500.00 200.00 50.00 1650.00 借",
                                                    "01 5602 0 2 1650.00 380.00 0.00 2030.00 借"}));
    EXPECT_EQ(reported, (std::vector<std::size_t>{12, 12}));
}

TEST_F(DepartmentExample, DetailLedgerOfEveryPairAgreesWithTheGeneralLedger) {
    const auto general = auxGeneralLedger(db(), query(kDept, 1, 2));
    const auto detail = auxDetailLedger(db(), query(kDept, 1, 2));
    // In each map the last row of a pair wins, so its year-end general closing is compared with
    // its last detail balance.
    std::map<std::pair<std::string, std::string>, std::string> closingG, closingD;
    for (const auto& r : general) closingG[{r.code, r.account}] = money(r.closing);
    for (const auto& r : detail) closingD[{r.code, r.account}] = money(r.balance);
    EXPECT_EQ(closingG, closingD);
    // There are eight pairs: 01 and 0102 on all three accounts, and 0101 on 5602 and 办公费.
    EXPECT_EQ(closingG.size(), 8u);
}

TEST_F(DepartmentExample, ByAccountTheSameRowsListTheCodeFirstWithNames) {
    AuxLedgerQuery q = query(kDept, 1, 2);
    // By account the columns run code, code name, month, opening, debit, credit, side and closing;
    // block, account code and account name follow.
    const DataTable t =
        auxGeneralLedgerData(db(), kDept, AuxLedgerView::ByAccount, auxGeneralLedger(db(), q));
    std::vector<std::string> captions;
    for (const auto& c : t.columns) captions.push_back(c.caption);
    EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 8),
              (std::vector<std::string>{"部门编码", "部门名称", "月份", "期初余额", "借方", "贷方",
                                        "方向", "期末余额"}));
    std::vector<std::string> first;
    for (const auto& cell : t.rows[0]) first.push_back(cellText(cell));
    EXPECT_EQ(first, (std::vector<std::string>{"01", "行政部", "1月", "1500.00", "200.00", "50.00",
                                               "借", "1650.00", "0", "5602", "管理费用"}));

    // By code the account comes first with its name second, and the department code moves to
    // column 9.
    const DataTable byCode =
        auxGeneralLedgerData(db(), kDept, AuxLedgerView::ByCode, auxGeneralLedger(db(), q));
    EXPECT_EQ(byCode.columns[0].name, "itembm");
    EXPECT_EQ(byCode.columns[1].caption, "科目名称");
    EXPECT_EQ(cellText(byCode.rows[0][1]), "管理费用");
    EXPECT_EQ(byCode.columnIndex("bmbm"), 9);

    const DataTable detail = auxDetailLedgerData(db(), kDept, AuxLedgerView::ByAccount,
                                                 auxDetailLedger(db(), pair(1, 2, "01", "5602")));
    captions.clear();
    for (const auto& c : detail.columns) captions.push_back(c.caption);
    EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 9),
              (std::vector<std::string>{"部门编码", "部门名称", "日期", "编号", "摘要", "借方金额",
                                        "贷方金额", "方向", "余额"}));
    std::vector<std::string> line;
    // Row 1 is the first voucher line after the opening. Its zero credit shows as an empty cell,
    // and year and month close the row.
    for (const auto& cell : detail.rows[1]) line.push_back(cellText(cell));
    EXPECT_EQ(line,
              (std::vector<std::string>{"01", "行政部", "2026-01-05", "1", "凭证1", "200.00", "",
                                        "借", "1700.00", "5602", "管理费用", "2026", "1"}));
}

TEST_F(AuxLedgerTest, OpeningWithoutLinesShowsEveryMonthAndBalancesShowTheirSide) {
    account("1122", "应收账款", Dimension::Partner);
    account("2202", "应付账款", Dimension::Partner, false);
    code(Dimension::Partner, "01", "甲");
    code(Dimension::Partner, "02", "乙");
    opening(Dimension::Partner, "01", "1122", 12345);
    // A debit-side account in credit shows a negative balance with 借; a
    // credit-side account moved to zero shows 平.
    put(Dimension::Partner, {1, 3, 1, "1122", 0, 30000, "02"});
    put(Dimension::Partner, {1, 4, 2, "2202", 0, 7000, "02"});
    put(Dimension::Partner, {2, 4, 1, "2202", 7000, 0, "02"});
    // 01 has only an opening, yet each month 1 to 3 gets a row. 1122 is debit-side, so 02's 300.00
    // credit reads −300.00 借. 2202 is credit-side, so its 70.00 credit reads 70.00 贷, and
    // February's 70.00 debit brings it to 0.00 平, which March keeps.
    EXPECT_EQ(text(auxGeneralLedger(db(), query(Dimension::Partner, 1, 3))),
              (std::vector<std::string>{
                  "01 1122 0 1 123.45 0.00 0.00 123.45 借",
                  "01 1122 0 2 123.45 0.00 0.00 123.45 借",
                  "01 1122 0 3 123.45 0.00 0.00 123.45 借",
                  "02 1122 0 1 0.00 0.00 300.00 -300.00 借",
                  "02 1122 0 2 -300.00 0.00 0.00 -300.00 借",
                  "02 1122 0 3 -300.00 0.00 0.00 -300.00 借",
                  "02 2202 1 1 0.00 0.00 70.00 70.00 贷",
                  "02 2202 1 2 70.00 70.00 0.00 0.00 平",
                  "02 2202 1 3 0.00 0.00 0.00 0.00 平",
              }));
}

TEST_F(AuxLedgerTest, ProjectsMatchTheirCodeExactly) {
    const Dimension p = Dimension::Project;
    account("5001", "主营业务收入", p, false);
    code(p, "01", "一号工程");
    code(p, "0101", "一号工程附属");
    opening(p, "0101", "5001", 1000);
    put(p, {1, 2, 1, "5001", 0, 5000, "0101"});
    put(p, {1, 3, 2, "5001", 0, 2000, "01"});
    // Unlike departments, project 01 does not take in 0101: 01 shows only its own 20.00, while
    // 0101 shows its 10.00 opening plus 50.00 = 60.00.
    EXPECT_EQ(text(auxGeneralLedger(db(), query(p, 1, 1))),
              (std::vector<std::string>{"01 5001 0 1 0.00 0.00 20.00 20.00 贷",
                                        "0101 5001 0 1 10.00 0.00 50.00 60.00 贷"}));
    AuxLedgerQuery q = query(p, 1, 1);
    q.code = "01";
    // The detail of 01 holds only voucher 2, not the line on 0101.
    EXPECT_EQ(text(auxDetailLedger(db(), q)),
              (std::vector<std::string>{"01 5001 2026-01-01 0 期初余额 0.00 0.00 0.00 平",
                                        "01 5001 2026-01-03 2 凭证2 0.00 20.00 20.00 贷",
                                        "01 5001 2026-01-31 0 本月合计 0.00 20.00 20.00 贷"}));
}

TEST_F(AuxLedgerTest, UnpostedLinesCountOnlyWhenAskedForInBalancesAndRows) {
    const Dimension s = Dimension::Statistics;
    account("1122", "应收账款", s);
    code(s, "01", "华东");
    put(s, {1, 2, 1, "1122", 10000, 0, "01"});
    put(s, {2, 2, 1, "1122", 4000, 0, "01", false});
    put(s, {3, 2, 1, "1122", 0, 1000, "01", false});
    AuxLedgerQuery q = query(s, 2, 3);
    // Without unposted lines, the opening is January's posted 100.00, and February and March have
    // no movement.
    EXPECT_EQ(text(auxGeneralLedger(db(), q)),
              (std::vector<std::string>{"01 1122 0 2 100.00 0.00 0.00 100.00 借",
                                        "01 1122 0 3 100.00 0.00 0.00 100.00 借"}));
    EXPECT_EQ(text(auxDetailLedger(db(), q)),
              (std::vector<std::string>{"01 1122 2026-02-01 0 期初余额 0.00 0.00 100.00 借",
                                        "01 1122 2026-02-28 0 本月合计 0.00 0.00 100.00 借"}));
    q.includeUnposted = true;
    // With unposted lines, February adds 40.00 to reach 140.00 and March takes off 10.00 to leave
    // 130.00; the detail lists the same lines.
    EXPECT_EQ(text(auxGeneralLedger(db(), q)),
              (std::vector<std::string>{"01 1122 0 2 100.00 40.00 0.00 140.00 借",
                                        "01 1122 0 3 140.00 0.00 10.00 130.00 借"}));
    EXPECT_EQ(text(auxDetailLedger(db(), q)),
              (std::vector<std::string>{"01 1122 2026-02-01 0 期初余额 0.00 0.00 100.00 借",
                                        "01 1122 2026-02-02 1 凭证1 40.00 0.00 140.00 借",
                                        "01 1122 2026-02-28 0 本月合计 40.00 0.00 140.00 借",
                                        "01 1122 2026-03-02 1 凭证1 0.00 10.00 130.00 借",
                                        "01 1122 2026-03-31 0 本月合计 0.00 10.00 130.00 借"}));
    // Only unposted lines before the end: the pair is absent without them.
    AuxLedgerQuery later = query(s, 1, 3);
    // With no opening written, no posted figure remains for the pair.
    db().exec("UPDATE account SET jzbz = 0");
    EXPECT_TRUE(auxGeneralLedger(db(), later).empty());
    EXPECT_TRUE(auxDetailLedger(db(), later).empty());
}

// An empty ledger says what is missing, step by step as the set is built up.
TEST_F(AuxLedgerTest, AnEmptyLedgerSaysWhyItIsEmpty) {
    // Runs a query that must come back empty and returns its reason; each step below supplies what
    // the previous reason said was missing.
    const auto reason = [&](Dimension d, std::optional<std::string> account = {},
                            std::optional<std::string> code = {}) {
        AuxLedgerQuery q = query(d, 1, 3);
        q.account = std::move(account);
        q.code = std::move(code);
        EXPECT_TRUE(auxGeneralLedger(db(), q).empty());
        return auxLedgerEmptyReason(db(), q);
    };
    EXPECT_EQ(reason(Dimension::Department), "没有设置部门核算的科目");
    EXPECT_EQ(reason(Dimension::Partner), "没有设置往来单位核算的科目");
    account("5602001", "管理人员工资", Dimension::Department);
    EXPECT_EQ(reason(Dimension::Department), "还没有部门编码");
    code(Dimension::Department, "01", "管理部");
    // An account filter not set for the dimension, or a code absent from the dictionary, is named
    // in the reason.
    EXPECT_EQ(reason(Dimension::Department, "1001"), "科目1001没有设置部门核算");
    EXPECT_EQ(reason(Dimension::Department, {}, "02"), "部门编码02不存在");
    EXPECT_EQ(reason(Dimension::Department), "所选期间没有部门核算的余额和发生额");
    put(Dimension::Department, {4, 1, 1, "5602001", 1000, 0, "01"});  // after the period
    EXPECT_EQ(reason(Dimension::Department), "所选期间没有部门核算的余额和发生额");
    EXPECT_EQ(reason(Dimension::Project), "没有设置项目核算的科目");
}

TEST_F(AuxLedgerTest, QueriesAreCheckedAgainstTheSetsFirstAndCurrentMonth) {
    // The set starts in March 2026 (qykjnf, qykjyf), and its current month is June (kjnf, kjyf).
    db().execute("UPDATE ztxx SET qykjnf = 2026, qykjyf = 3, kjnf = 2026, kjyf = 6");
    struct Case {
        int first, last;
        AuxLedgerKind kind;
        std::optional<std::string> message;
    };
    const AuxLedgerKind G = AuxLedgerKind::General, D = AuxLedgerKind::Detail;
    // Starting before March is refused for both kinds. Ending after June is refused for the
    // general ledger but allowed for the detail, which is refused when it starts after June.
    for (const Case& c : std::vector<Case>{{2, 4, G, "起始月份不能小于开帐日期"},
                                           {2, 4, D, "起始月份不能小于开帐日期"},
                                           {3, 7, G, "终止月份不能大于当前会计月份"},
                                           {3, 7, D, std::nullopt},
                                           {7, 8, D, "起始月份不能大于当前会计月份"},
                                           {3, 6, G, std::nullopt}}) {
        EXPECT_EQ(checkAuxLedgerQuery(db(), query(kDept, c.first, c.last), c.kind), c.message)
            << c.first << ".." << c.last;
        // The check gives the same answer from the database as from the set information read from
        // it.
        EXPECT_EQ(
            checkAuxLedgerQuery(readAccountSetInfo(db()), query(kDept, c.first, c.last), c.kind),
            c.message);
    }
}

TEST_F(AuxLedgerTest, AnSqlErrorIsReportedNotReadAsZero) {
    account("1122", "应收账款", kDept);
    code(kDept, "01", "行政部");
    opening(kDept, "01", "1122", 100);
    // Dropping the department opening table makes the reads fail, and the ledgers must throw
    // DbError rather than count the opening as 0.
    db().exec("DROP TABLE bmqc");
    EXPECT_THROW(auxGeneralLedger(db(), query(kDept, 1, 1)), DbError);
    EXPECT_THROW(auxDetailLedger(db(), query(kDept, 1, 1)), DbError);
}

TEST_F(AuxLedgerTest, ACodeIsMatchedAsTextNeverAsAPattern) {
    account("1122", "应收账款", kDept);
    code(kDept, "0%", "百分号");
    code(kDept, "01", "行政部");
    put(kDept, {1, 2, 1, "1122", 100, 0, "01"});
    // The 1.00 is on 01 and the 2.00 on 0%1, which begins with 0% as text.
    put(kDept, {1, 3, 2, "1122", 200, 0, "0%1"});
    for (const char* c : {"0%", "0'"}) {
        AuxLedgerQuery q = query(kDept, 1, 1);
        q.code = c;
        const auto rows = auxGeneralLedger(db(), q);
        // 0% matches 0%1 by its text prefix, never 01 as a LIKE pattern would; 0' matches nothing,
        // and its quote does not break the query.
        ASSERT_EQ(rows.size(), c[1] == '%' ? 1u : 0u) << c;
        if (!rows.empty()) {
            EXPECT_EQ(money(rows[0].debit), "2.00");
        }
        // The detail has three rows: the opening, the line and the month's total.
        EXPECT_EQ(auxDetailLedger(db(), q).size(), c[1] == '%' ? 3u : 0u) << c;
    }
}

TEST_F(AuxLedgerTest, TheCodeColumnsAreIndexedAndTheLedgersReadTheirIndex) {
    // Each code column of the account table has its own index, named ix_account_ plus the column.
    for (const char* column : {"bmbm", "xmbm", "khbm", "tjbm"})
        EXPECT_EQ(db().queryInt("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                "name = ?",
                                std::string("ix_account_") + column),
                  1)
            << column;
    // An older file gets them when it is opened.
    db().exec("DROP INDEX ix_account_khbm");
    // The set is closed, then opened again from its code, and the open rebuilds the dropped index.
    set_.reset();
    set_.emplace(openSet(code_));
    EXPECT_EQ(db().queryInt("SELECT count(*) FROM sqlite_master WHERE name = 'ix_account_khbm'"),
              1);
    // Every query of the ledgers reads it, whether limited to a code or not.
    for (const bool oneCode : {false, true}) {
        AuxLedgerQuery q = query(Dimension::Partner, 1, 12);
        if (oneCode) q.code = "01";
        const DimensionInfo& info = dimensionInfo(Dimension::Partner);
        // Column 3 of EXPLAIN QUERY PLAN holds each step's detail. Both the movement query and the
        // line query must search the partner index with the year as its leading equality.
        for (const std::string& sql : {auxMovementSql(info, q), auxLineSql(info, q)}) {
            Statement plan = db().prepare("EXPLAIN QUERY PLAN " + sql);
            std::string details;
            while (plan.step()) details += plan.text(3) + "\n";
            EXPECT_NE(details.find("INDEX ix_account_khbm (kjnf=?"), std::string::npos)
                << sql << "\n"
                << details;
        }
    }
}

TEST(AuxLedgerPrintSources, EveryLedgerHasItsKeyColumnsAndMenuCommand) {
    // Four dimensions, each with general and detail ledgers by code and by account, give 16 print
    // keys, each with its menu command.
    const std::vector<std::pair<const char*, const char*>> expected{
        {"bmzz", "部门总帐"},       {"bmmx", "部门明细"},           {"bmkmzz", "部门科目总帐"},
        {"bmkmmx", "部门科目明细"}, {"xmzz", "项目总帐"},           {"xmmx", "项目明细"},
        {"xmkmzz", "项目科目总帐"}, {"xmkmmx", "项目科目明细"},     {"khzz", "往来单位总账"},
        {"khmx", "往来单位明细"},   {"khkmzz", "往来单位科目总账"}, {"khkmmx", "往来单位科目明细"},
        {"tjzz", "统计总账"},       {"tjmx", "统计明细"},           {"tjkmzz", "统计科目总账"},
        {"tjkmmx", "统计科目明细"}};
    for (const auto& [key, menu] : expected) {
        const PrintSource* s = findPrintSource(key);
        ASSERT_NE(s, nullptr) << key;
        EXPECT_EQ(s->menuCommand, menu);
        const ReportLayout layout = s->readyLayout();
        // General layouts, whose keys end in zz, have 8 columns and detail layouts 9, and no
        // column is summed.
        EXPECT_EQ(layout.columns.size(), std::string(key).ends_with("zz") ? 8u : 9u) << key;
        for (const auto& c : layout.columns) EXPECT_FALSE(c.sum) << key << " " << c.field;
    }
    EXPECT_EQ(findPrintSource("khkmmx")->columns[0].caption, "往来单位编码");
    // The partner general ledger by account uses khkmzz with header label 科目, while the project
    // detail by code uses 项目.
    const AuxLedgerSource& partnerByAccount =
        auxLedgerSource(Dimension::Partner, AuxLedgerKind::General, AuxLedgerView::ByAccount);
    EXPECT_EQ(partnerByAccount.key, "khkmzz");
    EXPECT_EQ(partnerByAccount.headerLabel, "科目");
    EXPECT_EQ(auxLedgerSource(Dimension::Project, AuxLedgerKind::Detail, AuxLedgerView::ByCode)
                  .headerLabel,
              "项目");
    EXPECT_EQ(findPrintSource("tjmx")->columns[0].caption, "科目编码");
}

TEST_F(AuxLedgerTest, EveryLedgerGetsItsReadyLayoutInTheSet) {
    // A new set already stores the ready layout of each sampled key under the report name 系统提供模板.
    EXPECT_EQ(db().queryInt("SELECT count(*) FROM report WHERE form IN ('bmzz', 'xmkmmx', "
                            "'khmx', 'tjkmzz') AND reportname = '系统提供模板'"),
              4);
}

// A year of vouchers with partner codes on 应收账款 and 应付账款 sub-accounts,
// saved and posted as the program does: the partner ledger's closing balances
// of the leaf codes add up to each account's balance in the books.
TEST_F(AuxLedgerTest, PartnerBalancesOfAGeneratedYearAddUpToTheBooks) {
    const Dimension k = Dimension::Partner;
    account("1122", "应收账款", k);
    account("1122001", "货款", k);
    account("2202", "应付账款", k, false);
    account("2202001", "货款", k, false);
    // Only codes without sub-codes carry lines, so summing them never counts a parent twice.
    const std::vector<std::string> leaves{"0101", "0102", "0201", "03"};
    for (const char* c : {"01", "0101", "0102", "02", "0201", "03"})
        code(k, c, "单位" + std::string(c));
    // Holds the expected balance in cents for each (account, code), positive on the account's own
    // side.
    std::map<std::pair<std::string, std::string>, std::int64_t> expected;  // (account, code)
    const auto setOpening = [&](const std::string& account, const std::string& c,
                                std::int64_t cents) {
        opening(k, c, account, cents);
        expected[{account, c}] += cents;
        // The opening also goes into the book balances of the sub-account and its four-character
        // parent, so the books and the ledger open alike.
        for (const std::string& a : {account, account.substr(0, 4)}) {
            db().execute("INSERT OR IGNORE INTO accountcount (kjnf, itembm) VALUES (?, ?)", kYear,
                         a);
            db().execute("UPDATE accountcount SET ncye = ncye + ? WHERE kjnf = ? AND itembm = ?",
                         cents, kYear, a);
        }
    };
    setOpening("1122001", "0101", 50000);
    setOpening("2202001", "03", 20000);

    // The fixed seed of 12 makes every run generate the same 300 vouchers.
    std::mt19937 random(12);
    int lines = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int number = 1; number <= 25; ++number) {
            const std::string c = leaves[random() % leaves.size()];
            // increase holds for two of the three remainders, so most entries grow the balance.
            const bool receivable = random() % 2 == 0, increase = random() % 3 != 0;
            // Amounts run from 100 to 1000099 cents.
            const std::int64_t cents = 100 + static_cast<std::int64_t>(random() % 1000000);
            const std::string a = receivable ? "1122001" : "2202001";
            const std::string other = receivable ? "5001" : "1403";
            // A receivable grows by a debit, a payable by a credit.
            const bool debit = receivable == increase;
            const std::int64_t d = debit ? cents : 0, cr = debit ? 0 : cents;
            // Each voucher is two balanced, unposted lines: the partner line on the sub-account,
            // and its opposite on 5001 or 1403 with no code.
            put(k, {month, 1 + number, number, a, d, cr, c, false});
            put(k, {month, 1 + number, number, other, cr, d, "", false});
            // receivable == debit holds exactly when the entry grows the account's own side: a
            // receivable debit or a payable credit.
            expected[{a, c}] += receivable == debit ? cents : -cents;
            lines += 2;
        }
        // Each month is posted after its 25 vouchers are written, so the year's lines reach the
        // books month by month.
        PostingContext posting{db(), "李四", kYear, month, true, CodeStructure::read(db()), {}};
        const PostingResult posted = postMonth(posting);
        ASSERT_TRUE(posted.done()) << posted.outcome.message << posted.detail;
    }
    // 12 months × 25 vouchers × 2 lines = 600.
    ASSERT_EQ(lines, 600);

    const auto rows = auxGeneralLedger(db(), query(k, 1, 12));
    std::map<std::pair<std::string, std::string>, std::int64_t> ledger;
    std::map<std::string, std::int64_t> leafSums;
    for (const auto& r : rows) {
        // Only December rows are kept, since their closing is the year-end balance.
        if (r.month != 12) continue;
        ledger[{r.account, r.code}] = r.closing.cents();
        if (std::find(leaves.begin(), leaves.end(), r.code) != leaves.end())
            leafSums[r.account] += r.closing.cents();
    }
    for (const auto& [key, cents] : expected)
        EXPECT_EQ(ledger[key], cents) << key.first << " " << key.second;
    // Parent codes sum their children; 03 stands alone.
    const std::int64_t parent = expected[{"1122001", "0101"}] + expected[{"1122001", "0102"}];
    // 01 on 1122 sums both of its sub-codes over the sub-account 1122001.
    EXPECT_EQ(ledger[std::make_pair(std::string("1122"), std::string("01"))], parent);

    // Builds the books' balance table for months 1 to 12, with 1122 and 2202 as the code range.
    const BalanceTable books = buildBalanceTable(db(), readAccountSetInfo(db()),
                                                 {{kYear, 1, 12}, "1122", "2202", true, false});
    ASSERT_FALSE(books.refusal) << *books.refusal;
    std::map<std::string, std::int64_t> bookBalances;
    for (const BalanceRecord& r : books.rows)
        bookBalances[r.code] = (r.closingDebit - r.closingCredit).cents();
    for (const char* a : {"1122", "1122001"}) EXPECT_EQ(leafSums[a], bookBalances[a]) << a;
    for (const char* a : {"2202", "2202001"}) EXPECT_EQ(leafSums[a], -bookBalances[a]) << a;
    // 1122 has one sub-account here, so its leaf sum equals the expected balances of 1122001.
    std::int64_t ownReceivable = 0;
    for (const auto& [key, cents] : expected)
        if (key.first == "1122001") ownReceivable += cents;
    EXPECT_EQ(leafSums["1122"], ownReceivable);
}

}  // namespace
}  // namespace chenglan::testing
