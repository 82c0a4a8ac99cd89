// Vouchers from and to CSV: every fault names its CSV line and stores
// nothing; export then import gives the same file back.

#include "core/vouchers/voucher_csv.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/shell/operation_log.h"
#include "core/vouchers/csv.h"
#include "voucher_fixture.h"

namespace chenglan::testing {
namespace {

// The nine columns most cases use. A row with a different number of fields is refused against this
// header.
const std::string kHeader = "year,month,date,number,line,code,summary,debit,credit\n";

class VoucherCsv : public VoucherTest {
  protected:
    VoucherImportResult import(const std::string& csv, bool renumber = false,
                               const Asker& ask = {}) {
        std::istringstream in(csv);
        // An empty Asker falls back to yes_, so callers pass one only to answer differently.
        return importVouchersCsv(ctx(), in, {renumber, "t.csv"}, ask ? ask : yes_);
    }
    // Year and month of 0 export every month. The round trip below compares one export covering
    // both March and December with the whole file.
    std::string exported(int year = 0, int month = 0) {
        std::ostringstream out;
        exportVouchersCsv(db(), year, month, out);
        return out.str();
    }
};

TEST_F(VoucherCsv, BadInputNamesTheLineAndStoresNothing) {
    const std::string good =
        "2026,3,2026-03-05,1,1,1001,收款,100,0\n"
        "2026,3,2026-03-05,1,2,5001,收款,0,100\n";
    struct Case {
        std::string csv;
        std::string message;
    };
    const std::string kilo(1000, 'x');
    const Case cases[] = {
        {"year,month,date,number,line,code,summary,debit\n" + good, "CSV第1行: 缺少列 credit"},
        {"year,month,date,number,line,code,summary,debit,credit,color\n",
         "CSV第1行: 未知的列名 \"color\""},
        {kHeader + good + "2026,3,2026-03-05,2,1,1002,x,5,0\n2026,3,2026-03-05,2,2,5001,x,0,5\n",
         "CSV第4行: 第1行 必须是明细科目"},
        {kHeader + good + "2026,3,2026-03-05,2,1,9999,x,5,0\n2026,3,2026-03-05,2,2,5001,x,0,5\n",
         "CSV第4行: 第1行 必须是明细科目"},
        {kHeader + good + "2026,3,2026-03-05,2,1,1001,x,5,0\n2026,3,2026-03-05,2,2,5001,x,0,4.99\n",
         "CSV第4行: 借方和贷方金额不平"},
        {kHeader + "2026,3,2026-03-05,1,1,1001,x,1.005,0\n",
         "CSV第2行: debit \"1.005\": 金额最多两位小数"},
        {kHeader + "2026,3,2026-03-05,1,1,1001,x,99999999999999999,0\n",
         "CSV第2行: debit \"99999999999999999\": 金额的整数部分最多13位"},
        {kHeader + "2026,3,2026-03-05,1,1,1001,x,12a,0\n", "CSV第2行: debit \"12a\": 金额无效"},
        {kHeader + "2026,3,2026-02-30,1,1,1001,x,1,0\n",
         "CSV第2行: 日期无效: \"2026-02-30\"，应为YYYY-MM-DD"},
        {kHeader + "2026,3,2026-04-01,1,1,1001,x,1,0\n", "CSV第2行: 日期2026-04-01不在2026年3月"},
        {kHeader + "2026,2,2026-02-01,1,1,1001,x,1,0\n2026,2,2026-02-01,1,2,5001,x,0,1\n",
         "CSV第2行: 不能录入当前会计月份之前的凭证"},
        {kHeader + "2026,3,2026-03-05,1,1,1001,x,1,0\n2026,3,2026-03-05,1,1,5001,x,0,1\n",
         "CSV第3行: 行号1重复(第2行已用)"},
        {kHeader + "2026,3,2026-03-05,1,1,1001,x,1,0\n2026,3,2026-03-06,1,2,5001,x,0,1\n",
         "CSV第3行: 同一凭证的日期不一致: 2026-03-06 与 2026-03-05"},
        {kHeader + "2026,3,2026-03-05,1,1,1001,\xC3\x28,1,0\n",
         "CSV第2行: summary列不是有效的UTF-8文字"},
        {kHeader + good + "2026,3,2026-03-05,2,1,1001,x,1,0\n2026,3,2026-03-05,2,2,5001,x,0,1\n" +
             "2026,3,2026-03-05,1,3,5001,x,0,1\n",
         "CSV第6行: 凭证2026-3-1的行必须相邻"},
        {kHeader + "2026,3,2026-03-05,1,1,1001,\"open,1,0\n", "CSV第2行: 引号没有结束"},
        {kHeader + "2026,3,2026-03-05,1,1,1001,x,1,0,7\n", "CSV第2行: 有10列，表头有9列"},
        {kHeader + "2026,3,2026-03-05,x,1,1001,x,1,0\n", "CSV第2行: number必须是整数: \"x\""},
        {kHeader + "2026,3,2026-03-05,1,1,1001,x,1,1\n",
         "CSV第2行: 第1行 借方和贷方只能有一方不为0"},
        {kHeader + "2026,3,2026-03-05,40000,1,1001,x,1,0\n2026,3,2026-03-05,40000,2,5001,x,0,1\n",
         "CSV第2行: 请输入有效的凭证编号!"},
        {kHeader + "2026,3,2026-03-05,1,1,1001," + kilo +
             ",1,0\n2026,3,2026-03-05,1,2,5001,x,0,1\n" + "2026,3,2026-03-05,1,3,1001,x,1,0\n",
         "CSV第2行: 借方和贷方金额不平"},
    };
    for (const auto& c : cases) {
        const auto r = import(c.csv);
        EXPECT_FALSE(r.outcome.ok) << c.message;
        // Each case runs alone on a database that earlier cases left untouched, because refusals
        // store nothing.
        EXPECT_EQ(r.outcome.message, c.message);
    }
    // Once April is closed, a single April row is refused before its voucher is checked for
    // balance.
    setMonthStatus(db(), 2026, 4, true);
    EXPECT_EQ(import(kHeader + "2026,4,2026-04-05,1,1,1001,x,1,0\n").outcome.message,
              "CSV第2行: 此期间已经月结,无法录入凭证!");
    EXPECT_EQ(count("SELECT count(*) FROM account"), 0);
    // A refused import writes no operation-log entry.
    EXPECT_TRUE(listOperationLog(db()).empty());
    // The index the import rebuilds at its end is back after a refusal too.
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name = 'ix_account_item'"), 1);
}

TEST_F(VoucherCsv, UsedNumbersAreRefusedUnlessRenumbered) {
    saveSimple(ymd(2026, 3, 1));
    // Voucher 1's rows come in reverse line order. Voucher 5 follows it.
    const std::string csv = kHeader +
                            "2026,3,2026-03-05,1,2,5001,收款,0,100\n"
                            "2026,3,2026-03-05,1,1,1001,收款,100,0\n"
                            "2026,3,2026-03-06,5,1,1001,二,7,0\n"
                            "2026,3,2026-03-06,5,2,5001,二,0,7\n";
    EXPECT_EQ(import(csv).outcome.message, "CSV第2行: 凭证号已使用,请修改凭证号 ");
    // With renumbering, the taken number 1 becomes the month's highest number plus one (1 + 1 =
    // 2). The free number 5 is kept.
    const auto r = import(csv, true);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(r.vouchers, 2);
    EXPECT_EQ(r.lines, 4);
    // Number 1 was used: it took max + 1; number 5 was free and is kept. `line` orders the lines.
    EXPECT_EQ(loadVoucher(db(), {2026, 3, 2})->lines[0].code, "1001");
    EXPECT_TRUE(voucherExists(db(), {2026, 3, 5}));
    const auto log = listOperationLog(db());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().title, "导入凭证:2张,4行");
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name = 'ix_account_item'"), 1);
    EXPECT_EQ(
        count("SELECT count(*) FROM account INDEXED BY ix_account_item WHERE itembm = '1001'"), 3);
}

TEST_F(VoucherCsv, ExportThenImportIsTheIdentity) {
    // The file opens with a byte-order mark and uses CRLF line ends and two-decimal amounts. It
    // includes a quoted summary with a comma and doubled quotes, a tab, and negative amounts. The
    // export must reproduce all of it byte for byte.
    const std::string csv =
        "\xEF\xBB\xBFyear,month,date,number,line,code,summary,debit,credit,attachments,rate,"
        "fx_amount,qty_debit,qty_credit,unit_price,department,project,partner,statistics\r\n"
        "2026,3,2026-03-05,1,1,1001,\"O'Neil, \"\"100%\"\" _x_\",650.00,0.00,2,6.5,100.00,1.25,"
        "0,4.1,D1,P1,K1,T1\r\n"
        "2026,3,2026-03-05,1,2,5001,two\tlines,0.00,650.00,2,0,0.00,0,0,0,,,,\r\n"
        "2026,12,2026-12-31,7,1,222100101,负数,-1.50,0.00,0,0,0.00,0,0,0,,,,\r\n"
        "2026,12,2026-12-31,7,2,1122,负数,0.00,-1.50,0,0,0.00,0,0,0,,,,\r\n";
    // The codes stay only on an account that carries their dimensions, and must exist.
    db().exec(
        "UPDATE iteminfo SET bmhs = 1, xmhs = 1, khhs = 1, tjhs = 1, wbhs = 1, wbmc = '美元', "
        "yl4 = 1 WHERE itembm = '1001';"
        "INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('D1', 'd', 1, -1);"
        "INSERT INTO xmbm (xmbm, xmmc) VALUES ('P1', 'p');"
        "INSERT INTO khbm (khbm, khmc, id, parent) VALUES ('K1', 'k', 1, -1);"
        "INSERT INTO tjbm (tjbm, tjmc, id, parent) VALUES ('T1', 't', 1, -1);");
    const auto r = import(csv);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    const std::string first = exported();
    // substr(3) drops the three bytes of the byte-order mark.
    EXPECT_EQ(first, csv.substr(3));  // the same file without its byte-order mark
    // Inside a quoted field each doubled quote is read as one quote.
    EXPECT_EQ(loadVoucher(db(), {2026, 3, 1})->lines[0].summary, "O'Neil, \"100%\" _x_");

    db().exec("DELETE FROM account");
    std::istringstream again(first);
    ASSERT_TRUE(importVouchersCsv(ctx(), again, {}, yes_).outcome.ok);
    EXPECT_EQ(exported(), first);
    // Exporting only December leaves out every March row.
    EXPECT_EQ(exported(2026, 12).find("2026,3,"), std::string::npos);

    // Summaries are cut to 40 characters, not bytes.
    db().exec("DELETE FROM account");
    const std::string longSummary(50, 'a');
    std::string han;
    // Each Han character is three bytes in UTF-8. The 45 characters are cut to 40, which is 120
    // bytes.
    for (int i = 0; i < 45; ++i) han += "汉";
    ASSERT_TRUE(import(kHeader + "2026,3,2026-03-05,1,1,1001," + han + ",1,0\n" +
                       "2026,3,2026-03-05,1,2,5001," + longSummary + ",0,1\n")
                    .outcome.ok);
    const auto v = loadVoucher(db(), {2026, 3, 1});
    EXPECT_EQ(characterCount(v->lines[0].summary), 40u);
    EXPECT_EQ(v->lines[0].summary.size(), 120u);
    EXPECT_EQ(v->lines[1].summary, std::string(40, 'a'));
}

TEST_F(VoucherCsv, ReaderKeepsFieldsVerbatim) {
    std::istringstream in("a, b ,\"c,\"\"d\"\"\"\r\n\"x\ny\",\n\nlast");
    CsvReader reader(in);
    std::vector<std::string> f;
    ASSERT_TRUE(reader.next(f));
    // Spaces around a field are kept. Doubled quotes inside quotes become one quote.
    EXPECT_EQ(f, (std::vector<std::string>{"a", " b ", "c,\"d\""}));
    ASSERT_TRUE(reader.next(f));
    EXPECT_EQ(f, (std::vector<std::string>{"x\ny", ""}));
    ASSERT_TRUE(reader.next(f));
    EXPECT_EQ(reader.recordLine(), 4);
    EXPECT_EQ(f, std::vector<std::string>{""});
    ASSERT_TRUE(reader.next(f));
    EXPECT_EQ(f, std::vector<std::string>{"last"});
    // After the unterminated last line, next returns false.
    EXPECT_FALSE(reader.next(f));
}

}  // namespace
}  // namespace chenglan::testing
