#pragma once
// The rows the voucher form ("zw_kjpz") prints for one stored voucher.

#include <optional>
#include <string>

#include "core/ledgerdb/data_table.h"
#include "core/vouchers/batch_print_settings.h"
#include "core/vouchers/voucher.h"

namespace chenglan {

class Database;
class CodeStructure;
class AccountNameCache;

// Who the form names besides the voucher's own people.
struct VoucherFormSigners {
    std::string company;     // 单位
    std::string supervisor;  // 主管
};

// The batch-printing settings name them: company (else the account set's
// name) and supervisor.
VoucherFormSigners voucherFormSigners(const BatchPrintSettings& settings,
                                      const std::string& setName);

// One row per line with the long account name, the side a line does not use
// empty; every row carries the voucher's number, date, attachments, maker,
// reviewer, poster, the signers and the debit total in words.
DataTable voucherFormTable(const Voucher& voucher, const AccountNameCache& names,
                           const VoucherFormSigners& signers);

// The stored voucher's form rows; nullopt when the voucher does not exist.
std::optional<DataTable> voucherFormTable(Database& db, const CodeStructure& codes,
                                          const VoucherKey& key, const VoucherFormSigners& signers);

}  // namespace chenglan
