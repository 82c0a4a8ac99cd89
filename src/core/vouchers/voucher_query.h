#pragma once
// The voucher query: voucher lines found by date range, account range,
// summary text, amount range, review and posting status and number range,
// in voucher order, each with the running number of its voucher in the
// result (alternate vouchers are shaded). Every condition reaches SQL as a
// bound value; database errors are raised as DbError.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/money.h"
#include "core/vouchers/account_names.h"
#include "core/vouchers/phrases.h"
#include "core/vouchers/voucher.h"

namespace chenglan {

class Database;

// The print source of the result list.
inline constexpr const char* kVoucherQuerySource = "pzcx";

// 复核 / 登帐 conditions: "全部", "是", "否".
enum class MarkFilter { All, Yes, No };

struct VoucherQueryConditions {
    std::chrono::year_month_day from{}, to{};  // both days included
    std::string fromAccount, toAccount;        // codes compared as text; blank = open
    std::string summary;         // found anywhere in pzzy, taken literally; blank = any
    Money fromAmount, toAmount;  // on debit + credit; 0 = open
    MarkFilter reviewed = MarkFilter::All, posted = MarkFilter::All;
    int fromNumber = 0, toNumber = 0;  // 0 or less = open
};

// The conditions as the dialog first shows them: the whole accounting month.
VoucherQueryConditions defaultQueryConditions(int year, int month);

struct VoucherQueryRow {
    VoucherKey key;
    int line = 0;      // pzfl
    std::string date;  // YYYY-MM-DD
    bool reviewed = false, posted = false;
    std::string code, summary;
    Money debit, credit;
    double debitQuantity = 0, creditQuantity = 0;  // yl4, yl5
    // 1 for the first voucher of the result, +1 at every change of voucher.
    int sequence = 0;

    bool shaded() const { return sequence % 2 == 1; }
};

struct VoucherQueryResult {
    std::vector<VoucherQueryRow> rows;
    AccountNameCache names;  // the long account names of the chart

    // The long name of a row's account; empty for a code the chart lacks.
    const std::string& nameOf(const VoucherQueryRow& row) const;
    // Index of the first line of the voucher, or nullopt when it is not listed.
    std::optional<std::size_t> firstLineOf(const VoucherKey& key) const;
};

// Lines ordered by year, month, number and line.
VoucherQueryResult queryVoucherLines(Database& db, const CodeStructure& codes,
                                     const VoucherQueryConditions& conditions);

// The result set the list prints ("pzcx").
DataTable voucherQueryTable(const VoucherQueryResult& result);

// The account fields' completion lists: the from field finds the typed text
// anywhere in the mnemonic, the to field at its start.
enum class AccountField { From, To };
std::vector<AccountHit> accountCompletion(Database& db, std::string_view typed, AccountField field);
// A completion entry: the mnemonic padded with blanks to 6 characters, one
// blank, the long account name (the plain name when the chart has no path).
std::string completionEntry(const AccountHit& hit, const AccountNameCache& names);
// A field's text when it is left: a whole number stays as typed, anything
// else is taken as a mnemonic and replaced by its account's code; text no
// account has as mnemonic stays as typed.
std::string resolveAccountText(Database& db, std::string_view text);

}  // namespace chenglan
