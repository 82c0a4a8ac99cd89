// aux ledger on the command line: the sixteen ledgers as listings and files,
// the query's refusals with the dialog's messages, and bad options.

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/xlsx_reader_fixture.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

// March 2026, the set's first month. Partner 01 甲 with 0101 甲一 below it
// on 应收账款: an opening of 100.00 on 0101 and a posted debit of 50.00 to
// 0101 on 5 March, plus an unposted credit of 20.00 on 6 March.
class AuxLedgerCli : public testing::CliTest {
  protected:
    // Amounts are stored in cents: 10000 is the 100.00 opening, 5000 the 50.00 debit and 2000 the
    // 20.00 credit.
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("甲公司", 2026, 3).code, 0);
        ProgramHome home(home_);
        // The database is opened directly with the sets' key and closes when SetUp ends, before
        // any CLI run.
        Database db = Database::open(home.accountSetFile("X001"), AccountSets(home).key());
        // khhs = 1 turns on partner accounting for 1122. jzbz 1 marks the 5 March voucher as
        // posted; 0 leaves the 6 March one unposted.
        db.exec(
            "UPDATE iteminfo SET khhs = 1 WHERE itembm = '1122';"
            "INSERT INTO khbm (khbm, khmc, id, parent) VALUES ('01', '甲', 1, -1), "
            "('0101', '甲一', 2, 1);"
            "INSERT INTO khqc (kjnf, khbm, itembm, qcye) VALUES (2026, '0101', '1122', 10000);"
            "INSERT INTO account (kjnf, kjyf, rq, pzbh, pzfl, itembm, jfje, dfje, jzbz, pzzy, "
            "khbm) VALUES (2026, 3, '2026-03-05', 1, 1, '1122', 5000, 0, 1, '赊销', '0101'),"
            "(2026, 3, '2026-03-06', 2, 1, '1122', 0, 2000, 0, '收款', '0101');");
    }
    // Builds the partner ledger command; callers add only the options that differ.
    std::vector<std::string> ledger(std::vector<std::string> more) {
        std::vector<std::string> args{"aux", "ledger", "--dim", "partner"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

TEST_F(AuxLedgerCli, GeneralAndDetailLedgersListByCodeOrByAccount) {
    // Both 01 and its child 0101 show 100.00 + 50.00 = 150.00; the unposted credit is left out.
    const auto general = admin(ledger({}));
    ASSERT_EQ(general.code, 0) << general.err;
    EXPECT_EQ(general.out,
              "itembm,kmmc,yf,qcye,jfje,dfje,jhdmc,ye,hh,khbm,khmc\n"
              "1122,应收账款,3月,100.00,50.00,,借,150.00,0,01,甲\n"
              "1122,应收账款,3月,100.00,50.00,,借,150.00,0,0101,甲一\n");
    // --unposted takes in the 20.00 credit, leaving 150.00 − 20.00 = 130.00. --by account puts the
    // partner columns first and the account last.
    const auto unposted = admin(ledger({"--by", "account", "--code", "0101", "--unposted"}));
    EXPECT_EQ(unposted.out,
              "khbm,khmc,yf,qcye,jfje,dfje,jhdmc,ye,hh,itembm,kmmc\n"
              "0101,甲一,3月,100.00,50.00,20.00,借,130.00,0,1122,应收账款\n");
    // The detail ledger has an opening row dated the 1st, the posted voucher, and a month total
    // dated the 31st. Voucher 2 is unposted, so it does not show.
    const auto detail = admin(ledger({"--kind", "detail", "--code", "01", "--account", "1122"}));
    ASSERT_EQ(detail.code, 0) << detail.err;
    EXPECT_EQ(detail.out,
              "itembm,kmmc,rq,pzbh,pzzy,jfje,dfje,jhdmc,ye,khbm,khmc,kjnf,kjyf\n"
              "1122,应收账款,2026-03-01,,期初余额,,,借,100.00,01,甲,2026,\n"
              "1122,应收账款,2026-03-05,1,赊销,50.00,,借,150.00,01,甲,2026,3\n"
              "1122,应收账款,2026-03-31,,本月合计,50.00,0.00,借,150.00,01,甲,2026,\n");
}

TEST_F(AuxLedgerCli, LedgersGoToSpreadsheetsAndPdfThroughTheirLayouts) {
    const auto xlsx = home_ / "往来.xlsx";
    ASSERT_EQ(admin(ledger({"--format", "xlsx", "--out", xlsx.string()})).code, 0);
    // Only the layout's title and header cells are checked, not the rows.
    const auto sheet = chenglan::testing::readXlsxSheet(xlsx);
    EXPECT_EQ(sheet.text("B1"), "往来单位总账");
    EXPECT_EQ(sheet.text("A2"), "会计年度");
    EXPECT_EQ(sheet.text("B2"), "2026年");
    EXPECT_EQ(sheet.text("E2"), "3月--3月");
    const auto pdf = home_ / "往来.pdf";
    const auto r = admin(ledger({"--kind", "detail", "--by", "account", "--account", "1122",
                                 "--format", "pdf", "--out", pdf.string()}));
    ASSERT_EQ(r.code, 0) << r.err;
    // The PDF is checked only for being non-empty.
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

// An empty ledger lists only its header and says why on the error stream.
TEST_F(AuxLedgerCli, AnEmptyLedgerSaysWhy) {
    // No account has department accounting, so the listing is just its header and the reason, with
    // exit 0.
    const auto dept = admin({"aux", "ledger", "--dim", "dept"});
    ASSERT_EQ(dept.code, 0) << dept.err;
    EXPECT_EQ(dept.out, "itembm,kmmc,yf,qcye,jfje,dfje,jhdmc,ye,hh,bmbm,bmmc\n");
    EXPECT_EQ(dept.err, "没有设置部门核算的科目\n");
    // An unknown partner code is reported on the error stream.
    EXPECT_EQ(admin(ledger({"--code", "02"})).err, "往来单位编码02不存在\n");
    const auto full = admin(ledger({}));
    // A ledger with rows writes nothing to the error stream.
    EXPECT_EQ(full.err, "") << full.err;
}

TEST_F(AuxLedgerCli, QueriesOutsideTheSetsMonthsAndBadOptionsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The set opens in March 2026, so month 2 is before it. A general ledger may not end after
    // March, and a detail ledger may not start after it. The remaining cases are bad codes and
    // option values.
    for (const Case& c : std::vector<Case>{
             {{"--year", "2026", "--from", "2", "--to", "3"}, "起始月份不能小于开帐日期"},
             {{"--from", "3", "--to", "4"}, "终止月份不能大于当前会计月份"},
             {{"--kind", "detail", "--from", "4", "--to", "5"}, "起始月份不能大于当前会计月份"},
             {{"--code", "0'1"}, "--code takes letters and digits"},
             {{"--account", "11%"}, "account codes are digits"},
             {{"--kind", "journal"}, "--kind takes general|detail"},
             {{"--by", "month"}, "--by takes code|account"},
         }) {
        const auto r = admin(ledger(c.args));
        EXPECT_NE(r.code, 0) << c.message;
        EXPECT_TRUE(testing::contains(r.err, c.message)) << r.err;
    }
    // A detail ledger may end after the current month.
    EXPECT_EQ(admin(ledger({"--kind", "detail", "--from", "3", "--to", "5"})).code, 0);
    // --dim is required.
    const auto noDimension = admin({"aux", "ledger"});
    EXPECT_NE(noDimension.code, 0);
    EXPECT_TRUE(testing::contains(run({"aux", "ledger", "--help"}).out, "aux ledger --dim"));
}

}  // namespace
}  // namespace chenglan::cli
