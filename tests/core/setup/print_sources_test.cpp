// Every print source's default layout prints from the result set its window
// builds: each field of the layout is a column of that set.

#include <gtest/gtest.h>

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
#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/report_compose.h"
#include "core/ledgerdb/report_layout.h"
#include "core/ledgerdb/report_store.h"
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

class PrintSourcesTest : public testing::TempHomeWithSet {
  protected:
    // Voucher 2026-03 no. 7: two lines, the second on a level-2 account.
    void storeVoucher() {
        VoucherLine a, b;
        a.summary = "提现";
        a.code = "1001";
        a.debit = Money::fromCents(1001000);
        b.summary = "提现";
        b.code = "1002001";
        b.credit = Money::fromCents(1001000);
        VoucherWriter(db()).insert({{2026, 3, 7}, "2026-03-05", 2, "张三", ""}, {a, b});
    }
    DataTable voucherForm() {
        return *voucherFormTable(db(), readAccountSetInfo(db()).codes(), {2026, 3, 7},
                                 {"甲公司", "王五"});
    }
};

TEST_F(PrintSourcesTest, DefaultLayoutFieldsAreColumnsOfTheWindowsResultSet) {
    db().execute("UPDATE iteminfo SET wbhs = 1 WHERE itembm = '1002'");
    appendOperationLog(db(), "管理员", "试算平衡");
    VoucherLine line;
    line.code = "1001";
    line.debit = Money::parseOrThrow("5");
    VoucherWriter(db()).insert({{2026, 3, 1}, "2026-03-02", 0, "管理员", ""}, {line});
    // The result set each source's window hands to the print window.
    std::map<std::string, std::function<DataTable()>> resultSets = {
        {kChartListSource, [this] { return chartListTable(db(), 6); }},
        {kOperationLogSource, [this] { return operationLogTable(listOperationLog(db())); }},
        {kVoucherFormSource, [this] { return voucherForm(); }},
        {kReviewListSource,
         [this] {
             VoucherLine l;
             l.code = "1002";
             l.debit = Money::fromCents(100);
             VoucherWriter(db()).insert({{2026, 1, 1}, "2026-01-05", 0, "张三", ""}, {l});
             return reviewListTable(
                 listMonthLines(db(), CodeStructure::read(db()), 2026, 1, {true, true}));
         }},
        {kVoucherQuerySource,
         [this] {
             return voucherQueryTable(
                 queryVoucherLines(db(), CodeStructure{}, defaultQueryConditions(2026, 3)));
         }},
    };
    // The books: every book window of one kind prints the same result set.
    const AccountSetInfo info = readAccountSetInfo(db());
    const BookPeriod march{info.currentYear, info.currentMonth, info.currentMonth};
    const auto book = [&] {
        return bookData(buildDetailLedger(db(), info, {march, "1001", "1002", false}).rows);
    };
    for (const char* name : {"mxz", "mxz1", "oldmxz", "oldmxz1", "rjz"}) resultSets[name] = book;
    resultSets["zflz"] = [&] {
        return generalLedgerData(buildGeneralLedger(db(), info, {march, "1001", "1002"}).rows);
    };
    for (const char* name : {"kmye", "kmye1"})
        resultSets[name] = [&] {
            return balanceTableData(buildBalanceTable(db(), info, {march, "1001", "1002", false}));
        };
    resultSets["phb"] = [&] {
        return trialBalanceData(trialBalance(db(), info, march.year, march.firstMonth, 1));
    };
    resultSets["dzz"] = [&] {
        return tAccountData(tAccountReport(db(), "甲", 2026, 3, true));  // the stored voucher
    };
    resultSets["dzzpage"] = [&] {
        return tAccountPageData(tAccountReport(db(), "甲", 2026, 3, true));
    };
    resultSets["kmsl"] = [&] {
        db().execute("UPDATE accountcount SET yl4 = 1 WHERE itembm = '1403'");
        return quantityAccountData(quantityAccounts(db(), march.year));
    };
    resultSets["dlz"] = [&] {
        const ColumnDefinition bank{"银行", "1002", {{true, "1002001", "基本户"}}};
        EXPECT_TRUE(saveDefinition(db(), bank, "").ok);
        const MultiColumnLedger ledger = buildMultiColumnLedger(db(), info, {"银行", march, false});
        EXPECT_FALSE(ledger.refusal) << *ledger.refusal;
        return multiColumnData(ledger);
    };
    resultSets["kmhz"] = [&] {
        return accountSummaryData(accountSummary(db(), {"2000-01-01", "2100-12-31"}));
    };
    // The auxiliary ledgers: one code of each dimension with an opening on 1001.
    db().exec(
        "UPDATE iteminfo SET bmhs = 1, xmhs = 1, khhs = 1, tjhs = 1 WHERE itembm = '1001';"
        "INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('01', '行政部', 1, -1);"
        "INSERT INTO xmbm (xmbm, xmmc) VALUES ('01', '一号工程');"
        "INSERT INTO khbm (khbm, khmc, id, parent) VALUES ('01', '甲', 1, -1);"
        "INSERT INTO tjbm (tjbm, tjmc, id, parent) VALUES ('01', '华东', 1, -1);");
    for (const char* t : {"bm", "xm", "kh", "tj"})
        db().exec(std::string("INSERT INTO ") + t + "qc (kjnf, " + t + "bm, itembm, qcye) VALUES " +
                  "(2026, '01', '1001', 100)");
    for (const AuxLedgerSource& a : auxLedgerSources())
        resultSets[a.key] = [&, a] {
            AuxLedgerQuery q;
            q.dimension = kDimensions[a.dimension];
            q.year = march.year;
            q.firstMonth = q.lastMonth = march.firstMonth;
            const AuxLedgerView view =
                a.byAccount ? AuxLedgerView::ByAccount : AuxLedgerView::ByCode;
            return a.detail
                       ? auxDetailLedgerData(db(), q.dimension, view, auxDetailLedger(db(), q))
                       : auxGeneralLedgerData(db(), q.dimension, view, auxGeneralLedger(db(), q));
        };
    // The asset windows' result sets, from one card and one record.
    AssetCard card;
    card.number = "0001";
    card.original = Money::fromCents(100000);
    DepreciationQuery depreciation;
    depreciation.rows.push_back(
        {"01", "0001", "车", Money::fromCents(100000), {}, 1.5, {}, {}, {}, {}});
    for (const char* source : {"gdzc_kp", "gdzc_zccx_bm", "gdzc_zccx_lb"})
        resultSets[source] = [card] { return assetQueryTable({{card}, card.original}); };
    for (const char* source : {"gdzc_zjcx", "gdzc_zjcx_lb"})
        resultSets[source] = [depreciation] { return depreciationQueryTable(depreciation); };
    resultSets["gdzc_kp1"] = [card] { return cardPrintTable(card); };
    resultSets["gdzc_gzlcx"] = [] { return workloadQueryTable({{1, "0001", "车", 100, 5, 5}}); };
    resultSets["gz_ygzd"] = [] {
        Employee e;
        e.number = "0001";
        return employeeRegisterTable({e});
    };
    storeVoucher();
    for (const PrintSource& source : printSources()) {
        SCOPED_TRACE(source.name);
        ASSERT_TRUE(resultSets.contains(source.name)) << "no result set known for the source";
        const DataTable data = resultSets.at(source.name)();
        ASSERT_FALSE(data.rows.empty());
        // A multi-column ledger adds its analysis columns to the fixed ones.
        if (source.name != "dlz") {
            EXPECT_EQ(data.columns.size(), source.columns.size());
        }

        const ReportList layouts = ReportList::load(db(), source.name);
        ASSERT_EQ(layouts.size(), 1u);
        EXPECT_EQ(layouts.at(0).name, kSystemLayoutName);
        const ReportLayout layout = parseLayout(layouts.at(0).layout);
        ASSERT_FALSE(layout.columns.empty());
        for (const LayoutColumn& c : layout.columns)
            EXPECT_GE(data.columnIndex(c.field), 0)
                << "field " << c.field << " (" << c.caption << ") is not in the result set";
    }
}

