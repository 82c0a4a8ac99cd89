// Batch voucher printing: the work rows of a month, their groups and pages,
// the settings of Config.ini, and the pages written as .xlsx and PDF.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/ledgerdb/pdf_writer.h"
#include "core/ledgerdb/xlsx_reader_fixture.h"
#include "core/shell/account_set_info.h"
#include "core/shell/ini_file.h"
#include "core/vouchers/batch_print.h"
#include "voucher_fixture.h"

namespace chenglan::testing {
namespace {

// Checks that batch voucher printing does four things: it turns one month's saved vouchers into
// rows padded to whole groups, plans those groups onto pages, reads and writes its pzPrint
// settings, and writes the pages as .xlsx and PDF. The fixture saves three vouchers on one date
// and fetches their rows with queryBatchRows, which names accounts from the set's own codes. In
// each test the lines count given to rows equals the lines in the settings later handed to
// planBatchPages, writeBatchXlsx or composeBatchPages, so padding and layout agree.
class BatchPrintTest : public VoucherTest {
  protected:
    // Voucher 1: seven lines; 2: two lines; 3: six lines, all on 2026-03-05.
    void saveThree() {
        std::vector<VoucherLine> seven;
        // Six debits of 10.00 against one credit of 60.00, so voucher 1 balances at 6000 cents,
        // the total each of its rows carries.
        for (int i = 0; i < 6; ++i) seven.push_back(line("1001", "10", "0", "收现金"));
        seven.push_back(line("1002001", "0", "60", "存银行"));
        save(ymd(2026, 3, 5), seven);
        saveSimple(ymd(2026, 3, 5), "2.5");
        std::vector<VoucherLine> six;
        // Five debits of 1.00 against one credit of 5.00 on 5001; these lines pass no summary
        // text.
        for (int i = 0; i < 5; ++i) six.push_back(line("1001", "1", "0"));
        six.push_back(line("5001", "0", "5"));
        save(ymd(2026, 3, 5), six);
    }
    // Defaults to March 2026 with both ends of the number range open; lines is the group size each
    // voucher is padded up to.
    std::vector<BatchRow> rows(int lines, BatchQuery q = {2026, 3, {}, {}}) {
        return queryBatchRows(db(), readAccountSetInfo(db()).codes(), q, lines);
    }
};

TEST_F(BatchPrintTest, VoucherFillsWholeGroupsWithBlankRows) {
    saveThree();
    const auto r = rows(5);
    // 7 lines + 3 blank, 2 + 3 blank, 6 + 4 blank.
    ASSERT_EQ(r.size(), 25u);
    EXPECT_EQ(r[0].number, 1);
    // Index 6 is the seventh line, the 60.00 credit, named by the full parent/child path of
    // 1002001.
    EXPECT_EQ(r[6].line, 7);
    EXPECT_EQ(r[6].name, "银行存款/基本存款账户");
    EXPECT_EQ(r[6].credit, Money::fromCents(6000));
    // Padding rows still carry the voucher's number and totals but no amounts, so a group's totals
    // and footer can be filled from any of its rows.
    for (std::size_t i : {7u, 8u, 9u}) {
        EXPECT_TRUE(r[i].blank());
        EXPECT_EQ(r[i].number, 1);
        EXPECT_EQ(r[i].debitTotal, Money::fromCents(6000));
        EXPECT_FALSE(r[i].debit.has_value());
    }
    // Row 10 starts voucher 2 because voucher 1 took two whole groups of five.
    EXPECT_EQ(r[10].number, 2);
    EXPECT_EQ(r[10].maker, "张三");
    EXPECT_EQ(r[10].date, "2026-03-05");

    BatchPrintSettings s;
    s.lines = 5;
    s.groups = 3;
    // Voucher 1 takes 2 groups, voucher 2 takes 1 and voucher 3 takes 2, so five in all. With
    // three per sheet page the break falls after the third group, and totalPages counts groups,
    // not sheet pages.
    const BatchPlan plan = planBatchPages(r, s);
    ASSERT_EQ(plan.groups.size(), 5u);
    EXPECT_EQ(plan.totalPages, 5);
    EXPECT_EQ(plan.groups[1].pageOfVoucher, 2);  // the 7-line voucher's second group
    EXPECT_EQ(plan.groups[2].pageOfVoucher, 1);
    EXPECT_TRUE(plan.groups[2].pageBreakAfter);
    EXPECT_TRUE(plan.groups[3].firstOnPage);
    EXPECT_FALSE(plan.groups[3].pageBreakAfter);
    EXPECT_EQ(plan.groups[4].pageOfVoucher, 2);
    EXPECT_FALSE(plan.groups[4].pageBreakAfter);  // nothing follows the last group

    // A range takes only its numbers; a range missing an end takes all.
    EXPECT_EQ(rows(5, {2026, 3, 2, 3}).size(), 15u);
    EXPECT_EQ(rows(5, {2026, 3, 2, {}}).size(), 25u);
    EXPECT_TRUE(rows(5, {2026, 4, {}, {}}).empty());
}

TEST_F(BatchPrintTest, HeaderAndFooterTextsAreExact) {
    BatchRow r;
    r.number = 12;
    r.date = "2026-03-05";
    r.attachments = 2;
    r.maker = "张三";
    r.reviewer = "李四";
    r.debitTotal = Money::fromCents(1001000);
    // Going by the expected text, 3 is this group's place among the 7 and 2 its page within
    // voucher 12.
    BatchGroup g{0, 3, 2, false, false};
    EXPECT_EQ(batchHeaderText(r, g, 7, "甲公司"),
              "单位:甲公司  填证日期:2026-03-05  总页数:3/7  编号:12 /页数:2 附件数:2");
    // An empty company switches to the other layout, which leads with the number and drops the 单位
    // field.
    EXPECT_EQ(batchHeaderText(r, g, 7, ""),
              "   编号:12 /页数:2      填证日期:2026-03-05    总页数:3/7      附件数:2");
    // The debit total of 10010.00 is spelled out in capital numerals.
    EXPECT_EQ(batchTotalsText(r), "合计:  壹万零壹拾元整");
    // The supervisor comes from the argument, and the maker and reviewer come from the row; the 记账
    // name is left blank.
    EXPECT_EQ(batchFooterText(r, "王五"), "  主管:王五   制单:张三   复核:李四   记账:");
    // The reason is placed inside the message, which breaks its line with a carriage return.
    EXPECT_EQ(batchFailureMessage("磁盘已满"), "出现异常磁盘已满,\r请重新操作!");
}

TEST_F(BatchPrintTest, SettingsReadInAnyCaseAndBadValuesGiveDefaults) {
    IniFile ini;
    // Section and key names are matched without regard to case, so PZPRINT and pzPrint are one
    // section.
    ini.set("PZPRINT", "GROUPS", "2");
    ini.set("pzPrint", "lines", "16");
    // HH set to false hides the line number column; kmmcWidth sets the account name column width
    // and keeps its fraction.
    ini.set("pzPrint", "HH", "false");
    ini.set("pzPrint", "kmmcWidth", "150.5");
    ini.set("pzPrint", "fontsize", "12");
    ini.set("pzPrint", "company", "甲公司");
    ini.set("pzPrint", "CWZG", "王五");
    BatchPrintSettings s = readBatchPrintSettings(ini);
    EXPECT_EQ(s.groups, 2);
    EXPECT_EQ(s.lines, 16);
    EXPECT_FALSE(s.column(BatchColumn::LineNo).shown);
    EXPECT_EQ(s.column(BatchColumn::Name).width, 150.5);
    EXPECT_EQ(s.fontSize, 12);
    EXPECT_EQ(s.company, "甲公司");
    EXPECT_EQ(s.supervisor, "王五");

    const BatchPrintSettings defaults;
    // Each case is written alone to a fresh file: groups out of range or not whole; lines outside
    // 2 to 16 or not a number; and zero, negative or oversized sizes, gaps and widths. Every field
    // must then stay at its default, so one bad value disturbs nothing else.
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, const char*>>{{"Groups", "7"},
                                                          {"Groups", "0"},
                                                          {"Groups", "2.5"},
                                                          {"Lines", "1"},
                                                          {"Lines", "17"},
                                                          {"Lines", "abc"},
                                                          {"FontSize", "0"},
                                                          {"RowBlank", "-3"},
                                                          {"pzBlank", "500"},
                                                          {"zywidth", "0"},
                                                          {"Speed", "-1"}}) {
        IniFile bad;
        bad.set("pzPrint", key, value);
        const BatchPrintSettings b = readBatchPrintSettings(bad);
        EXPECT_EQ(b.groups, defaults.groups) << key << "=" << value;
        EXPECT_EQ(b.lines, defaults.lines) << key << "=" << value;
        EXPECT_EQ(b.fontSize, defaults.fontSize) << key << "=" << value;
        EXPECT_EQ(b.rowHeight, defaults.rowHeight) << key << "=" << value;
        EXPECT_EQ(b.voucherGap, defaults.voucherGap) << key << "=" << value;
        EXPECT_EQ(b.column(BatchColumn::Summary).width, 100) << key << "=" << value;
        EXPECT_EQ(b.speed, 10) << key << "=" << value;
    }

