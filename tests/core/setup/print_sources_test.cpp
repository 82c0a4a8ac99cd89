// Every print source's default layout prints from the result set its window
// builds: each field of the layout is a column of that set.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "core/assets/asset_tables.h"
#include "core/auxiliary/aux_ledger.h"
#include "core/books/balance_table.h"
#include "core/books/book_data.h"
#include "core/books/detail_ledger.h"
#include "core/books/general_ledger.h"
#include "core/books/multi_column.h"
#include "core/books/quantity_tools.h"
#include "core/books/summary_reports.h"
#include "core/ledgerdb/aux_ledger_columns.h"
#include "core/ledgerdb/book_layouts.h"
#include "core/ledgerdb/previous_layouts.h"
#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/report_compose.h"
#include "core/ledgerdb/report_layout.h"
#include "core/ledgerdb/report_store.h"
#include "core/ledgerdb/text_measure.h"
#include "core/ledgerdb/voucher_form_layout.h"
#include "core/payroll/employee_register.h"
#include "core/setup/chart_list.h"
#include "core/shell/account_set_info.h"
#include "core/shell/log_table.h"
#include "core/shell/operation_log.h"
#include "core/shell/temp_home.h"
#include "core/vouchers/month_lines.h"
#include "core/vouchers/voucher_form.h"
#include "core/vouchers/voucher_query.h"
#include "core/vouchers/voucher_store.h"