TEST_F(PrintSourcesTest, TheChartListPrintsEveryColumnFilled) {
    db().execute("UPDATE iteminfo SET wbhs = 1, xmhs = 1 WHERE itembm = '1002'");
    const ReportLayout layout = parseLayout(ReportList::load(db(), kChartListSource).at(0).layout);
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
    db().execute("UPDATE account SET fh = '李四' WHERE pzbh = 7");
    const ReportLayout layout =
        parseLayout(ReportList::load(db(), kVoucherFormSource).at(0).layout);
    const RenderedReport report = composeReport(layout, voucherForm(), {}, "2026-03-06");
    ASSERT_EQ(report.pages.size(), 1u);
    std::string texts = "|";
    for (const auto& t : report.pages[0].texts) texts += t.text + "|";
    for (const char* absent : {"|0.00|", "\"\""})
        EXPECT_EQ(texts.find(absent), std::string::npos) << "a zero amount prints empty: " << texts;
    for (const char* expected :
         {"|记 账 凭 证|", "|单位:甲公司|", "|日期:2026-03-05|", "|编号:7|", "|附件数:2|",
          "|银行存款/基本存款账户|", "|10,010.00|", "|合计:  壹万零壹拾元整|", "|主管:王五|",
          "|制单:张三|", "|复核:李四|", "|记账:|"})
        EXPECT_NE(texts.find(expected), std::string::npos) << expected << " in " << texts;
    EXPECT_EQ(voucherFormTable(db(), readAccountSetInfo(db()).codes(), {2026, 3, 8}, {}),
              std::nullopt);
}

// A set made by an older program keeps a ready-made layout whose fields its
// window no longer has; opening the set renews it and leaves the user's own.
TEST_F(PrintSourcesTest, OpeningASetRenewsAReadyMadeLayoutThatPrintsBlank) {
    const PrintSource* chart = findPrintSource(kChartListSource);
    ASSERT_NE(chart, nullptr);
    ReportLayout old = defaultLayout(chart->title, chart->columnsOnly());
    old.columns[2].field = "jhd";  // the old name of the direction column
    const std::string oldText = serialize(old);
    const std::vector<std::uint8_t> blob(oldText.begin(), oldText.end());
    db().execute("UPDATE report SET report = ? WHERE form = ?", blob, kChartListSource);
    db().execute("INSERT INTO report(form, id, reportname, report) VALUES (?, 2, '我的', ?)",
                 kChartListSource, blob);

    OpenedAccountSet reopened = openSet(code_);
    const ReportList layouts = ReportList::load(reopened.db, kChartListSource);
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts.at(0).layout, serialize(defaultLayout(chart->title, chart->columnsOnly())));
    EXPECT_EQ(layouts.at(1).layout, oldText);
}

}  // namespace
}  // namespace chenglan