    // What the dialog writes reads back the same, width keys in lower case.
    IniFile out;
    // Width keys are written in lower case and in a fixed order, with the line number width
    // second.
    writeBatchPrintSettings(out, s);
    EXPECT_TRUE(out.hasKey("pzPrint", "kmmcwidth"));
    EXPECT_EQ(out.keys("pzPrint")[1], "hhwidth");
    const BatchPrintSettings back = readBatchPrintSettings(out);
    EXPECT_EQ(back.groups, 2);
    EXPECT_EQ(back.column(BatchColumn::Name).width, 150.5);
    EXPECT_EQ(back.company, "甲公司");

    // A valid set gives no problem text; out-of-range lines and having no shown column each get
    // their own message.
    EXPECT_FALSE(batchPrintSettingsProblem(s));
    s.lines = 17;
    EXPECT_EQ(batchPrintSettingsProblem(s), "每组几行必须在2到16之间");
    s.lines = 5;
    for (auto& c : s.columns) c.shown = false;
    EXPECT_EQ(batchPrintSettingsProblem(s), "至少要显示一列");
}

TEST_F(BatchPrintTest, XlsxLaysOutGroupsPagesAndTotals) {
    saveThree();
    BatchPrintSettings s;
    s.lines = 5;
    s.groups = 3;
    s.company = "甲公司";
    s.supervisor = "王五";
    const auto r = rows(5);
    // The file goes into a Temp subfolder of the test folder.
    const auto file = folder_ / "Temp" / "pz.xlsx";
    std::vector<std::size_t> progress;
    // The callback runs once per row, each time with the full row count as total.
    writeBatchXlsx(file, r, s, [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, r.size());
        progress.push_back(done);
    });
    EXPECT_EQ(progress.size(), r.size());

