#pragma once
// The fields of the auxiliary ledgers' result sets and their print sources:
// for each of the four dimensions a general and a detail ledger, listed by
// code or by account. The grid's columns come first; the fields after them
// (the block number, the other key and its name, year and month) let a window
// filter and open vouchers without showing them.

#include <string>
#include <vector>

#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/report_layout.h"

namespace chenglan {

// What the ledgers of one dimension are called in their fields and captions.
struct AuxLedgerNames {
    std::string codeField;  // bmbm, xmbm, khbm, tjbm
    std::string nameField;  // bmmc, xmmc, khmc, tjmc
    std::string caption;    // 部门, 项目, 往来单位, 统计
};

// The four dimensions in the order department, project, partner, statistics.
const std::vector<AuxLedgerNames>& auxLedgerNames();

// General ledgers: (code or account) code and name, 月份 (yf), 期初余额 (qcye),
// 借方, 贷方, 方向, 期末余额 (ye); then hh and the other code and name.
std::vector<DataColumn> auxGeneralColumns(const AuxLedgerNames& names, bool byAccount);
// Detail ledgers: code and name, 日期 (rq), 编号 (pzbh), 摘要 (pzzy), 借方金额,
// 贷方金额, 方向, 余额 (ye); then the other code and name, kjnf and kjyf.
std::vector<DataColumn> auxDetailColumns(const AuxLedgerNames& names, bool byAccount);
// How many leading columns the grids show and the ready layouts print.
inline constexpr std::size_t kAuxGeneralGridColumns = 8, kAuxDetailGridColumns = 9;

// One print source of the sixteen ledgers.
struct AuxLedgerSource {
    std::string key;            // bmzz, bmmx, bmkmzz, bmkmmx, xmzz, ...
    std::string title;          // the result window's caption, e.g. 部门总帐
    std::string menuCommand;    // the main-menu command that opens it
    std::string excelTitle;     // the spreadsheet's title, e.g. 部门总账
    std::string headerLabel;    // the third header label: 部门, 项目, 客户, 统计 or 科目
    std::size_t dimension = 0;  // index into auxLedgerNames()
    bool detail = false, byAccount = false;
};
const std::vector<AuxLedgerSource>& auxLedgerSources();

std::vector<DataColumn> auxLedgerSourceColumns(const AuxLedgerSource& source);
// The ready-made layout: the grid's columns, the set's name, and the year,
// period and chosen code or account ({会计年度}, {期间} and the header label
// as variables) above the rows; no total row, as balances do not add up.
ReportLayout auxLedgerLayout(const AuxLedgerSource& source);
// The same headers on another base layout of the grid's columns (earlier
// versions' ready-made one).
ReportLayout auxLedgerLayoutOn(const AuxLedgerSource& source,
                               ReportLayout (*base)(std::string_view title,
                                                    const DataTable& columnsOnly));

}  // namespace chenglan
