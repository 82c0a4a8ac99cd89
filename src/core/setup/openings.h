#pragma once
// The opening balances of one accounting year (window "帐务期初数据"): the
// accountcount rows of the year in a tree of accounts, edited in memory on
// detail accounts, rolled up to every ancestor, and written back in one
// transaction. Starting the year checks that the level-1 openings balance.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/amount_limits.h"
#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/error_sink.h"
#include "core/ledgerdb/grid_export.h"
#include "core/ledgerdb/money.h"
#include "core/shell/account_set_info.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgYearBeforeStart = "年份不能小于开帐年份";
inline constexpr const char* kMsgYearAfterCurrent = "年份不能大于当前会计年份";
inline constexpr const char* kMsgSaveMismatch = "无法对应数据表,保存失败!";
inline constexpr const char* kMsgSaveFailed = "保存出现异常,保存失败!";
inline constexpr const char* kMsgOpeningsSaved = "保存完毕!";
inline constexpr const char* kMsgOpeningsUnbalanced = "期初余额不平,相差";
inline constexpr const char* kMsgStarted = "期初余额已经平衡,启动成功!";
// Refusals of edits that the window prevents by disabling cells and buttons.
inline constexpr const char* kMsgOpeningLocked = "本年度期初数据已经启用,请先反启用!";
inline constexpr const char* kMsgYearReadOnly = "该年度的期初数据不能修改!";
inline constexpr const char* kMsgAccumulatedReadOnly =
    "帐套从1月份开始启用,累计借方金额和累计贷方金额不能录入!";
inline constexpr const char* kMsgParentAccount = "该科目有下级科目,期初数据由下级科目汇总!";
inline constexpr const char* kMsgNoSuchAccount = "科目编码不存在!";
inline constexpr const char* kMsgNotForeign = "该科目不核算外币!";
inline constexpr const char* kMsgNotQuantity = "该科目不是数量核算科目!";
// The ranges the window's fields allow, checked again for every other way in.
inline constexpr const char* kMsgAmountTooLarge = "金额的整数部分最多13位!";
inline constexpr const char* kMsgForeignNegative = "外币期初金额不能为负数!";
inline constexpr const char* kMsgQuantityOutOfRange = "数量的整数部分最多12位!";
// The openings obey the bounds of every amount and quantity entering the books.
inline constexpr std::int64_t kMaxOpeningCents = kMaxAmountCents;
inline bool openingWithinRange(Money m) {
    return amountWithinLimit(m);
}
inline constexpr double kOpeningQuantityLimit = kQuantityLimit;

// One account of the year (TKmqcRecord).
struct OpeningRecord {
    std::string code, name;
    int id = 0, parent = -1, level = 0, accountClass = 0;
    int direction = 1;  // jhd: 1 debit, otherwise credit
    Money ncye, ljjf, ljdf;
    Money opening;  // 期初余额, derived
    Money wbncye, wbljjf, wbljdf;
    Money wbOpening;               // 期初外币余额, derived
    std::string auxiliary;         // "外币核算|部门核算|..." for the flags set
    bool foreign = false;          // wbhs
    double quantity = 0;           // 期初数量 (yl3)
    double quantityBalance = 0;    // yl5
    bool quantityAccount = false;  // iteminfo.yl4 = 1

    // Tree links as indexes into OpeningSet::records(); -1 for a top node.
    int parentIndex = -1;
    std::vector<std::size_t> children;

    bool isDebit() const { return direction == 1; }
    const char* directionText() const { return isDebit() ? "借" : "贷"; }
    bool isLeaf() const { return children.empty(); }
};

// 期初余额 from the year-opening balance and the accumulated figures, by the
// account's direction.
Money openingBalance(int direction, Money ncye, Money ljjf, Money ljdf);

// yl3 holds the opening quantity as text; unreadable text counts as 0.
double openingQuantity(std::string_view yl3);

// Year selection: refuses a year before the start year or after the current one.
Outcome checkOpeningYear(const AccountSetInfo& info, int year);

