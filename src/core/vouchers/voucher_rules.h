#pragma once
// The checks a voucher passes before it is saved, in the order the user
// meets them, shared by the voucher window, the command line, the import and
// the generated vouchers.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"
#include "core/vouchers/voucher.h"
#include "core/vouchers/voucher_bounds.h"

namespace chenglan {

class Database;
class AuxCodeRules;

// The detail (leaf) accounts of the chart, read once: f_kmxx for many lines.
class DetailAccounts {
  public:
    static DetailAccounts load(Database& db);
    bool isDetail(std::string_view code) const { return leaves_.count(code) > 0; }
    // What the detail account allows on a line; nullptr for any other code.
    const LineAccount* find(std::string_view code) const;
    // The top-level account of a detail account (the code itself otherwise).
    std::string rootOf(std::string_view code) const;

  private:
    std::map<std::string, LineAccount, std::less<>> leaves_;
};

// What the rules need to know besides the voucher.
struct RuleContext {
    int currentYear = 0, currentMonth = 0;  // the session's accounting month
    bool warnEmptySummary = true;           // InputZy 0
    bool changeMode = false;                // mode 2 or 3: the voucher was loaded
    std::optional<VoucherKey> loadedKey;    // the voucher as loaded (change mode)
};

// Which grid column the cursor goes to for a refused line.
enum class FocusColumn { None, Account, Debit };

struct RuleResult {
    Outcome outcome;
    int line = -1;  // 0-based line the refusal is about, -1 for the voucher
    FocusColumn focus = FocusColumn::None;
    bool asked = false;  // a question was answered No (nothing to show)
    VoucherTotals totals;

    bool ok() const { return outcome.ok; }
};

// What the voucher-level checks read from the database; a window passes the
// live database, an import its prepared statements.
struct RuleQueries {
    std::function<bool(int year, int month)> monthClosed;
    // True when another voucher than `self` has this key.
    std::function<bool(const VoucherKey& key)> numberTaken;
    // The month's saved lines under a top-level account, without those of
    // voucher `except` (the voucher being changed); not asked when empty.
    std::function<MonthLoad(int year, int month, std::string_view root,
                            const std::optional<VoucherKey>& except)>
        monthLoad;
};

// The header as typed.
struct DraftHeader {
    int number = 0;
    std::optional<std::chrono::year_month_day> date;
    int attachments = 0;
    bool reviewed = false, posted = false;
};

// Text that enters a voucher must be valid UTF-8 without control characters
// other than tab, and fit its column; the message names the line and the
// field. Summaries longer than the stored 40 characters are cut when written,
// not refused.
std::optional<std::string> checkLineTexts(const VoucherLine& line, int lineNumber);

// Checks lines (no empty line may remain) and header in the order of saving:
// per line the texts, the detail account, the line's bounds and what its
// account allows, one-sided amount, foreign amount times rate (asked),
// non-zero amount, the auxiliary codes (when `auxCodes` is given, on lines
// whose uncarried codes are already cleared), the running totals' bound; then
// the date's month, the empty summaries (asked), number, date, balance, the
// month's totals per top-level account, review and posting marks, number in
// use; last the number's range.
RuleResult checkVoucher(const std::vector<VoucherLine>& lines, const DraftHeader& header,
                        const DetailAccounts& accounts, const RuleContext& context,
                        const RuleQueries& queries, const Asker& ask,
                        const AuxCodeRules* auxCodes = nullptr);

// What each top-level account of the lines adds to its month.
MonthLoads monthLoadsOf(const std::vector<VoucherLine>& lines, const DetailAccounts& accounts);

// The local amount of a foreign amount at a rate, as the grid computes it
// ("0.##" of the product).
Money localAmount(Money foreignAmount, double rate);

}  // namespace chenglan
