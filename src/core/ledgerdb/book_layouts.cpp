/*
 * Builds the print layouts of the books. periodList and bookLayout supply the title, a header with
 * the set's name, year and period, and a page-number footer, and they switch on column fitting.
 * The add helpers and local lambdas then append columns in print order at the fitted minimum
 * width. A column may carry a condition made by only(), which limits it to one format of the book
 * window.
 */
#include "core/ledgerdb/book_layouts.h"

#include <string>
#include <utility>

namespace chenglan {
namespace {

// Zero amounts print blank, as the book windows show them.
constexpr const char* kAmount = "#,##0.00;-#,##0.00;#";

// Builds the condition that a column prints under one format only; e.g. only(kForeignFormat) gives
// 格式=外币式.
std::string only(std::string_view format) {
    return std::string(kBookFormatParameter) + "=" + std::string(format);
}

// A fitted list under the set's name, the year and the period.
ReportLayout periodList(std::string_view title) {
    ReportLayout layout;
    layout.title.text = std::string(title);
    layout.headers.push_back(
        {"{帐套名称}\t会计年度：{会计年度}\t期间：{期间}", TextAlign::Left, PageFont{}});
    layout.footers.push_back({"第{页码}页 共{总页数}页", TextAlign::Center, PageFont{}});
    layout.fitColumns = true;
    return layout;
}

void addColumn(ReportLayout& layout, const char* field, const char* caption, TextAlign align,
               const char* format = "") {
    // Columns added through this helper carry no print condition, so every format shows them.
    layout.columns.push_back({field, caption, kFittedMinWidthMm, align, format, false, ""});
}

void addAmount(ReportLayout& layout, const char* field, const char* caption) {
    addColumn(layout, field, caption, TextAlign::Right, kAmount);
}

}  // namespace

ReportLayout generalLedgerLayout() {
    ReportLayout layout = periodList("总   账");
    addColumn(layout, "itembm", "科目编码", TextAlign::Left);
    addColumn(layout, "kmmc", "科目名称", TextAlign::Left);
    addColumn(layout, "yf", "月份", TextAlign::Center);
    addColumn(layout, "pzzy", "摘要", TextAlign::Left);
    addAmount(layout, "jfje", "借方");
    addAmount(layout, "dfje", "贷方");
    addColumn(layout, "jhdmc", "方向", TextAlign::Center);
    addAmount(layout, "ye", "余额");
    return layout;
}

ReportLayout trialBalanceLayout() {
    ReportLayout layout = periodList("试算平衡表");
    addColumn(layout, "itembm", "科目编码", TextAlign::Left);
    addColumn(layout, "kmmc", "科目名称", TextAlign::Left);
    // Each pair is debit then credit, and all eight use the amount format that prints zero as
    // blank.
    for (const auto& [field, caption] : {std::pair{"qcjf", "期初借方"},
                                         {"qcdf", "期初贷方"},
                                         {"bqjf", "本期借方"},
                                         {"bqdf", "本期贷方"},
                                         {"qmjf", "期末借方"},
                                         {"qmdf", "期末贷方"},
                                         {"bnjf", "本年借方"},
                                         {"bndf", "本年贷方"}})
        addAmount(layout, field, caption);
    return layout;
}

ReportLayout bookLayout(std::string_view title, bool withAccount) {
    ReportLayout layout;
    layout.title.text = std::string(title);
    layout.headers.push_back(
        {"{帐套名称}\t会计年度：{会计年度}\t期间：{期间}", TextAlign::Left, PageFont{}});
    if (!withAccount) layout.headers.push_back({"科目：{科目}", TextAlign::Left, PageFont{}});
    layout.footers.push_back({"第{页码}页 共{总页数}页", TextAlign::Center, PageFont{}});
    layout.fitColumns = true;
    // Built once and copied into each conditional column: foreign holds 格式=外币式 and quantity holds
    // 格式=金额数量式.
    const std::string foreign = only(kForeignFormat), quantity = only(kQuantityFormat);
    // The lambdas capture layout by reference and append to it directly; text columns are
    // left-aligned and number columns right-aligned.
    const auto text = [&](const char* field, const char* caption, std::string when = {}) {
        layout.columns.push_back(
            {field, caption, kFittedMinWidthMm, TextAlign::Left, "", false, std::move(when)});
    };
    const auto number = [&](const char* field, const char* caption, const char* format,
                            std::string when = {}) {
        layout.columns.push_back(
            {field, caption, kFittedMinWidthMm, TextAlign::Right, format, false, std::move(when)});
    };
    if (withAccount) {
        text("itembm", "科目编码");
        text("kmmc", "科目名称");
    }
    // The date is centred and has no format or condition, so it is pushed directly rather than
    // through the lambdas.
    layout.columns.push_back({"rq", "日期", kFittedMinWidthMm, TextAlign::Center, "", false, ""});
    number("pzbh", "凭证号", "");
    text("pzzy", "摘要");
    text("dfkm", "对方科目");
    // The rate prints with no format string, only in 外币式; each foreign amount sits just before the
    // home amount it matches.
    number("hl", "汇率", "", foreign);
    number("wbjf", "外币借方", kAmount, foreign);
    number("jfje", "借方", kAmount);
    number("wbdf", "外币贷方", kAmount, foreign);
    number("dfje", "贷方", kAmount);
    layout.columns.push_back(
        {"jhdmc", "方向", kFittedMinWidthMm, TextAlign::Center, "", false, ""});
    number("wbye", "外币余额", kAmount, foreign);
    number("ye", "余额", kAmount);
    // The six quantity and unit-price columns have no format and print only in 金额数量式; in 金额式 none
    // of the conditional columns appear.
    number("yl4", "借方数量", "", quantity);
    number("yl1", "借方单价", "", quantity);
    number("yl5", "贷方数量", "", quantity);
    number("yl2", "贷方单价", "", quantity);
    number("yl3", "结存数量", "", quantity);
    number("yl6", "结存单价", "", quantity);
    return layout;
}

}  // namespace chenglan