    // Each group takes ten rows: title, header, captions, five lines, totals and footer. A spacer
    // row goes before each later group on the same page, so groups sit at rows 1–10, 12–21 and
    // 23–32, and page 2 starts at 33.
    const XlsxSheet x = readXlsxSheet(file);
    // Group 1 (no spacer): title 1, header 2, captions 3, lines 4-8, totals 9, footer 10.
    EXPECT_EQ(x.text("A1"), "记 账 凭 证");
    EXPECT_EQ(x.cell("A1").font.name, "楷体_GB2312");
    EXPECT_EQ(x.merged.at(0), "A1:G1");
    EXPECT_EQ(x.text("A2"),
              "单位:甲公司  填证日期:2026-03-05  总页数:1/5  编号:1 /页数:1 附件数:0");
    EXPECT_EQ(x.text("A3"), "行号");
    EXPECT_EQ(x.text("G3"), "贷方金额");
    EXPECT_EQ(x.text("A4"), "1");
    EXPECT_EQ(x.text("C4"), "收现金");
    EXPECT_TRUE(x.cell("C4").wrap);
    EXPECT_EQ(x.text("F4"), "10");
    // The empty third section of this format shows zero as a blank cell.
    EXPECT_EQ(x.cell("F4").numberFormat, "#,##0.00;-#,##0.00;");
    EXPECT_FALSE(x.cell("G4").hasValue);
    EXPECT_EQ(x.cell("D4").font.name, "宋体");
    EXPECT_EQ(x.cell("D4").font.size, 10);
    // These heights come from the default settings, since s sets none.
    EXPECT_EQ(x.rowHeights.at(4), 14);
    EXPECT_EQ(x.text("A9"), "合计:  陆拾元整");
    EXPECT_EQ(x.text("F9"), "60");
    EXPECT_EQ(x.text("G9"), "60");
    // Nobody has reviewed these vouchers, so the 复核 name is empty.
    EXPECT_EQ(x.text("A10"), "  主管:王五   制单:张三   复核:   记账:");
    // Group 2: the spacer row 11, then the voucher's second page with lines 6, 7
    // and three blank rows.
    EXPECT_EQ(x.rowHeights.at(11), 20);
    EXPECT_EQ(x.text("A12"), "记 账 凭 证");
    EXPECT_EQ(x.text("A13"),
              "单位:甲公司  填证日期:2026-03-05  总页数:2/5  编号:1 /页数:2 附件数:0");
    // Row 15 is the first line row of group 2 and holds the voucher's sixth line.
    EXPECT_EQ(x.text("A15"), "6");
    EXPECT_EQ(x.text("E16"), "银行存款/基本存款账户");
    // Three padding rows follow the two real lines and show no values.
    for (const char* blank : {"A17", "C18", "F19"}) EXPECT_FALSE(x.cell(blank).hasValue) << blank;
    EXPECT_EQ(x.text("A20"), "合计:  陆拾元整");
    // Group 3 ends page 1 at row 32; group 4 opens page 2 without a spacer.
    EXPECT_EQ(x.rowBreaks, std::vector<int>{32});
    EXPECT_EQ(x.text("A33"), "记 账 凭 证");
    EXPECT_EQ(x.text("A34"),
              "单位:甲公司  填证日期:2026-03-05  总页数:4/5  编号:3 /页数:1 附件数:0");
    for (const char* side : {"left", "right", "top", "bottom"}) EXPECT_EQ(x.margins.at(side), 0);
    EXPECT_TRUE(x.centredHorizontally);
    EXPECT_TRUE(x.centredVertically);
}

