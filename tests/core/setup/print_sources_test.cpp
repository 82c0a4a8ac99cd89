// Every print source's default layout prints from the result set its window
// builds: each field of the layout is a column of that set.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/report_compose.h"
#include "core/ledgerdb/report_layout.h"
#include "core/ledgerdb/report_store.h"
#include "core/setup/chart_list.h"
#include "core/shell/log_table.h"
#include "core/shell/operation_log.h"
#include "core/shell/temp_home.h"
#include "core/vouchers/voucher_query.h"
#include "core/vouchers/voucher_store.h"

namespace chenglan {
namespace {

class PrintSourcesTest : public testing::TempHomeWithSet {};

TEST_F(PrintSourcesTest, DefaultLayoutFieldsAreColumnsOfTheWindowsResultSet) {
    db().execute("UPDATE iteminfo SET wbhs = 1 WHERE itembm = '1002'");
    appendOperationLog(db(), "管理员", "试算平衡");
    VoucherLine line;
    line.code = "1001";
    line.debit = Money::parseOrThrow("5");
    VoucherWriter(db()).insert({{2026, 3, 1}, "2026-03-02", 0, "管理员", ""}, {line});
    // The result set each source's window hands to the print window.
    const std::map<std::string, std::function<DataTable()>> resultSets = {
        {kChartListSource, [this] { return chartListTable(db(), 6); }},
        {kOperationLogSource, [this] { return operationLogTable(listOperationLog(db())); }},
        {kVoucherQuerySource,
         [this] {
             return voucherQueryTable(
                 queryVoucherLines(db(), CodeStructure{}, defaultQueryConditions(2026, 3)));
         }},
    };
    for (const PrintSource& source : printSources()) {
        SCOPED_TRACE(source.name);
        ASSERT_TRUE(resultSets.contains(source.name)) << "no result set known for the source";
        const DataTable data = resultSets.at(source.name)();
        ASSERT_FALSE(data.rows.empty());
        EXPECT_EQ(data.columns.size(), source.columns.size());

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