struct OpeningRights {
    bool yearOpening = false;  // 年初余额 (and the foreign and quantity openings)
    bool accumulated = false;  // 累计借方金额, 累计贷方金额
};
OpeningRights openingRights(const AccountSetInfo& info, int year, bool started);

// The started mark of a year (ylTable yl7 = 3, yl1 = year).
bool isOpeningStarted(Database& db, int year);
// Writes the mark, creating its row when missing.
void setOpeningStarted(Database& db, int year, bool started);

class OpeningSet {
  public:
    // Reads the year's rows and the started mark; DbError on a database failure.
    // The set keeps a pointer to `db`, which must outlive it and not be moved.
    static OpeningSet load(Database& db, const AccountSetInfo& info, int year,
                           ErrorSink onError = {});
    // As above with the account-set information read from ztxx.
    static OpeningSet load(Database& db, int year, ErrorSink onError = {});

    int year() const { return year_; }
    bool started() const { return started_; }
    OpeningRights rights() const { return openingRights(info_, year_, started_); }
    // Ordered by code, then level; parents come before their children.
    const std::vector<OpeningRecord>& records() const { return records_; }
    const std::vector<std::size_t>& topNodes() const { return top_; }
    const OpeningRecord* find(std::string_view code) const;
    // Whether an edit changed a figure since loading or the last save.
    bool modified() const { return modified_; }

    // A detail account's year-opening and accumulated amounts; recomputes its
    // 期初余额 and rolls up to every ancestor. An accumulated amount that is
    // read-only may only be passed unchanged.
    Outcome setAmounts(std::string_view code, Money ncye, Money ljjf, Money ljdf);
    // Foreign-currency opening of an account that keeps a foreign currency;
    // not rolled up.
    Outcome setForeign(std::string_view code, Money wbncye, Money wbljjf, Money wbljdf);
    // Quantity opening of a quantity account: amount and quantity, rolled up.
    Outcome setQuantityOpening(std::string_view code, Money amount, double quantity);

    // Every parent summed again from its children, each by its own
    // direction (as the books check sums them); for openings whose chart
    // changed under them.
    void rollUpEveryParent();

    // Writes the records back if the year's rows still line up with them;
    // "保存完毕!" only when `announce`.
    Outcome save(bool announce = true);
    // Saves silently, checks the balance of the level-1 openings and sets the mark.
    Outcome start();
    // Clears the mark; no question, no message.
    Outcome unstart();

    // A numeric entry is a code, any other a mnemonic; the code when the
    // tree holds that account.
    std::optional<std::string> locate(std::string_view entry) const;

    // The year's stored rows for the spreadsheet, in the tree's columns.
    DataTable exportTable() const;

  private:
    OpeningSet(Database& db, const AccountSetInfo& info, int year, ErrorSink onError)
        : db_(&db), info_(info), year_(year), onError_(std::move(onError)) {}
    void readRecords();
    void buildTree();
    std::optional<std::size_t> indexOf(std::string_view code) const;
    Outcome editable(std::size_t index, bool leafOnly) const;
    void rollUp(std::size_t edited);
    // The children of `node` summed towards `direction`: a child on the
    // other side counts negative.
    struct ChildSums {
        Money ncye, ljjf, ljdf, opening;
        double quantity = 0;
    };
    ChildSums sumChildren(std::size_t node, int direction, bool valueAdded) const;

    Database* db_;
    AccountSetInfo info_;
    int year_;
    ErrorSink onError_;
    bool started_ = false;
    bool modified_ = false;
    std::vector<OpeningRecord> records_;
    std::vector<std::size_t> top_;
};

// The year's parents summed again from the stored detail openings and
// written back, started year or not; for a chart replaced while no voucher
// exists. Throws DbError.
void writeParentOpenings(Database& db, int year);

// Title, sub-title and number formats of the spreadsheet export; `countxsw`
// is the quantity format of the configuration.
GridExport openingExportOptions(int year, const std::string& countxsw);

}  // namespace chenglan
