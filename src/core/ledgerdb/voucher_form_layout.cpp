/*
 * Supplies the data columns and the printed layout for one accounting voucher. The layout names
 * voucher-wide columns by caption in braces, such as {单位}, {凭证号} and {合计大写}, inside its title,
 * header, footer and total texts. Only the five line columns appear in the grid.
 */
#include "core/ledgerdb/voucher_form_layout.h"

namespace chenglan {

std::vector<DataColumn> voucherFormColumns() {
    return {{"pzzy", "摘要", CellKind::Text},       {"itembm", "科目编码", CellKind::Text},
            {"itemmc", "科目名称", CellKind::Text}, {"jfje", "借方金额", CellKind::Money},
            {"dfje", "贷方金额", CellKind::Money},  {"pzbh", "凭证号", CellKind::Integer},
            {"rq", "日期", CellKind::Date},         {"fjs", "附件数", CellKind::Integer},
            {"zd", "制单", CellKind::Text},         {"fh", "复核", CellKind::Text},
            {"jz", "记账", CellKind::Text},         {"dw", "单位", CellKind::Text},
            {"zg", "主管", CellKind::Text},         {"dx", "合计大写", CellKind::Text}};
}

// An A5 sheet across, the size of the voucher paper sold for this purpose.
ReportLayout voucherFormLayout() {
    ReportLayout layout;
    layout.paper = PaperSize::A5;
    layout.orientation = Orientation::Landscape;
    layout.margins = {10, 10, 10, 10};
    layout.title = {"记 账 凭 证", TextAlign::Center, PageFont{.pointSize = 18, .bold = true}};
    layout.titleOnEveryPage = true;
    // The two leading tabs in the second header line put 附件数 at the same tab position as 编号 in the
    // line above.
    layout.headers = {{"单位:{单位}\t日期:{日期}\t编号:{凭证号}", TextAlign::Left, PageFont{}},
                      {"\t\t附件数:{附件数}", TextAlign::Left, PageFont{}}};
    layout.footers = {
        {"主管:{主管}\t制单:{制单}\t复核:{复核}\t记账:{记账}", TextAlign::Left, PageFont{}}};
    // The signature footer is printed after the rows rather than held to the foot of the page.
    layout.footersAfterRows = true;
    // The widths add up to 190, which equals the 210 mm width of an A5 sheet across less the two
    // side margins of 10.
    layout.columns = {
        {"pzzy", "摘要", 48, TextAlign::Left, "", false, ""},
        {"itembm", "科目编码", 22, TextAlign::Left, "", false, ""},
        {"itemmc", "科目名称", 60, TextAlign::Left, "", false, ""},
        {"jfje", "借方金额", 30, TextAlign::Right, "#,##0.00", true, ""},
        {"dfje", "贷方金额", 30, TextAlign::Right, "#,##0.00", true, ""},
    };
    layout.totalRow = true;
    // {合计大写} is filled from the dx column, which carries the voucher total in words on every line.
    layout.totalCaption = "合计:  {合计大写}";
    layout.totalSpan = true;
    layout.gridLines = true;
    return layout;
}

}  // namespace chenglan
