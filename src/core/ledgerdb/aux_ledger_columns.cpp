/*
 * Describes the sixteen auxiliary-ledger print sources and derives their columns and ready
 * layouts. A source's dimension picks one entry of the names table, and keyColumns combines it
 * with the account's code and name. The general or detail list puts two of those keys in front and
 * two after the shown columns. auxLedgerLayoutOn cuts the list to the grid count, hands it to a
 * base layout, adds the header and turns off totals.
 */
#include "core/ledgerdb/aux_ledger_columns.h"

namespace chenglan {
namespace {

// One-letter aliases for the cell kinds, only to keep the column tables compact.
constexpr CellKind T = CellKind::Text, I = CellKind::Integer, M = CellKind::Money,
                   D = CellKind::Date;

// The code and name columns in the order of the view: the account first by
// code (the list picks the code), the code first by account.
std::vector<DataColumn> keyColumns(const AuxLedgerNames& n, bool byAccount) {
    const DataColumn code{n.codeField, n.caption + "编码", T},
        name{n.nameField, n.caption + "名称", T};
    const DataColumn account{"itembm", "科目编码", T}, accountName{"kmmc", "科目名称", T};
    // The first two keys returned are shown in the grid and the last two sit after the visible
    // columns, so byAccount decides which pair stays hidden.
    if (byAccount) return {code, name, account, accountName};
    return {account, accountName, code, name};
}

}  // namespace

const std::vector<AuxLedgerNames>& auxLedgerNames() {
    // A function-local static built on first use, so the returned reference stays valid for the
    // rest of the program.
    static const std::vector<AuxLedgerNames> names{{"bmbm", "bmmc", "部门"},
                                                   {"xmbm", "xmmc", "项目"},
                                                   {"khbm", "khmc", "往来单位"},
                                                   {"tjbm", "tjmc", "统计"}};
    return names;
}

std::vector<DataColumn> auxGeneralColumns(const AuxLedgerNames& names, bool byAccount) {
    const std::vector<DataColumn> keys = keyColumns(names, byAccount);
    // Eight columns up to ye match kAuxGeneralGridColumns; hh, keys[2] and keys[3] fall outside
    // what the grid shows.
    return {keys[0],
            keys[1],
            {"yf", "月份", T},
            {"qcye", "期初余额", M},
            {"jfje", "借方", M},
            {"dfje", "贷方", M},
            {"jhdmc", "方向", T},
            {"ye", "期末余额", M},
            {"hh", "序号", I},
            keys[2],
            keys[3]};
}

std::vector<DataColumn> auxDetailColumns(const AuxLedgerNames& names, bool byAccount) {
    const std::vector<DataColumn> keys = keyColumns(names, byAccount);
    // Nine columns up to ye match kAuxDetailGridColumns; the other key pair, kjnf and kjyf come
    // after them.
    return {keys[0],
            keys[1],
            {"rq", "日期", D},
            {"pzbh", "编号", I},
            {"pzzy", "摘要", T},
            {"jfje", "借方金额", M},
            {"dfje", "贷方金额", M},
            {"jhdmc", "方向", T},
            {"ye", "余额", M},
            keys[2],
            keys[3],
            {"kjnf", "年", I},
            {"kjyf", "月", I}};
}

const std::vector<AuxLedgerSource>& auxLedgerSources() {
    // key, window caption, menu command, spreadsheet title, third header
    // label, dimension, detail, by account.
    static const std::vector<AuxLedgerSource> sources{
        {"bmzz", "部门总帐", "部门总帐", "部门总账", "部门", 0, false, false},
        {"bmmx", "部门明细", "部门明细", "部门明细", "部门", 0, true, false},
        {"bmkmzz", "部门科目总帐", "部门科目总帐", "部门科目总账", "科目", 0, false, true},
        {"bmkmmx", "部门科目明细", "部门科目明细", "部门科目明细", "科目", 0, true, true},
        {"xmzz", "项目总帐", "项目总帐", "项目总账", "项目", 1, false, false},
        {"xmmx", "项目明细", "项目明细", "项目明细", "项目", 1, true, false},
        {"xmkmzz", "项目科目总帐", "项目科目总帐", "项目科目总账", "科目", 1, false, true},
        {"xmkmmx", "项目科目明细", "项目科目明细", "项目科目明细", "科目", 1, true, true},
        {"khzz", "往来单位总帐", "往来单位总账", "往来单位总账", "客户", 2, false, false},
        {"khmx", "往来单位明细", "往来单位明细", "往来单位明细", "客户", 2, true, false},
        {"khkmzz", "往来单位科目总帐", "往来单位科目总账", "往来科目科目总账", "科目", 2, false,
         true},
        {"khkmmx", "往来单位科目明细", "往来单位科目明细", "往来单位科目明细", "科目", 2, true,
         true},
        {"tjzz", "统计总帐", "统计总账", "统计总账", "统计", 3, false, false},
        {"tjmx", "统计明细", "统计明细", "统计明细", "统计", 3, true, false},
        {"tjkmzz", "统计科目总帐", "统计科目总账", "统计科目总账", "科目", 3, false, true},
        {"tjkmmx", "统计科目明细", "统计科目明细", "统计科目明细", "科目", 3, true, true},
    };
    return sources;
}

std::vector<DataColumn> auxLedgerSourceColumns(const AuxLedgerSource& source) {
    // dimension indexes the four-entry names table without a check, so it must be 0..3; every
    // source listed above keeps to that.
    const AuxLedgerNames& names = auxLedgerNames()[source.dimension];
    return source.detail ? auxDetailColumns(names, source.byAccount)
                         : auxGeneralColumns(names, source.byAccount);
}

ReportLayout auxLedgerLayoutOn(const AuxLedgerSource& source,
                               ReportLayout (*base)(std::string_view, const DataTable&)) {
    std::vector<DataColumn> grid = auxLedgerSourceColumns(source);
    // Drops the trailing hidden fields so the base layout sees only the grid's columns: 8 for a
    // general ledger, 9 for a detail one.
    grid.resize(source.detail ? kAuxDetailGridColumns : kAuxGeneralGridColumns);
    ReportLayout layout = base(source.title, DataTable{grid, {}});
    // For the bmzz source the third part reads 部门：{部门}; the label also serves as the variable's
    // name.
    layout.headers.push_back({"会计年度：{会计年度}\t期间：{期间}\t" + source.headerLabel + "：{" +
                                  source.headerLabel + "}",
                              TextAlign::Left, PageFont{}});
    // Cleared after the base layout has set its columns, so no base can bring back a total row.
    for (LayoutColumn& c : layout.columns) c.sum = false;
    return layout;
}

ReportLayout auxLedgerLayout(const AuxLedgerSource& source) {
    return auxLedgerLayoutOn(source, defaultLayout);
}

}  // namespace chenglan
