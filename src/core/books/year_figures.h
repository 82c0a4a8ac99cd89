#pragma once
// The account figures of one year (accountcount): the balance at the start
// of the year and the posted totals of each month, read once for the year
// and searched by code. They answer what an account's balance was at the
// start of a month, from posted vouchers only.

#include <array>
#include <map>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>

#include "core/ledgerdb/money.h"

namespace chenglan {

class Database;

// The side an account's balance lies on (iteminfo jhd: 1 debit, else credit).
enum class Direction { Debit, Credit };
Direction directionOf(int jhd);
// "借" or "贷".
const char* directionWord(Direction d);
// The word shown beside a balance: the account's own word, "平" for zero.
const char* balanceWord(Direction d, Money balance);

// One figures row.
struct FiguresRow {
    Money opening, foreignOpening;                    // ncye, wbncye
    Money carriedDebit, carriedCredit;                // ljjf, ljdf: before the set's start month
    Money foreignCarriedDebit, foreignCarriedCredit;  // wbljjf, wbljdf
    std::array<Money, 12> debit{}, credit{};          // jf1..12, df1..12
    std::array<Money, 12> foreignDebit{}, foreignCredit{};  // wbjf1..12, wbdf1..12
    bool keepsQuantity = false;                             // yl4 = 1
    double openingQuantity = 0;                             // yl3 (text; empty = 0)
    double quantityBalance = 0;                             // yl5
};

// What the year brought before a month, and the balance at its start.
struct OpeningFigures {
    Money debit, credit, foreignDebit, foreignCredit;  // jf, df, wbjf, wbdf
    Money balance, foreignBalance;                     // ye, wbye, in the account's direction
};

// The year's figures rows, loaded in one query.
class YearFigures {
  public:
    static YearFigures load(Database& db, int year);
    int year() const { return year_; }
    const FiguresRow* find(std::string_view code) const;
    // The opening of `month` (1..12) for an account of direction `d`;
    // nullopt without a row (a book then opens at 0).
    std::optional<OpeningFigures> opening(std::string_view code, int month, Direction d) const;
    // The rows from `code` on, in code order (a subtree is the leading run
    // whose codes begin with it).
    auto rowsFrom(std::string_view code) const {
        return std::ranges::subrange(rows_.lower_bound(code), rows_.end());
    }

  private:
    int year_ = 0;
    std::map<std::string, FiguresRow, std::less<>> rows_;
};

// The balance at the end of each month of the year, in the account's
// direction (posted figures only); all zero without a figures row.
std::array<Money, 12> monthEndBalances(const FiguresRow* row, Direction d);

// One account's row, read by itself (for a single look-up).
std::optional<FiguresRow> readFiguresRow(Database& db, int year, std::string_view code);
// The opening of a month from a row.
OpeningFigures openingFrom(const FiguresRow& row, int month, Direction d);

}  // namespace chenglan