TEST_F(BatchPrintTest, HiddenColumnsAndTheOtherHeaderForm) {
    saveSimple(ymd(2026, 3, 5), "2.5");
    BatchPrintSettings s;
    s.lines = 2;
    s.column(BatchColumn::LineNo).shown = false;
    s.column(BatchColumn::Date).shown = false;
    const auto file = folder_ / "pz.xlsx";
    writeBatchXlsx(file, rows(2), s);
    const XlsxSheet x = readXlsxSheet(file);
    EXPECT_EQ(x.text("A2"),
              "   编号:1 /页数:1      填证日期:2026-03-05    总页数:1/1      附件数:0");
    // With line number and date hidden, five columns remain and the summary moves into column A.
    EXPECT_EQ(x.text("A3"), "摘要");
    EXPECT_EQ(x.text("E3"), "贷方金额");
    EXPECT_EQ(x.text("A6"), "合计:  贰元伍角");
    // The debit total sits one column right of the merged totals text, which spans A to C.
    EXPECT_EQ(x.text("D6"), "2.5");
    // Merges are listed title first, then header, then totals.
    EXPECT_EQ(x.merged.at(1), "A2:E2");
    EXPECT_EQ(x.merged.at(2), "A6:C6");
    EXPECT_EQ(x.merged.at(0), "A1:E1");
    EXPECT_TRUE(x.rowBreaks.empty());
}

TEST_F(BatchPrintTest, PdfOfTheSamePagesAndNothingHalfWritten) {
    saveThree();
    BatchPrintSettings s;
    s.lines = 5;
    s.groups = 3;
    const auto r = rows(5);
    // Five groups at three per page give two PDF pages.
    const RenderedReport pages = composeBatchPages(r, s);
    ASSERT_EQ(pages.pages.size(), 2u);
    std::string texts;
    for (const auto& t : pages.pages[0].texts) texts += t.text + "|";
    EXPECT_NE(texts.find("|记 账 凭 证|"), std::string::npos);
    EXPECT_NE(texts.find("|合计:  陆拾元整|"), std::string::npos);
    EXPECT_NE(texts.find("|银行存款/基本存款账户|"), std::string::npos);
    // Unlike the .xlsx cells, PDF amounts are drawn as text with two decimals.
    EXPECT_NE(texts.find("|60.00|"), std::string::npos);
    // Every text must fit inside a 210 by 297 page, with a thousandth of leeway for rounding.
    for (const auto& t : pages.pages[0].texts) {
        EXPECT_GE(t.x, 0);
        EXPECT_LE(t.x + t.width, 210.001);
        EXPECT_LE(t.y + t.height, 297.001);
    }
    const auto pdf = folder_ / "pz.pdf";
    writePdf(pages, pdf);
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(bytes.starts_with("%PDF"));

    // No rows: refused, and an existing file stays as it was.
    const auto file = folder_ / "keep.xlsx";
    { std::ofstream(file) << "old"; }
    // An empty row list throws before the existing file is touched, and no file whose name starts
    // with .keep is left in the folder.
    EXPECT_THROW(writeBatchXlsx(file, {}, s), std::runtime_error);
    std::ifstream kept(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "old");
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".keep")) << entry.path();
}

}  // namespace
}  // namespace chenglan::testing
