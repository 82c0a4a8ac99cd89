// words and voucher print on the command line.

#include <fstream>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/ledgerdb/xlsx_reader_fixture.h"
#include "core/shell/ini_file.h"

namespace chenglan::cli {
namespace {

// Fixture on a set named 甲公司, created for March 2026.
class PrintCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("甲公司", 2026, 3).code, 0);
    }
    // Writes lines − 1 debits of amount on 1001 and one credit of their total on 5001. For
    // example, addVoucher("10", 7) gives six debits of 10 and a credit of 60.
    void addVoucher(const char* amount, int lines = 2) {
        std::vector<std::string> args{"voucher", "add", "--date", "2026-03-05"};
        for (int i = 1; i < lines; ++i)
            args.insert(args.end(), {"--line", std::string("1001,收款,") + amount + ",0"});
        args.insert(args.end(), {"--line", "5001,收款,0," + total(amount, lines - 1)});
        const auto r = admin(args);
        ASSERT_EQ(r.code, 0) << r.err;
    }
    // stoi keeps only the whole part of the amount, so callers pass integer amounts.
    static std::string total(const char* amount, int n) {
        return std::to_string(std::stoi(amount) * n);
    }
    std::string file(const std::string& name) { return (home_ / name).string(); }
    // Reads just the first five bytes, which is enough to compare with the "%PDF-" signature.
    static std::string head(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(5, '\0');
        in.read(bytes.data(), 5);
        return bytes;
    }
};

TEST_F(PrintCli, WordsWritesAmountsAndRefusesNonNumbers) {
    EXPECT_EQ(run({"words", "10010"}).out, "壹万零壹拾元整\n");
    // -2.005 is written as 2.01, rounded to the cent, with 负 in front for the sign.
    EXPECT_EQ(run({"words", "-2.005"}).out, "负贰元零壹分\n");
    // --plain reads the digits after the point one by one instead of as money.
    EXPECT_EQ(run({"words", "3.25", "--plain"}).out, "叁点贰伍\n");
    const auto bad = run({"words", "12a"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(testing::contains(bad.err, "AMOUNT must be a decimal number")) << bad.err;
    EXPECT_EQ(run({"words"}).code, 2);
    EXPECT_EQ(run({"words", "1", "--bogus"}).code, 2);
}

TEST_F(PrintCli, OneVoucherAsAFormAndAMonthAsBatchPages) {
    addVoucher("10", 7);  // seven lines: two groups of five
    addVoucher("5");
    {
        // The print settings are saved to Config.ini before printing. The braces end the IniFile
        // once it is saved.
        IniFile ini = IniFile::load(home_ / "Config.ini");
        ini.set("pzPrint", "Company", "甲公司");
        ini.set("pzPrint", "Groups", "1");
        ini.save(home_ / "Config.ini");
    }
    auto r = admin({"voucher", "print", "2026", "3", "1", "--out", file("one.pdf")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(head(file("one.pdf")), "%PDF-");

    r = admin({"voucher", "print", "--year", "2026", "--month", "3", "--out", file("m.xlsx")});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto x = chenglan::testing::readXlsxSheet(file("m.xlsx"));
    EXPECT_EQ(x.text("A1"), "记 账 凭 证");
    // Total pages 1/3 comes from voucher 1's seven lines filling two groups of five, plus one page
    // for voucher 2.
    EXPECT_EQ(x.text("A2"),
              "单位:甲公司  填证日期:2026-03-05  总页数:1/3  编号:1 /页数:1 附件数:0");
    EXPECT_EQ(x.rowBreaks, (std::vector<int>{10, 20}));  // Groups 1: a page per group

    // --from and --to choose voucher 2 alone.
    r = admin({"voucher", "print", "--year", "2026", "--month", "3", "--from", "2", "--to", "2",
               "--out", file("r.pdf")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(head(file("r.pdf")), "%PDF-");

    // Refusals: a missing voucher, an empty month, a wrong file type, half a range.
    r = admin({"voucher", "print", "2026", "3", "9", "--out", file("none.pdf")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(testing::contains(r.err, "没找到此凭证编号的凭证")) << r.err;
    // The refused print leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(file("none.pdf")));
    r = admin({"voucher", "print", "--year", "2026", "--month", "4", "--out", file("e.xlsx")});
    EXPECT_EQ(r.code, 1);
    // A .txt target, a range without --to, and month 13 are argument errors with exit code 2.
    // Missing data, by contrast, gives exit code 1.
    EXPECT_EQ(admin({"voucher", "print", "2026", "3", "1", "--out", file("x.txt")}).code, 2);
    EXPECT_EQ(admin({"voucher", "print", "--year", "2026", "--month", "3", "--from", "1", "--out",
                     file("h.pdf")})
                  .code,
              2);
    EXPECT_EQ(
        admin({"voucher", "print", "--year", "2026", "--month", "13", "--out", file("h.pdf")}).code,
        2);
}

}  // namespace
}  // namespace chenglan::cli