namespace chenglan {
namespace {

// Fixture over a temporary home holding one account set, reached through db(). Its helpers write a
// known voucher and map each print source's name to a function that builds the table that source's
// window would print.
class PrintSourcesTest : public testing::TempHomeWithSet {
  protected:
    // Voucher 2026-03 no. 7: two lines, the second on a level-2 account.
    void storeVoucher() {
        // Two lines of 1001000 cents each, debit on 1001 and credit on 1002001, so the voucher
        // balances at 10,010.00, the amount the voucher-form test expects to see printed.
        VoucherLine a, b;
        a.summary = "提现";
        a.code = "1001";
        a.debit = Money::fromCents(1001000);
        b.summary = "提现";
        b.code = "1002001";
        b.credit = Money::fromCents(1001000);
        // The key is year 2026, month 3, number 7, dated 2026-03-05. The voucher-form test reads
        // the 2 back as "附件数:2" and 张三 as "制单:张三".
        VoucherWriter(db()).insert({{2026, 3, 7}, "2026-03-05", 2, "张三", ""}, {a, b});
    }
    // Dereferences the optional, so storeVoucher must already have run. For a number with no
    // voucher, such as 8, voucherFormTable returns nullopt. The unit 甲公司 and supervisor 王五 print
    // as "单位:" and "主管:".
    DataTable voucherForm() {
        return *voucherFormTable(db(), readAccountSetInfo(db()).codes(), {2026, 3, 7},
                                 {"甲公司", "王五"});
    }
    // The result set each source's window hands to the print window, the
    // books over `period`, after a few rows that every source shows.
    using ResultSets = std::map<std::string, std::function<DataTable()>>;
    // Only the writes in this body happen at once. Each lambda in the map runs, and does its own
    // writes, only when a test calls it. The lambdas capture this and read info_ and period_ at
    // call time, so they always see the period of the latest call.
    ResultSets windowResultSets(const BookPeriod& period) {
        db().execute("UPDATE iteminfo SET wbhs = 1 WHERE itembm = '1002'");
        // One log entry, so the operation log source's table has a row.
        appendOperationLog(db(), "管理员", "试算平衡");
        VoucherLine line;
        line.code = "1001";
        line.debit = Money::parseOrThrow("5");
        // A single debit of 5 on 1001 as voucher 2026-03 no. 1, giving the March query and the
        // books a row to show.
        VoucherWriter(db()).insert({{2026, 3, 1}, "2026-03-02", 0, "管理员", ""}, {line});
        // The result set each source's window hands to the print window.
        std::map<std::string, std::function<DataTable()>> resultSets = {
            {kChartListSource, [this] { return chartListTable(db(), 6); }},
            {kOperationLogSource, [this] { return operationLogTable(listOperationLog(db())); }},
            {kVoucherFormSource, [this] { return voucherForm(); }},
            {kReviewListSource,
             [this] {
                 // This January voucher is written each time the lambda runs, not when the map is
                 // built. January is the month the review list then reads.
                 VoucherLine l;
                 l.code = "1002";
                 l.debit = Money::fromCents(100);
                 VoucherWriter(db()).insert({{2026, 1, 1}, "2026-01-05", 0, "张三", ""}, {l});
                 return reviewListTable(
                     listMonthLines(db(), CodeStructure::read(db()), 2026, 1, {true, true}));
             }},
            {kVoucherQuerySource,
             [this] {
                 // Queries with a default CodeStructure and the default conditions for 2026-03.
                 return voucherQueryTable(
                     queryVoucherLines(db(), CodeStructure{}, defaultQueryConditions(2026, 3)));
             }},
        };
        // The books: every book window of one kind prints the same result set.
        info_ = readAccountSetInfo(db());
        period_ = period;
        // A detail ledger over accounts 1001 to 1002, turned into the book table.
        const auto book = [this] {
            return bookData(buildDetailLedger(db(), info_, {period_, "1001", "1002", false}).rows);
        };
        // All five names share one function object, so each prints the same table.
        for (const char* name : {"mxz", "mxz1", "oldmxz", "oldmxz1", "rjz"})
            resultSets[name] = book;
        resultSets["zflz"] = [this] {
            // The general ledger goes no further than the accounting month.
            BookPeriod upToNow = period_;
            // Trims the period only in the current year. For example, a request for months 1 to 12
            // with an accounting month of 3 becomes 1 to 3. Other years pass through unchanged.
            if (upToNow.year == info_.currentYear)
                upToNow.lastMonth = std::min(upToNow.lastMonth, info_.currentMonth);
            const GeneralLedger g = buildGeneralLedger(db(), info_, {upToNow, "1001", "1002"});
            // The streamed *g.refusal is evaluated only when the expectation fails, which is
            // exactly when refusal holds a value.
            EXPECT_FALSE(g.refusal) << *g.refusal;
            return generalLedgerData(g.rows);
        };
        // Each of the two names gets its own lambda building the same balance table.
        for (const char* name : {"kmye", "kmye1"})
            resultSets[name] = [this] {
                return balanceTableData(
                    buildBalanceTable(db(), info_, {period_, "1001", "1002", false}));
            };
        resultSets["phb"] = [this] {
            // The trial balance starts at the period's first month of the period's year.
            return trialBalanceData(trialBalance(db(), info_, period_.year, period_.firstMonth, 1));
        };
        resultSets["dzz"] = [this] {
            return tAccountData(tAccountReport(db(), "甲", 2026, 3, true));  // the stored voucher
        };
        // The same T-account report as dzz, rendered through its page form.
        resultSets["dzzpage"] = [this] {
            return tAccountPageData(tAccountReport(db(), "甲", 2026, 3, true));
        };
        resultSets["kmsl"] = [this] {
            // Sets yl4 on 1403 when the lambda runs, before quantityAccounts reads the period's
            // year.
            db().execute("UPDATE accountcount SET yl4 = 1 WHERE itembm = '1403'");
            return quantityAccountData(quantityAccounts(db(), period_.year));
        };
        resultSets["dlz"] = [this] {
            // Defines the multi-column ledger 银行 on 1002 with one analysis column for 1002001. The
            // definition must save before the ledger of that name can be built.
            const ColumnDefinition bank{"银行", "1002", {{true, "1002001", "基本户"}}};
            EXPECT_TRUE(saveDefinition(db(), bank, "").ok);
            const MultiColumnLedger ledger =
                buildMultiColumnLedger(db(), info_, {"银行", period_, false});
            EXPECT_FALSE(ledger.refusal) << *ledger.refusal;
            return multiColumnData(ledger);
        };
        resultSets["kmhz"] = [this] {
            // A date range wide enough to take in every voucher the tests store.
            return accountSummaryData(accountSummary(db(), {"2000-01-01", "2100-12-31"}));
        };
        // The auxiliary ledgers: one code of each dimension with an opening on 1001.
        db().exec(
            "UPDATE iteminfo SET bmhs = 1, xmhs = 1, khhs = 1, tjhs = 1 WHERE itembm = '1001';"
            "INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('01', '行政部', 1, -1);"
            "INSERT INTO xmbm (xmbm, xmmc) VALUES ('01', '一号工程');"
            "INSERT INTO khbm (khbm, khmc, id, parent) VALUES ('01', '甲', 1, -1);"
            "INSERT INTO tjbm (tjbm, tjmc, id, parent) VALUES ('01', '华东', 1, -1);");
        // Builds one statement per dimension from its prefix. For "bm" this gives INSERT INTO bmqc
        // (kjnf, bmbm, itembm, qcye), an opening of 100 on 1001 under code 01 in 2026.
        for (const char* t : {"bm", "xm", "kh", "tj"})
            db().exec(std::string("INSERT INTO ") + t + "qc (kjnf, " + t +
                      "bm, itembm, qcye) VALUES " + "(2026, '01', '1001', 100)");
        // Captures a by value because the lambda runs after the loop and its source list are gone.
        for (const AuxLedgerSource& a : auxLedgerSources())
            resultSets[a.key] = [this, a] {
                AuxLedgerQuery q;
                // The aux source's dimension index selects the dimension; the months come from the
                // period in the members.
                q.dimension = kDimensions[a.dimension];
                q.year = period_.year;
                q.firstMonth = period_.firstMonth;
                q.lastMonth = period_.lastMonth;
                // byAccount picks the view, and detail picks between the detail ledger and the
                // general ledger.
                const AuxLedgerView view =
                    a.byAccount ? AuxLedgerView::ByAccount : AuxLedgerView::ByCode;
                return a.detail
                           ? auxDetailLedgerData(db(), q.dimension, view, auxDetailLedger(db(), q))
                           : auxGeneralLedgerData(db(), q.dimension, view,
                                                  auxGeneralLedger(db(), q));
            };
        // The asset windows' result sets, from one card and one record.
        AssetCard card;
        card.number = "0001";
        card.original = Money::fromCents(100000);
        DepreciationQuery depreciation;
        depreciation.rows.push_back(
            {"01", "0001", "车", Money::fromCents(100000), {}, 1.5, {}, {}, {}, {}});
        // Card and depreciation are captured by value, so these lambdas need neither this nor the
        // database. The three card sources print the same query table, totalled at the card's
        // original value.
        for (const char* source : {"gdzc_kp", "gdzc_zccx_bm", "gdzc_zccx_lb"})
            resultSets[source] = [card] { return assetQueryTable({{card}, card.original}); };
        for (const char* source : {"gdzc_zjcx", "gdzc_zjcx_lb"})
            resultSets[source] = [depreciation] { return depreciationQueryTable(depreciation); };
        resultSets["gdzc_kp1"] = [card] { return cardPrintTable(card); };
        resultSets["gdzc_gzlcx"] = [] {
            return workloadQueryTable({{1, "0001", "车", 100, 5, 5}});
        };
        resultSets["gz_ygzd"] = [] {
            Employee e;
            e.number = "0001";
            return employeeRegisterTable({e});
        };
        return resultSets;
    }
    // Written by windowResultSets and read by its lambdas whenever they run.
    AccountSetInfo info_;
    BookPeriod period_;
};

// Checks, for every print source, that its table has rows and the source's column count, and that
// exactly one stored layout exists, the system one. Every field of that layout must resolve to a
// column of the table.
TEST_F(PrintSourcesTest, DefaultLayoutFieldsAreColumnsOfTheWindowsResultSet) {
    const AccountSetInfo info = readAccountSetInfo(db());
    // The period covers the current month alone.
    auto resultSets = windowResultSets({info.currentYear, info.currentMonth, info.currentMonth});
    // Runs after the map is built but before any lambda is called, so the voucher-form lambda
    // finds voucher no. 7.
    storeVoucher();
    for (const PrintSource& source : printSources()) {
        SCOPED_TRACE(source.name);
        // A print source with no entry in the map fails here, so any new source needs a result set
        // added above.
        ASSERT_TRUE(resultSets.contains(source.name)) << "no result set known for the source";
        const DataTable data = resultSets.at(source.name)();
        ASSERT_FALSE(data.rows.empty());
        // A multi-column ledger adds its analysis columns to the fixed ones.
        if (source.name != "dlz") {
            // dlz is left out because its analysis columns make the count vary.
            EXPECT_EQ(data.columns.size(), source.columns.size());
        }

        const ReportList layouts = ReportList::load(db(), source.name);
        ASSERT_EQ(layouts.size(), 1u);
        EXPECT_EQ(layouts.at(0).name, kSystemLayoutName);
        const ReportLayout layout = parseLayout(layouts.at(0).layout);
        ASSERT_FALSE(layout.columns.empty());
        // columnIndex gives a negative index for a field the table lacks.
        for (const LayoutColumn& c : layout.columns)
            EXPECT_GE(data.columnIndex(c.field), 0)
                << "field " << c.field << " (" << c.caption << ") is not in the result set";
    }
}

TEST_F(PrintSourcesTest, TheChartListPrintsEveryColumnFilled) {
    // With both flags set on 1002, its row should print "外币核算,项目核算".
    db().execute("UPDATE iteminfo SET wbhs = 1, xmhs = 1 WHERE itembm = '1002'");
    const ReportLayout layout = parseLayout(ReportList::load(db(), kChartListSource).at(0).layout);
    // Composes with no variables and a print date. Each text is then followed by "|", so a needle
    // like "|1002|" matches a whole text and not the start of "1002001".
    const RenderedReport report = composeReport(layout, chartListTable(db(), 1), {}, "2026-03-02");
    std::string texts;
    for (const auto& page : report.pages)
        for (const auto& t : page.texts) texts += t.text + "|";
    for (const char* expected : {"|1002|", "|银行存款|", "|借|", "|外币核算,项目核算|", "|资产|",
                                 "|2001|", "|贷|", "|负债|"})
        EXPECT_NE(texts.find(expected), std::string::npos) << expected;
}

TEST_F(PrintSourcesTest, TheVoucherPrintsAsAVoucherForm) {
    storeVoucher();
    // fh on voucher 7 becomes the reviewer, expected as "复核:李四".
    db().execute("UPDATE account SET fh = '李四' WHERE pzbh = 7");
    const ReportLayout layout =
        parseLayout(ReportList::load(db(), kVoucherFormSource).at(0).layout);
    const RenderedReport report = composeReport(layout, voucherForm(), {}, "2026-03-06");
    ASSERT_EQ(report.pages.size(), 1u);
    // Starting with "|" lets the first text of the page be matched whole as well.
    std::string texts = "|";
    for (const auto& t : report.pages[0].texts) texts += t.text + "|";
    // Neither a "0.00" text nor an empty quoted pair may appear. Zero amounts must print blank.
    for (const char* absent : {"|0.00|", "\"\""})
        EXPECT_EQ(texts.find(absent), std::string::npos) << "a zero amount prints empty: " << texts;
    // 1001000 cents prints as "10,010.00", and its total in capital figures as 壹万零壹拾元整.
    for (const char* expected :
         {"|记 账 凭 证|", "|单位:甲公司|", "|日期:2026-03-05|", "|编号:7|", "|附件数:2|",
          "|银行存款/基本存款账户|", "|10,010.00|", "|合计:  壹万零壹拾元整|", "|主管:王五|",
          "|制单:张三|", "|复核:李四|", "|记账:|"})
        EXPECT_NE(texts.find(expected), std::string::npos) << expected << " in " << texts;
    // Voucher no. 8 was never stored, so no form is built.
    EXPECT_EQ(voucherFormTable(db(), readAccountSetInfo(db()).codes(), {2026, 3, 8}, {}),
              std::nullopt);
}

// A year of vouchers with the values that are hardest to print: amounts in
// the ten millions, red-ink (negative) amounts, summaries of the full forty
// characters, a six-level account with a long name, foreign currency and
// quantities; every month from January to December.
class PrintedYearTest : public PrintSourcesTest {
  protected:
    void generateYear() {
        // Each new account takes the largest id plus one and its parent's id, which must exist,
        // and gets wbhs = 1. It also gets a figures row for 2026.
        const auto addAccount = [this](const std::string& code, const std::string& parent,
                                       const std::string& name, int level) {
            const auto id = *db().queryInt("SELECT MAX(id) FROM iteminfo") + 1;
            const auto parentId =
                *db().queryInt("SELECT id FROM iteminfo WHERE itembm = ?", parent);
            db().execute(
                "INSERT INTO iteminfo(itembm, itemmc, id, parent, zl, jhd, kmjc, shortmc, yl4, "
                "wbhs) VALUES (?, ?, ?, ?, 1, 1, ?, '', 0, 1)",
                code, name, id, parentId, level);
            db().execute("INSERT INTO accountcount(kjnf, itembm) VALUES (2026, ?)", code);
        };
        // 1002001 基本存款账户 / 上海分行 / 浦东支行 / 陆家嘴营业部 / 美元专户.
        std::string code = "1002001";
        int level = 3;
        for (const char* name :
             {"上海分行", "浦东新区支行", "陆家嘴金融贸易区营业部", "美元专户"}) {
            const std::string child = code + "01";
            addAccount(child, code, name, level++);
            code = child;
        }
        deepest_ = code;
        // The same opening of 98,765,432.10 goes on both ancestors, 1002001 and the deepest
        // account. The general ledger and trial balance tests look for exactly this figure.
        db().execute(
            "UPDATE accountcount SET ncye = ? WHERE kjnf = 2026 AND itembm IN "
            "('1001', '1002', '1002001', ?)",
            Money::parseOrThrow("98765432.10"), deepest_);
        const std::string summary =
            "支付上海浦东新区国际贸易有限公司第四季度原材料采购货款及运输装卸保险费用合计";
        // Twelve months times numbers 10 to 12 gives 36 vouchers.
        for (int month = 1; month <= 12; ++month)
            for (int n = 10; n < 13; ++n) {
                VoucherLine debit, credit;
                debit.summary = credit.summary = summary.substr(0, summary.size());
                debit.code = "1001";
                credit.code = deepest_;
                // Number 11 of each month carries the negative amount -2,345,678.91; the others
                // carry 12,345,678.90.
                const Money amount = Money::parseOrThrow(n == 11 ? "-2345678.91" : "12345678.90");
                // Equal debit and credit keep every voucher balanced.
                debit.debit = credit.credit = amount;
                debit.debitQuantity = 123456.789;
                debit.unitPrice = 99.995;
                credit.foreignAmount = Money::parseOrThrow("1765432.10");
                credit.rate = 6.9931;
                // The 28th exists in every month, February included.
                const std::string date = fmt::format("2026-{:02}-28", month);
                VoucherWriter(db()).insert({{2026, month, n}, date, 3, "张三", ""},
                                           {debit, credit});
            }
    }

