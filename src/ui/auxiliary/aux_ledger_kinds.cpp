/*
 * Holds the fixed table of the sixteen auxiliary ledgers and hands it out by reference. Each of
 * the four dimensions gets four consecutive rows: general by code, detail by code, general by
 * account, detail by account. A row names its menu command, dimension, kind, view, window class,
 * caption, print key, export title and header label.
 */
#include "ui/auxiliary/aux_ledger_kinds.h"

namespace chenglan::ui {

namespace {

constexpr Dimension kDept = Dimension::Department, kProject = Dimension::Project,
                    kPartner = Dimension::Partner, kStat = Dimension::Statistics;
constexpr AuxLedgerKind kGeneral = AuxLedgerKind::General, kDetail = AuxLedgerKind::Detail;
// By-account rows label their list 科目; by-code rows use the dimension's own word, 部门, 项目, 客户 or
// 统计.
constexpr AuxLedgerView kByCode = AuxLedgerView::ByCode, kByAccount = AuxLedgerView::ByAccount;

// The menu keeps the older 总帐 for departments and projects and 总账 for the
// others; the partner and statistics windows keep 总帐 in their captions.
constexpr std::array<AuxLedgerDef, 16> kLedgers{{
    {"部门总帐", kDept, kGeneral, kByCode, "Tbmzz", "部门总帐", "bmzz", "部门总账", "部门"},
    {"部门明细", kDept, kDetail, kByCode, "Tbmmx", "部门明细", "bmmx", "部门明细", "部门"},
    {"部门科目总帐", kDept, kGeneral, kByAccount, "Tbmkmzz", "部门科目总帐", "bmkmzz",
     "部门科目总账", "科目"},
    {"部门科目明细", kDept, kDetail, kByAccount, "Tbmkmmx", "部门科目明细", "bmkmmx",
     "部门科目明细", "科目"},
    {"项目总帐", kProject, kGeneral, kByCode, "Txmzz", "项目总帐", "xmzz", "项目总账", "项目"},
    {"项目明细", kProject, kDetail, kByCode, "Txmmx", "项目明细", "xmmx", "项目明细", "项目"},
    {"项目科目总帐", kProject, kGeneral, kByAccount, "Txmkmzz", "项目科目总帐", "xmkmzz",
     "项目科目总账", "科目"},
    {"项目科目明细", kProject, kDetail, kByAccount, "Txmkmmx", "项目科目明细", "xmkmmx",
     "项目科目明细", "科目"},
    {"往来单位总账", kPartner, kGeneral, kByCode, "Tkhzz", "往来单位总帐", "khzz", "往来单位总账",
     "客户"},
    {"往来单位明细", kPartner, kDetail, kByCode, "Tkhmx", "往来单位明细", "khmx", "往来单位明细",
     "客户"},
    {"往来单位科目总账", kPartner, kGeneral, kByAccount, "Tkhkmzz", "往来单位科目总帐", "khkmzz",
     "往来单位科目总账", "科目"},
    {"往来单位科目明细", kPartner, kDetail, kByAccount, "Tkhkmmx", "往来单位科目明细", "khkmmx",
     "往来单位科目明细", "科目"},
    {"统计总账", kStat, kGeneral, kByCode, "Ttjzz", "统计总帐", "tjzz", "统计总账", "统计"},
    {"统计明细", kStat, kDetail, kByCode, "Ttjmx", "统计明细", "tjmx", "统计明细", "统计"},
    {"统计科目总账", kStat, kGeneral, kByAccount, "Ttjkmzz", "统计科目总帐", "tjkmzz",
     "统计科目总账", "科目"},
    {"统计科目明细", kStat, kDetail, kByAccount, "Ttjkmmx", "统计科目明细", "tjkmmx",
     "统计科目明细", "科目"},
}};

}  // namespace

// Returns the table itself, not a copy; it has static storage duration, so callers may keep the
// reference for the whole run.
const std::array<AuxLedgerDef, 16>& auxLedgerKinds() {
    return kLedgers;
}

}  // namespace chenglan::ui
