#pragma once
// An account's figures as statements and the carry-forward ask for them: the
// opening, the balance before or after a span of months, the span's and the
// year's totals, the carried profit, and the debit and credit balances of the
// detail accounts below a code. Figures come from the posted totals of the
// year (accountcount); years are read once and kept while the reader lives.

#include <map>
#include <string>
#include <string_view>

#include "core/books/chart_index.h"
#include "core/books/year_figures.h"
#include "core/ledgerdb/money.h"

namespace chenglan {

class Database;

// The keywords an account formula may name.
inline constexpr std::string_view kAccountKeywords[] = {"年初余额",
                                                        "期初余额",
                                                        "期末余额",
                                                        "本期借方累计",
                                                        "本期贷方累计",
                                                        "本年借方累计",
                                                        "本年贷方累计",
                                                        "本期损益结转",
                                                        "本年损益结转",
                                                        "下级科目年初借方余额",
                                                        "下级科目年初贷方余额",
                                                        "下级科目期初借方余额",
                                                        "下级科目期初贷方余额",
                                                        "下级科目期末借方余额",
                                                        "下级科目期末贷方余额"};
bool isAccountKeyword(std::string_view keyword);

class AccountFigures {
  public:
    explicit AccountFigures(Database& db);
    // The keyword's value for the account in months first..last of the year;
    // 0 for an account without figures and for an unknown keyword. Balances
    // are signed in the account's own direction.
    Money value(std::string_view code, int year, int firstMonth, std::string_view keyword,
                int lastMonth);
    // The balance at the end of a month, in the account's direction.
    Money closingBalance(std::string_view code, int year, int month);

  private:
    const YearFigures& year(int y);
    Direction directionOf(std::string_view code) const;
    Money carriedProfit(std::string_view code, int year, int firstMonth, int lastMonth);
    // Debit or credit total of the detail accounts' balances below a code,
    // after month `upTo` (0 = the start of the year, with the carried columns).
    Money childrenSide(std::string_view code, int year, int upTo, bool debitSide);

    Database& db_;
    ChartIndex chart_;
    std::map<int, YearFigures> years_;
};

}  // namespace chenglan