    // Every text of the pages fits its box at its font: nothing is cut.
    static void expectNothingCut(const RenderedReport& report) {
        // Box-drawing rules are skipped. Every other text must fit its box, with 1e-6 mm allowed
        // for rounding in the width sum.
        for (std::size_t p = 0; p < report.pages.size(); ++p)
            for (const TextItem& t : report.pages[p].texts) {
                if (isRule(t.text)) continue;
                EXPECT_LE(textWidthMm(t.text, t.font), t.width + 1e-6)
                    << "\"" << t.text << "\" on page " << p + 1 << " at " << t.font.pointSize
                    << " pt is cut by its box of " << t.width << " mm";
            }
    }
    // Box-drawing characters draw the lines of the T-accounts and fill their box.
    static bool isRule(const std::string& text) {
        // Steps three bytes at a time and returns false for any group whose first two bytes match
        // neither prefix. A short tail compares unequal, and an empty text counts as a rule.
        for (std::size_t i = 0; i < text.size(); i += 3)
            if (text.compare(i, 2, "\xE2\x94") != 0 && text.compare(i, 2, "\xE2\x95") != 0)
                return false;
        return true;
    }

    std::string deepest_;
};

TEST_F(PrintedYearTest, NoReadyMadeLayoutCutsAValue) {
    // The year goes in before the result sets, so every source prints the whole year's hard
    // values. Voucher no. 7 is stored afterwards for the voucher form.
    generateYear();
    ResultSets resultSets = windowResultSets({2026, 1, 12});
    storeVoucher();
    for (const PrintSource& source : printSources()) {
        const DataTable data = resultSets.at(source.name)();
        const ReportLayout layout = parseLayout(ReportList::load(db(), source.name).at(0).layout);
        // Each layout is composed once per book format. Layouts that do not vary by format are
        // simply checked three times.
        for (std::string_view format : {kAmountFormat, kQuantityFormat, kForeignFormat}) {
            SCOPED_TRACE(source.name + " " + std::string(format));
            const ReportVariables variables{
                {"帐套名称", "甲公司"},
                {"会计年度", "2026年"},
                {"期间", "1月--12月"},
                {std::string(kBookFormatParameter), std::string(format)}};
            expectNothingCut(composeReport(layout, data, variables, "2026-12-31"));
        }
    }
}

// The detail ledger prints the columns of the format it is shown in, and
// its amounts whole.
TEST_F(PrintedYearTest, TheDetailLedgerPrintsTheColumnsOfItsFormat) {
    generateYear();
    const AccountSetInfo info = readAccountSetInfo(db());
    const DataTable book =
        bookData(buildDetailLedger(db(), info, {{2026, 1, 12}, deepest_, deepest_, false}).rows);
    const ReportLayout layout = parseLayout(ReportList::load(db(), "mxz").at(0).layout);
    // The amount format has eight columns. Quantity adds six quantity and unit-price columns, and
    // foreign adds the rate and three foreign-currency columns.
    const struct {
        std::string_view format;
        std::vector<std::string> captions;
    } cases[] = {
        {kAmountFormat, {"日期", "凭证号", "摘要", "对方科目", "借方", "贷方", "方向", "余额"}},
        {kQuantityFormat,
         {"日期", "凭证号", "摘要", "对方科目", "借方", "贷方", "方向", "余额", "借方数量",
          "借方单价", "贷方数量", "贷方单价", "结存数量", "结存单价"}},
        {kForeignFormat,
         {"日期", "凭证号", "摘要", "对方科目", "汇率", "外币借方", "借方", "外币贷方", "贷方",
          "方向", "外币余额", "余额"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format));
        const RenderedReport report =
            composeReport(layout, book,
                          {{"会计年度", "2026年"},
                           {"期间", "1月--12月"},
                           {std::string(kBookFormatParameter), std::string(c.format)}},
                          "2026-12-31");
        const RenderedPage& page = report.pages.at(0);
        // The headings are the bold texts of the page's table.
        std::vector<std::string> headings;
        // Headings are told apart by style, bold and under 16 pt, and their order on the first
        // page must equal the captions.
        for (const TextItem& t : page.texts)
            if (t.font.bold && t.font.pointSize < 16) headings.push_back(t.text);
        EXPECT_EQ(headings, c.captions);
        std::string texts = "|";
        for (const TextItem& t : page.texts) texts += t.text + "|";
        // Amounts must print in full with separators, the red-ink one with its minus sign, and
        // dates whole.
        for (const char* whole : {"|12,345,678.90|", "|-2,345,678.91|", "|2026-01-28|"})
            EXPECT_NE(texts.find(whole), std::string::npos) << whole << " in " << texts;
        // The page header names the account printed.
        EXPECT_NE(texts.find("科目：" + deepest_), std::string::npos) << texts;
        expectNothingCut(report);
    }
}

// The general ledger and the trial balance print what a reader needs: not
// the running number of the account nor its code repeated on every row, but
// the year and period above the rows and every amount whole.
TEST_F(PrintedYearTest, TheGeneralLedgerAndTheTrialBalancePrintTheReadersColumns) {
    generateYear();
    ResultSets resultSets = windowResultSets({2026, 1, 12});
    const struct {
        const char* source;
        std::vector<std::string> captions;
        const char* whole;
    } cases[] = {
        {"zflz",
         {"科目编码", "科目名称", "月份", "摘要", "借方", "贷方", "方向", "余额"},
         "|98,765,432.10|"},
        {"phb",
         {"科目编码", "科目名称", "期初借方", "期初贷方", "本期借方", "本期贷方", "期末借方",
          "期末贷方", "本年借方", "本年贷方"},
         "|98,765,432.10|"},
    };
    // Both sources are composed with the set name, year and period, and only the first page is
    // examined.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const ReportLayout layout = parseLayout(ReportList::load(db(), c.source).at(0).layout);
        const RenderedReport report = composeReport(
            layout, resultSets.at(c.source)(),
            {{"帐套名称", "甲公司"}, {"会计年度", "2026年"}, {"期间", "1月--12月"}}, "2026-12-31");
        const RenderedPage& page = report.pages.at(0);
        std::vector<std::string> headings;
        std::string texts = "|";
        for (const TextItem& t : page.texts) {
            if (t.font.bold && t.font.pointSize < 16) headings.push_back(t.text);
            texts += t.text + "|";
        }
        EXPECT_EQ(headings, c.captions);
        // The year and period variables must appear as labelled lines.
        for (const char* expected : {"|会计年度：2026年|", "|期间：1月--12月|", c.whole})
            EXPECT_NE(texts.find(expected), std::string::npos) << expected << " in " << texts;
        expectNothingCut(report);
    }
}

// A set made by an older program keeps a ready-made layout whose fields its
// window no longer has; opening the set renews it and leaves the user's own.
TEST_F(PrintSourcesTest, OpeningASetRenewsAReadyMadeLayoutThatPrintsBlank) {
    const PrintSource* chart = findPrintSource(kChartListSource);
    ASSERT_NE(chart, nullptr);
    // Starts from the current default and renames one field, so the layout names a column the
    // window no longer supplies.
    ReportLayout old = defaultLayout(chart->title, chart->columnsOnly());
    old.columns[2].field = "jhd";  // the old name of the direction column
    const std::string oldText = serialize(old);
    const std::vector<std::uint8_t> blob(oldText.begin(), oldText.end());
    // The stale text overwrites the system layout and is also stored as a user layout, id 2, named
    // 我的.
    db().execute("UPDATE report SET report = ? WHERE form = ?", blob, kChartListSource);
    db().execute("INSERT INTO report(form, id, reportname, report) VALUES (?, 2, '我的', ?)",
                 kChartListSource, blob);

    // Reopening the set is what runs the renewal.
    OpenedAccountSet reopened = openSet(code_);
    const ReportList layouts = ReportList::load(reopened.db, kChartListSource);
    ASSERT_EQ(layouts.size(), 2u);
    // Only the system layout is replaced. The user's copy keeps the stale field.
    EXPECT_EQ(layouts.at(0).layout, serialize(defaultLayout(chart->title, chart->columnsOnly())));
    EXPECT_EQ(layouts.at(1).layout, oldText);
}

}  // namespace
}  // namespace chenglan

