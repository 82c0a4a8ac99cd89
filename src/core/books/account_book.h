#pragma once
// The running book of one account over months of a year: an opening row,
// a row per voucher line, and a month-total and a year-to-date row for each
// month with lines (the first month always). Detail ledgers, journals and
// the reports built on them read these rows. Opening balances rest on
// posted vouchers only; unposted lines, when asked for, show only as lines
// of the months shown.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/books/chart_index.h"
#include "core/books/year_figures.h"
#include "core/ledgerdb/money.h"

namespace chenglan {

class Database;
class Statement;

enum class BookRowKind { Opening, Voucher, MonthTotal, YearToDate };

inline constexpr const char* kRowOpening = "期初余额";
inline constexpr const char* kRowMonthTotal = "本月合计";
inline constexpr const char* kRowYearToDate = "本年累计";

struct BookRow {
    BookRowKind kind = BookRowKind::Voucher;
    int year = 0;                                  // kjnf
    std::optional<int> month;                      // kjyf: voucher rows only
    std::string monthText;                         // MonthStr: "03"
    std::string dayText;                           // DayStr: voucher rows only
    std::string date;                              // rq, YYYY-MM-DD
    std::optional<int> number;                     // pzbh: voucher rows only
    std::string summary;                           // pzzy or the row label
    std::string code, name;                        // itembm, kmmc: the book's account
    std::string longName;                          // kmmc_long: code, two blanks and the name path
    std::string counterpart;                       // dfkm
    Money debit, credit;                           // jfje, dfje
    Money foreignDebit, foreignCredit;             // wbjf, wbdf
    double rate = 0;                               // hl
    std::string word;                              // jhdmc: 借, 贷 or 平
    Money balance, foreignBalance;                 // ye, wbye
    double debitQuantity = 0, creditQuantity = 0;  // yl4, yl5
    double debitPrice = 0, creditPrice = 0;        // yl1, yl2
    std::string quantityBalanceText;               // yl3, "0.0000" (quantity books)
    double quantityBalance = 0;
    double balancePrice = 0;  // yl6
    std::string settlement;   // jsxx: summary-account books
};

struct BookRequest {
    std::string code;
    int firstMonth = 1, lastMonth = 12;
    bool postedOnly = true;
    bool expand = false;     // by counterpart account (journals)
    bool showEmpty = false;  // a book even without lines and opening balance
};

// Receives a book's rows one by one. The row is the writer's own and is
// reused for the next one: copy what must outlive the call.
using BookRowSink = std::function<void(const BookRow&)>;

// Writes books of one year; loads the chart and the year's figures once, so
// that a caller looping over many accounts does not query per account.
class BookWriter {
  public:
    BookWriter(Database& db, int year);

    // Appends the book of the request's account; false when no book was
    // written (no lines and no opening balance, unless showEmpty; or an
    // account the chart does not hold). A summary account's book holds the
    // lines of every detail account below it.
    bool write(std::vector<BookRow>& book, const BookRequest& request);
    // The same book handed row by row to `sink` as its lines are read: one
    // pass over the ordered lines, nothing held but the running figures.
    bool write(const BookRequest& request, const BookRowSink& sink);

    const YearFigures& figures() const { return figures_; }
    const ChartIndex& chart() const { return chart_; }

  private:
    struct Line;
    static void readLine(const Statement& st, Line& into);
    Statement sourceLines(const BookRequest& r, bool summaryForm);
    std::vector<Line> voucherLines(int month, int number);

    Database& db_;
    int year_;
    ChartIndex chart_;
    YearFigures figures_;
};

// Unit prices of a book: four decimals, half away from zero.
double roundPrice(double value);

}  // namespace chenglan
