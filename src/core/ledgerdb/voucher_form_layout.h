#pragma once
// The voucher form: the print source of a single voucher ("zw_kjpz") and its
// ready-made layout, a 记账凭证 with unit, date, number and attachments above
// the lines, the total in words beside the totals and the signatures below.

#include <vector>

#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/report_layout.h"

namespace chenglan {

inline constexpr const char* kVoucherFormSource = "zw_kjpz";

// The lines (摘要, 科目编码, 科目名称, 借方金额, 贷方金额), then the voucher's
// values repeated on every line: 凭证号, 日期, 附件数, 制单, 复核, 记账,
// 单位, 主管 and 合计大写.
std::vector<DataColumn> voucherFormColumns();

ReportLayout voucherFormLayout();

}  // namespace chenglan