namespace chenglan {
namespace {

// The ready-made layouts of the earlier version squeezed every column onto
// the page; a set still holding one untouched gets the fitted one, a set
// whose user changed it keeps the change.
TEST_F(PrintSourcesTest, OpeningASetRenewsOnlyUntouchedEarlierLayouts) {
    // Overwrites the stored layout of form and returns the stored text for later comparison.
    const auto store = [this](const char* form, const ReportLayout& layout) {
        const std::string text = serialize(layout);
        db().execute("UPDATE report SET report = ? WHERE form = ?",
                     std::vector<std::uint8_t>(text.begin(), text.end()), form);
        return text;
    };
    // An untouched earlier layout for mxz, expected to be renewed to the fitted book layout.
    store("mxz", previousPlainLayout("明 细 账", findPrintSource("mxz")->columnsOnly()));
    // The fitted list of every column the general ledger printed before.
    store("zflz", defaultLayout("总   账", findPrintSource("zflz")->columnsOnly()));
    ReportLayout changed = previousPlainLayout("日 记 账", findPrintSource("rjz")->columnsOnly());
    // Widening one column by 10 marks the rjz layout as the user's, so reopening must leave it
    // alone.
    changed.columns[6].width += 10;
    const std::string changedText = store("rjz", changed);

    OpenedAccountSet reopened = openSet(code_);
    EXPECT_EQ(ReportList::load(reopened.db, "mxz").at(0).layout,
              serialize(bookLayout("明 细 账", false)));
    EXPECT_EQ(ReportList::load(reopened.db, "zflz").at(0).layout, serialize(generalLedgerLayout()));
    EXPECT_EQ(ReportList::load(reopened.db, "rjz").at(0).layout, changedText);
}

}  // namespace
}  // namespace chenglan
