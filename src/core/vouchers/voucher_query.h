#pragma once
// The voucher query: voucher lines found by date range, account range,
// summary text, amount range, review and posting status and number range,
// in voucher order, each with the running number of its voucher in the
// result (alternate vouchers are shaded). Every condition reaches SQL as a
// bound value; database errors are raised as DbError.

#include <chrono>
#include <cstddef>
#include <cstdint>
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
    std::string summary;         // found anywhere in pzzy as typed, % and _ too; blank = any
    Money fromAmount, toAmount;  // on debit + credit; 0 = open
    MarkFilter reviewed = MarkFilter::All, posted = MarkFilter::All;
    int fromNumber = 0, toNumber = 0;  // 0 or less = open
};

// The conditions as the dialog first shows them: the whole accounting month.
VoucherQueryConditions defaultQueryConditions(int year, int month);

// A run of bytes in VoucherQueryResult::texts.
struct TextSpan {
    std::uint32_t at = 0, size = 0;
};

// One line found. Texts live in the result, so a month of lines takes a
// few allocations instead of several per line.
struct VoucherQueryRow {
    VoucherKey key;
    int line = 0;  // pzfl
    bool reviewed = false, posted = false;
    std::uint32_t code = 0;  // index into VoucherQueryResult::codes
    TextSpan date, summary;  // date YYYY-MM-DD
    Money debit, credit;
    double debitQuantity = 0, creditQuantity = 0;  // yl4, yl5
    // 1 for the first voucher of the result, +1 at every change of voucher.
    int sequence = 0;

    bool shaded() const { return sequence % 2 == 1; }
};

struct VoucherQueryResult {
    std::vector<VoucherQueryRow> rows;
    std::vector<std::string> codes;  // the account codes met, each once
    std::string texts;               // dates and summaries back to back
    AccountNameCache names;          // the long account names of the chart

    std::string_view code(const VoucherQueryRow& row) const { return codes[row.code]; }
    std::string_view date(const VoucherQueryRow& row) const { return text(row.date); }
    std::string_view summary(const VoucherQueryRow& row) const { return text(row.summary); }
    // The long name of a row's account; empty for a code the chart lacks.
    const std::string& nameOf(const VoucherQueryRow& row) const;
    // Index of the first line of the voucher, or nullopt when it is not listed.
    std::optional<std::size_t> firstLineOf(const VoucherKey& key) const;

  private:
    std::string_view text(TextSpan span) const { return {texts.data() + span.at, span.size}; }
};

// Lines ordered by year, month, number and line; `limit` > 0 reads only
// that many from the start (what a list shows before the rest has come).
VoucherQueryResult queryVoucherLines(Database& db, const CodeStructure& codes,
                                     const VoucherQueryConditions& conditions,
                                     std::size_t limit = 0);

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
